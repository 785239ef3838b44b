/*
 * Runs the screens on which the user picks a category, a part of the Mini category and the
 * disciplines to be scored. The category is remembered as the starting line of the next category
 * menu, and the discipline marks live in the competition itself. Leaving out a Mini part changes
 * the competition until the kept record is given back, so exclude_mini_part and include_mini_part
 * belong around the work in between.
 */
#include "output/choosers.h"

#include <string>
#include <vector>

#include "competition/competition_state.h"
#include "platform/code_page.h"
#include "scoring/ranking.h"
#include "screen/heading.h"
#include "screen/keyboard.h"
#include "screen/menu.h"
#include "screen/screen.h"

namespace mv {

Category current_category = CATEGORY_MINI;

namespace {

// The Mini part taken out by exclude_mini_part, until include_mini_part brings it back.
MiniPartLeftOut mini_left_out;

constexpr int MINI_CHOICE_WIDTH = 30;
constexpr int MINI_CHOICE_COUNT = 3;
constexpr int FIRST_DISCIPLINE_ROW = 8;
constexpr int DISCIPLINE_COL = 10;

// "\n     <title><rest>", the heading of a chooser.
std::string heading_with(const char* title, const char* rest) {
    return std::string("\n     ") + title + rest;
}

// Prints at the cursor, so the label must have been written just before. Both texts are six
// characters wide, so the blanks wipe out an X.
void show_discipline_mark(int discipline) {
    console_print(competition.discipline_off[discipline] == 0 ? "     X" : "      ");
}

}  // namespace

int choose_category(const char* title) {
    show_heading(heading_with(title, " : Auswahl der gewünschten Kategorie\n"_cp).c_str());
    const int choice = menu_select(7, 10, 1, CATEGORY_LABEL_WIDTH, CATEGORY_LABEL_SLOTS, current_category,
                                   category_labels[0]);
    // The menu has CATEGORY_LABEL_SLOTS lines; one past the real categories counts as no choice
    // and leaves current_category as it was.
    if (choice < 0 || choice >= CATEGORY_COUNT) return -1;
    current_category = static_cast<Category>(choice);
    return choice;
}

// Draws no heading of its own: arrow and menu go on row 7 of the screen already there.
int choose_mini_part() {
    static const std::vector<char> items = make_menu_items(
        {" Mini - Mädchen + Jungs "_cp, " Mini - nur Mädchen     "_cp, " Mini - nur Jungs       "},
        MINI_CHOICE_WIDTH);
    write_at(7, 28, "───────>"_cp);
    return menu_select(7, 38, 1, MINI_CHOICE_WIDTH, MINI_CHOICE_COUNT, 0, items.data());
}

// Only 1 and 2 name a single part; 0 and a negative menu result both become MiniPart::both. Each
// call replaces the record kept by the one before.
void exclude_mini_part(int choice) {
    mini_left_out = leave_out_mini_part(
        competition, choice == 1 || choice == 2 ? static_cast<MiniPart>(choice) : MiniPart::both);
}

void include_mini_part() { take_back_mini_part(competition, mini_left_out); }

int choose_disciplines(const char* title) {
    show_heading(heading_with(title, " - Welche Disziplinen werten ?\n\n").c_str());
    write_text("\n     Alle Disziplinen die gewertet werden sollen\n");
    write_text("     sind mit 'nem 'X' gekennzeichnet\n");
    write_at(21, 3, "mit der Leertaste die 'X' aus- bzw einschalten");
    write_at(22, 3, "mit ENTER         weiter");
    auto row_of = [](int discipline) { return FIRST_DISCIPLINE_ROW + 2 * discipline; };
    for (int i = 0; i < DISCIPLINE_COUNT; ++i) {
        write_at(row_of(i), DISCIPLINE_COL, discipline_labels[i]);
        if (competition.discipline_off[i] == 0) show_discipline_mark(i);
    }
    int line = 0;
    for (;;) {
        write_at_attr(row_of(line), DISCIPLINE_COL, discipline_labels[line], attr_inverse);
        const KeyCode key = read_key();
        // Removes the highlight and brings the cursor back behind the label, where the space key's
        // mark is printed.
        write_at(row_of(line), DISCIPLINE_COL, discipline_labels[line]);
        switch (key) {
            case KEY_ENTER:
                return 0;
            case KEY_ESC:
                return -1;
            case KEY_SPACE:
                // Takes effect in the competition at once; Esc returns -1 but keeps the changes
                // made.
                competition.discipline_off[line] = competition.discipline_off[line] == 0 ? 1 : 0;
                show_discipline_mark(line);
                break;
            case KEY_UP:
                line = (line + DISCIPLINE_COUNT - 1) % DISCIPLINE_COUNT;
                break;
            case KEY_DOWN:
                line = (line + 1) % DISCIPLINE_COUNT;
                break;
            default:
                break;
        }
    }
}

// Drops the left-out records without putting them back into the competition.
void reset_choosers() {
    current_category = CATEGORY_MINI;
    mini_left_out.records.clear();
}

}  // namespace mv
