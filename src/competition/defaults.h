// The built-in rating basis, today's date and the spool file name of a fresh competition.
#pragma once

namespace mv {

// Fills the rating basis of all eleven categories with the built-in values (fencers excepted),
// sets the date to today and the spool file name to "drucker". Every other field stays.
void set_defaults();

// Writes today's date as "DD.MM.YY" and a zero byte into out (at least 9 bytes).
void today_text(char* out);

}  // namespace mv
