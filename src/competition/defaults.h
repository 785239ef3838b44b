// The built-in rating basis, today's date and the spool file name of a fresh competition.
#pragma once

#include <cstddef>

#include "competition/competition_state.h"

namespace mv {

// Fills the rating basis of all eleven categories of c with the built-in values (fencers
// excepted), sets its date to today and its spool file name to "drucker". Every other field
// stays.
void set_defaults(Competition& c);
// The same for the competition of this run.
void set_defaults();

// Writes today's date as "DD.MM.YY" and a zero byte into out.
void today_text_into(char* out);
template <std::size_t N>
void today_text(char (&out)[N]) {
    static_assert(N >= 9, "the date's text needs 9 bytes");
    today_text_into(out);
}

}  // namespace mv
