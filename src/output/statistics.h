// The statistics sheet: the participants overall and per category, how the points are
// computed, and the rating basis of all eleven categories.
#pragma once

namespace mv {

// Writes the sheet through the output channel; it asks nothing but the spool file name.
// 0 when it was written and closed; -1 at a cancelled or failed open; otherwise the non-zero
// result of closing the file.
int statistics_action();

}  // namespace mv
