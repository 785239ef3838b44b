// The start lists of swimming, shooting and running: the participants of a category in groups
// of a fixed size (heats by lanes, relays by stands, heats by runners per start), each group
// with its numbered heading, a position per participant and a dotted field for the result.
#pragma once

#include "competition/category.h"

namespace mv {

// The list actions of the output menu: the category, the group size (stored in the
// competition), then the list into the spool file. 0 when it was written and closed; -1 on
// cancel, an empty category or a spool file that cannot be made; else what closing returned.
int swimming_list_action();
int shooting_list_action();
int running_list_action();

// The body of a start list into the open output channel: the list head, then every
// participant of the category in table order, in groups of group_size (6 for 0 or less).
// The group heading is the page header while its group is written.
void write_start_list(Category category, int group_size, const char* person_word, const char* result_word);

}  // namespace mv
