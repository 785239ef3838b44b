// The riding list: the judges' sheet of the show jumping of one category, one line per rider
// with a dotted slot for every scored jump and for time, faults and total.
#pragma once

#include "competition/category.h"

namespace mv {

// The list action of the output menu: the category, the number of scored jumps and their
// names (stored in the competition), then the list into the spool file. 0 when it was written
// and closed; -1 on cancel, an empty category or a spool file that cannot be made; else what
// closing returned.
int riding_list_action();

// The body of the riding list into the open output channel, for riding_jump_count (1 to 9)
// jumps: the head, the column header as page header, the jump names once, then every rider
// of the category in table order.
void write_riding_list(Category category);

}  // namespace mv
