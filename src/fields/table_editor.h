// The table editor: one row per record, one column per field of a field format, paged when
// the records do not fit the region.
#pragma once

#include <cstdint>

#include "fields/field_format.h"

namespace mv {

struct EditRegion {
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t bottom = 0;
    std::int16_t right = 0;
    std::int16_t counter_row = 0;  // negative: no record counter
    std::int16_t counter_col = 0;
    bool region_set = false;
};

// The region of the run; it keeps its values between tables.
extern EditRegion edit_region;

// The table editor as at program start: no region set, navigation mode off.
void reset_table_editor();

void set_edit_region(int top, int left, int bottom, int right, int counter_row, int counter_col);

// Runs the editor on count records laid out by format. Returns -1 when the format is invalid
// (nothing is shown), otherwise 13 when the user has left the table.
int edit_table(int count, const char* format, FieldArguments arguments);

// Shows the values of the table that runs now anew (work done while waiting for a key changed
// records), all but the field the user is in, and leaves the cursor where it was. Nothing while
// no table runs.
void redraw_table_values();

}  // namespace mv
