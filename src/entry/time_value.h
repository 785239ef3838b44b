// Times: a signed 32-bit count of hundredths of a second, 0 meaning that nothing was entered.
#pragma once

#include <cstdint>

namespace mv {

using Hundredths = std::int32_t;

// The largest time that can be shown: 99:59:59,99.
inline constexpr Hundredths MAX_SHOWN_TIME = 35'999'999;

// Writes the text form of t (at most 11 characters and a zero byte) into out[12].
void format_time(Hundredths t, char* out);

// Reads a time such as "4:35,2" or "1:02:03.4". Returns the time (0 or more) or a failure:
// -1 a character not allowed, -2 a second decimal separator, -3 ":" after the decimal
// separator, -4 more than two ":".
Hundredths parse_time(const char* text);

}  // namespace mv
