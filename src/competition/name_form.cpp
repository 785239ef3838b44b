/*
 * Reduces a name byte by byte to a form in which case and blanks no longer count, so that two such
 * forms can be compared directly.
 */
#include "competition/name_form.h"

namespace mv {

void normalise_name(char* out, const char* text, int length) {
    constexpr unsigned char UPPER_AE = 0x8E, UPPER_OE = 0x99, UPPER_UE = 0x9A;
    constexpr unsigned char LOWER_AE = 0x84, LOWER_OE = 0x94, LOWER_UE = 0x81;
    char* o = out;
    for (int i = 0; i < length && text[i] != '\0'; ++i) {
        // Unsigned, because the umlaut codes lie above 0x7F and would be negative in a signed
        // char.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ') continue;
        unsigned char lower = c;
        if (c >= 'A' && c <= 'Z') {
            lower = static_cast<unsigned char>(c - 'A' + 'a');
        } else if (c == UPPER_AE) {
            lower = LOWER_AE;
        } else if (c == UPPER_OE) {
            lower = LOWER_OE;
        } else if (c == UPPER_UE) {
            lower = LOWER_UE;
        }
        *o++ = static_cast<char>(lower);
    }
    *o = '\0';
}

}  // namespace mv
