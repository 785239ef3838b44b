/*
 * Converts text between UTF-8 and the single-byte code page 437, with Unicode code points as the
 * step between. One direction decodes a code point and looks up its byte; the other looks up the
 * glyph of a byte and encodes it.
 */
#include "platform/code_page.h"

namespace mv {

// Expects a valid code point and does not check it. For example, U+00FC becomes 0xC3 0xBC.
void append_utf8(char32_t ch, std::string& out) {
    auto add = [&out](char32_t value) { out += static_cast<char>(static_cast<unsigned char>(value)); };
    if (ch < 0x80) {
        add(ch);
    } else if (ch < 0x800) {
        add(0xC0 | (ch >> 6));
        add(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        add(0xE0 | (ch >> 12));
        add(0x80 | ((ch >> 6) & 0x3F));
        add(0x80 | (ch & 0x3F));
    } else {
        add(0xF0 | (ch >> 18));
        add(0x80 | ((ch >> 12) & 0x3F));
        add(0x80 | ((ch >> 6) & 0x3F));
        add(0x80 | (ch & 0x3F));
    }
}

// pos and ch change only on success, so after false the caller must move pos on itself.
bool next_code_point(std::string_view text, std::size_t& pos, char32_t& ch) {
    if (pos >= text.size()) return false;
    auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(pos);
    const std::size_t length = first < 0x80             ? 1
                               : (first & 0xE0) == 0xC0 ? 2
                               : (first & 0xF0) == 0xE0 ? 3
                               : (first & 0xF8) == 0xF0 ? 4
                                                        : 0;
    if (length == 0 || pos + length > text.size()) return false;
    // The smallest value each length may encode, indexed by length; 0xC0 0x80 decodes to 0, below
    // 0x80, and is refused as overlong.
    static constexpr char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    char32_t value = length == 1 ? first : first & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(pos + k) & 0xC0) != 0x80) return false;
        value = (value << 6) | (byte(pos + k) & 0x3Fu);
    }
    if (value < lowest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    ch = value;
    pos += length;
    return true;
}

std::string utf8_of_cp437(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        append_utf8(code < 0x80 ? code : cp437_glyphs[code], out);
    }
    return out;
}

std::string cp437_of_utf8(std::string_view text, char replacement) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t ch = 0;
        if (!next_code_point(text, pos, ch)) {
            // Only one byte is skipped, so decoding resumes at the next possible start; a cut-off
            // 0xE2 0x82 at the end yields two replacements.
            out += replacement;
            ++pos;
            continue;
        }
        // Control characters other than newline and tab, and 0x7F, are dropped without a
        // replacement.
        if (ch == '\n' || ch == '\t') {
            out += static_cast<char>(ch);
        } else if (ch >= 0x20 && ch != 0x7F) {
            const int code = cp437_from_unicode(ch);
            // A code below 0x20 would act as a control byte in the output, so it is replaced too.
            out += code >= 0x20 ? static_cast<char>(static_cast<unsigned char>(code)) : replacement;
        }
    }
    return out;
}

}  // namespace mv
