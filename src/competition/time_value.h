// Times: a signed 32-bit count of hundredths of a second, 0 meaning that nothing was entered.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mv {

using Hundredths = std::int32_t;

// The largest time that can be shown: 99:59:59,99.
inline constexpr Hundredths MAX_SHOWN_TIME = 35'999'999;

// The bytes the text form of a time needs: at most 11 characters and the zero byte.
inline constexpr std::size_t TIME_TEXT_SIZE = 12;

// Writes the text form of t into out: "0" for no time, else [hh:][mm:]ss[,hh].
void format_time_into(Hundredths t, char* out);
template <std::size_t N>
void format_time(Hundredths t, char (&out)[N]) {
    static_assert(N >= TIME_TEXT_SIZE, "a time's text needs 12 bytes");
    format_time_into(t, out);
}

// Reads a time such as "4:35,2" or "1:02:03.4". Returns the time (0 or more) or a failure:
// -1 a character not allowed, -2 a second decimal separator, -3 ":" after the decimal
// separator, -4 more than two ":".
Hundredths parse_time(const char* text);

}  // namespace mv
