// The fencing list: the round-robin score grid of one category, one row and one column per
// fencer, the diagonal shaded. A large grid is printed in pieces (further row blocks and
// column pages) that are glued together by hand.
#pragma once

#include "competition/category.h"

namespace mv {

// Asks the page settings and the grid size, then writes the grid through the output channel.
// 0 when it was written and closed; -1 on cancel, an empty grid or no spool file; otherwise
// the non-zero result of closing the file.
int fencing_list_action();

// The grid of n rows and columns for category; the caller opens and closes the channel.
// Rows 1 to the category's count carry its participants in table order, the rest no name.
void write_fencing_grid(Category category, int n);

}  // namespace mv
