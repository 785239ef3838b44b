#include "competition/time_value.h"

#include <cstdint>

namespace mv {

namespace {

// Writes v (0..99) as two digits with a leading zero, like "%02d"; returns the end.
char* put_two_digits(char* out, std::int32_t v) {
    out[0] = static_cast<char>('0' + v / 10);
    out[1] = static_cast<char>('0' + v % 10);
    return out + 2;
}

}  // namespace

void format_time_into(Hundredths t, char* out) {
    if (t == 0) {
        out[0] = '0';
        out[1] = '\0';
        return;
    }
    if (t > MAX_SHOWN_TIME) t = MAX_SHOWN_TIME;
    if (t < 0) t = 0;
    const std::int32_t s = t / 100;
    const std::int32_t h = t % 100;
    const std::int32_t hours = s / 3600;
    const std::int32_t minutes = (s % 3600) / 60;
    const std::int32_t seconds = s % 60;

    // Every piece is two digits after the clamp above, so the text is at most 11 characters.
    char* o = out;
    if (s >= 3600) {
        o = put_two_digits(o, hours);
        *o++ = ':';
    }
    if (s >= 60) {
        o = put_two_digits(o, minutes);
        *o++ = ':';
    }
    o = put_two_digits(o, seconds);
    if (h != 0) {
        *o++ = ',';
        o = put_two_digits(o, h);
    }
    *o = '\0';
}

namespace {

// Parts that need more than 31 bits can only give a result that is capped anyway, so a part
// stops growing there; this keeps the 64-bit arithmetic below free of overflow.
constexpr std::int64_t PART_CAP = INT32_MAX;

void add_digit(std::int64_t& part, char c) {
    if (part >= PART_CAP) return;
    part = part * 10 + (c - '0');
    if (part > PART_CAP) part = PART_CAP;
}

}  // namespace

// Parts longer than the 16 bits the program was built for: each part is read in full as a
// 64-bit number (a part beyond INT32_MAX stops there), the result is computed in 64 bits and
// capped at INT32_MAX. So no text yields a negative time except through a failure code.
Hundredths parse_time(const char* text) {
    // parts[0..colons] are the parts before the decimal separator, left to right.
    std::int64_t parts[3] = {0, 0, 0};
    int colons = 0;
    bool decimal = false;
    std::int64_t fraction = 0;
    int fraction_digits = 0;

    for (const char* p = text; *p != '\0'; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            if (decimal) {
                add_digit(fraction, c);
                ++fraction_digits;
            } else {
                add_digit(parts[colons], c);
            }
        } else if (c == ',' || c == '.') {
            if (decimal) return -2;
            decimal = true;
        } else if (c == ':') {
            if (decimal) return -3;
            if (colons == 2) return -4;
            ++colons;
        } else {
            return -1;
        }
    }

    if (fraction_digits == 1) fraction *= 10;

    std::int64_t hours = 0;
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;
    switch (colons) {
        case 0:
            seconds = parts[0];
            break;
        case 1:
            minutes = parts[0];
            seconds = parts[1];
            break;
        default:
            hours = parts[0];
            minutes = parts[1];
            seconds = parts[2];
            break;
    }
    const std::int64_t result = ((hours * 60 + minutes) * 60 + seconds) * 100 + fraction;
    if (result > INT32_MAX) return INT32_MAX;
    return static_cast<Hundredths>(result);
}

}  // namespace mv
