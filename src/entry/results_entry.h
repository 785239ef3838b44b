// Results entry: the duplicate-name check, then one row of results per participant.
#pragma once

namespace mv {

// The results table's row: the names shown, then the result fields in the order of
// result_field_rules, each as wide as its rule says.
inline constexpr const char* RESULTS_TABLE_FORMAT = "%j%10S %5S %8z %4d     %4d   %5d %8z %8s   %10z";

// The whole screen. Returns 0 when there are no participants (nothing is shown), otherwise
// the table editor's result.
int results_entry();

// Warns about every pair of participants whose first names and surnames are the same after
// normalise_name, at most 51 times, and waits for a key when it warned. Changes no data.
// Returns the number of warnings printed.
int check_duplicate_names();

}  // namespace mv
