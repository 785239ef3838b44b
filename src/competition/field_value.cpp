/*
 * Holds the rules for typing into number and time fields and for reading numbers back from text.
 * type_time_character judges one key at a time by the colon and comma counters that TimeText keeps
 * up to date. The integer readers both go through read_real and then limit the result to their
 * type.
 */
#include "competition/field_value.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace mv {

namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Integers beyond the range of their field are stored as the nearest value the field holds.
template <typename Int>
Int saturate(double value) {
    // The fraction is cut off towards zero: 12.9 gives 12 and -12.9 gives -12.
    const double truncated = std::trunc(value);
    // NaN would fail both range tests below, and converting it to an integer is undefined.
    if (std::isnan(truncated)) return 0;
    if (truncated <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    // 40000 becomes 32767 in a 16-bit field; the infinity that read_real gives for a huge number
    // ends here too.
    if (truncated >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(truncated);
}

}  // namespace

// text needs width + 1 bytes, because the zero byte is written behind the last character. A
// replaced digit leaves length as it was.
Typed type_field_character(char* text, int& length, int width, bool number, char c) {
    if (length >= width) return Typed::full;
    if (number && length == 2 && text[1] == '0') {
        text[1] = c;  // the digit takes the place of a lone zero
        return Typed::replaced;
    }
    text[length++] = c;
    text[length] = '\0';
    return Typed::appended;
}

double read_real(const char* text) {
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    // from_chars accepts no leading plus, so the sign is taken off here and put back at the end.
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    const char* end = p + std::strlen(p);
    double value = 0.0;
    // Reads the longest number at the start and ignores what follows: "12abc" gives 12. The
    // decimal sign is a point in every locale.
    auto [stop, error] = std::from_chars(p, end, value, std::chars_format::general);
    (void)stop;
    // The error does not tell too large from too small, so the exponent's sign decides: 1e-999
    // gives 0, 1e999 infinity.
    if (error == std::errc::result_out_of_range) {
        const char* e = std::strpbrk(p, "eE");
        const bool tiny = e != nullptr && e[1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (error != std::errc{}) {
        value = 0.0;
    }
    return negative ? -value : value;
}

std::int16_t integer16_of_text(const char* text) { return saturate<std::int16_t>(read_real(text)); }

std::int32_t integer32_of_text(const char* text) { return saturate<std::int32_t>(read_real(text)); }

// Changes text and counters together; writing to text directly would make type_time_character
// judge later keys wrongly.
void TimeText::append(char c) {
    text[length++] = c;
    text[length] = '\0';
    if (c == ':') ++colons;
    if (c == ',') ++commas;
}

void TimeText::remove_last() {
    if (length == 0) return;
    const char c = text[--length];
    text[length] = '\0';
    if (c == ':') --colons;
    if (c == ',') --commas;
}

// Goes through append so that the counters match the formatted text.
void TimeText::set(Hundredths value) {
    clear();
    char shown[TIME_TEXT_SIZE];
    format_time(value, shown);
    for (const char* p = shown; *p != '\0'; ++p) append(*p);
}

// A refused key leaves t unchanged, and the result names the reason. A minus is taken as a colon.
TimeKey type_time_character(TimeText& t, int c, int width) {
    if (c == '-') c = ':';
    if (c == ':') {
        if (t.commas != 0) return TimeKey::colon_after_comma;
        if (t.colons >= 2) return TimeKey::third_colon;
        if (t.length == 0 || t.last() == ':') return TimeKey::colon_misplaced;
        t.append(':');
        return TimeKey::taken;
    }
    if (c == ',' || c == '.') {
        // A comma typed first becomes "0,".
        if (t.length == 0) {
            t.append('0');
            t.append(',');
            return TimeKey::taken;
        }
        if (t.commas != 0) return TimeKey::second_comma;
        if (t.last() == ':') return TimeKey::comma_after_colon;
        t.append(',');
        return TimeKey::taken;
    }
    if (is_digit(c)) {
        // At most two digits follow the comma.
        const bool after_comma_full =
            t.commas != 0 && t.text[t.length - 1] != ',' && (t.length < 2 || t.text[t.length - 2] != ',');
        // "12,3" still takes a digit, because the comma is second to last; "12,34" does not. This
        // is tested before the width, so a full field can still report third_decimal.
        if (after_comma_full) return TimeKey::third_decimal;
        if (t.length >= width) return TimeKey::field_full;
        t.append(static_cast<char>(c));
        return TimeKey::taken;
    }
    return TimeKey::not_time;
}

}  // namespace mv
