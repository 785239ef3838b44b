// The choosers of the list actions: the category, the Mini split of the result list and the
// disciplines that count.
#pragma once

#include <cstdint>

#include "competition/category.h"

namespace mv {

// The category last chosen in any category chooser, preselected in the next one; Mini at start.
extern Category current_category;

// "<title> : Auswahl der gewünschten Kategorie": the eleven categories and " Z U R Ü C K ".
// The chosen category (it becomes current_category), or -1 for Esc or the back item, which
// leave current_category as it was.
int choose_category(const char* title);

// Beside the Mini item of the category chooser: 0 girls and boys, 1 girls only, 2 boys only,
// negative for Esc.
int choose_mini_part();

// Takes the Mini boys (choice 1) or the Mini girls (choice 2) out of every category for the
// length of one list, by the group letter "X"; a Mini without a recorded sex stays in both.
// Choice 0 changes nothing. Only the participants taken out here come back with
// include_mini_part: one whose group letter was "X" before stays as it was.
void exclude_mini_part(int choice);
void include_mini_part();

// "<title> - Welche Disziplinen werten ?": the space bar switches a discipline on and off
// (competition.discipline_off, kept also after Esc). 0 for Enter, -1 for Esc.
int choose_disciplines(const char* title);

// The choosers as at program start (for tests).
void reset_choosers();

}  // namespace mv
