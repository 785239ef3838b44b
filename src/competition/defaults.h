// The built-in rating basis, today's date and the spool file name of a fresh competition.
#pragma once

#include <cstddef>

namespace mv {

// Fills the rating basis of all eleven categories with the built-in values (fencers excepted),
// sets the date to today and the spool file name to "drucker". Every other field stays.
void set_defaults();

// Writes today's date as "DD.MM.YY" and a zero byte into out.
void today_text_into(char* out);
template <std::size_t N>
void today_text(char (&out)[N]) {
    static_assert(N >= 9, "the date's text needs 9 bytes");
    today_text_into(out);
}

}  // namespace mv
