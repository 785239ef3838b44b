// The typing rules of the entry fields, apart from any screen: the text a time field or a number
// field holds while a value is typed, what each typed character does to it, and how the text is
// stored. The field editors of the screen program and the companion's entry stations read
// values by these same rules, so a value means the same wherever it is typed.
#pragma once

#include <cstdint>

#include "competition/time_value.h"

namespace mv {

// What typing a character into a text or number field did.
enum class Typed {
    appended,  // the character stands at the end of the text
    replaced,  // the digit took the place of a number's lone zero
    full,      // the text already has the field's width: nothing was typed
};

// Types c into text (length characters, room for at least width + 1) of a field of width
// characters: appended when there is room; in a number (number true) a text of a sign position
// and a lone "0" gets the digit in place of the zero. The sign position counts, so a number
// field of width N takes at most N - 1 digits.
Typed type_field_character(char* text, int& length, int width, bool number, char c);

// A number's typed text read as a real: a blank or sign, digits, a point, an exponent.
// Independent of the C locale, which may want a decimal comma. A text that is no number is 0.
double read_real(const char* text);

// The typed text of a 16- or 32-bit integer field as it is stored: the real number truncated
// toward zero, beyond the field's range the nearest value it holds.
std::int16_t integer16_of_text(const char* text);
std::int32_t integer32_of_text(const char* text);

// The time field's text as typed so far, with its count of ":" and ",".
struct TimeText {
    // The typed text may grow three separators beyond the widest field.
    static constexpr int SIZE = 96;
    char text[SIZE]{};
    int length = 0;
    int colons = 0;
    int commas = 0;

    char last() const { return length > 0 ? text[length - 1] : '\0'; }
    void append(char c);
    void remove_last();
    // The text form of value (format_time), as a field shows a stored time when it is entered.
    void set(Hundredths value);
    // Empty, as a field is once its text has been removed.
    void clear() {
        length = colons = commas = 0;
        text[0] = '\0';
    }
};

// What one character typed into a time field did: taken, or why the field left the text as
// it was.
enum class TimeKey {
    taken,
    colon_after_comma,  // a ":" after the decimal separator
    third_colon,        // more than two ":"
    colon_misplaced,    // a ":" at the start or right after a ":"
    second_comma,       // a second decimal separator
    comma_after_colon,  // a decimal separator right after a ":"
    field_full,         // a digit beyond the field's width
    third_decimal,      // a third digit after the decimal separator
    not_time,           // no digit, ":", "-", "," or "."
};

// Applies a typed character (a code 0 to 255; keys without a character are no concern of the
// text) to a time field of width characters: "-" is taken as ":", "." as ","; a "," into an
// empty text makes it "0,". At most two ":", one ",", two digits after it, and digits only
// while the text is shorter than width.
TimeKey type_time_character(TimeText& t, int c, int width);

}  // namespace mv
