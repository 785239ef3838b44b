/*
 * Turns stored competition fields and free text into strings for files and the terminal. Fields in
 * code page 437 go through utf8_of_field first; the escaping, quoting and padding functions take
 * text that is already UTF-8. Nothing here keeps state between calls.
 */
#include "companion/text_forms.h"

#include "competition/competition_state.h"
#include "platform/code_page.h"

namespace mv {

// The end is found before the blanks are trimmed, and the scan stops at size, so a field filled to
// its last byte needs no zero byte. A field of blanks gives an empty string.
std::string utf8_of_field(const char* text, std::size_t size) {
    std::size_t end = 0;
    while (end < size && text[end] != '\0') ++end;
    std::size_t begin = 0;
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    std::string out;
    for (std::size_t i = begin; i < end; ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        const bool plain = code >= 0x20 && code < 0x7F;
        // Printable ASCII has the same code in Unicode. Any other byte indexes the glyph table,
        // which is why code is unsigned: a signed char above 0x7F would give a negative index.
        append_utf8(plain ? code : cp437_glyphs[code], out);
    }
    return out;
}

std::string category_name(Category category) {
    // CATEGORY_NONE (11) is a valid slot of category_labels, but it holds the chooser's back item,
    // so it must be stopped here.
    if (category < 0 || category >= CATEGORY_COUNT) return {};
    return utf8_of_field(category_labels[category], CATEGORY_LABEL_LENGTH);
}

std::string time_or_empty(Hundredths time) {
    if (time == 0) return {};
    char text[TIME_TEXT_SIZE];
    format_time(time, text);
    return text;
}

std::string html_escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string csv_field(std::string_view text, char separator) {
    if (text.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string_view::npos) {
        return std::string(text);
    }
    std::string out = "\"";
    for (char c : text) {
        // With ';' as separator, a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string csv_text_field(std::string_view text, char separator) {
    if (!text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos) {
        // The apostrophe goes in before the quoting, so it lands inside the quotes: =1;2 with
        // separator ';' becomes "'=1;2".
        return csv_field("'" + std::string(text), separator);
    }
    return csv_field(text, separator);
}

std::string printable(std::string_view text) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        char32_t ch = 0;
        if (!next_code_point(text, pos, ch)) {
            out += '?';
            ++pos;
            continue;
        }
        // Tested on the decoded code point, not on bytes: Ä is 0xC3 0x84, and its second byte
        // alone would look like a C1 control.
        const bool control = ch < 0x20 || (ch >= 0x7F && ch < 0xA0);
        if (control) {
            out += '?';
        } else {
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

std::size_t utf8_length(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) {
        // Continuation bytes have the top bits 10 and are not counted, so "männl." has 7 bytes but
        // length 6.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

std::string padded(std::string_view text, std::size_t width, bool left) {
    const std::size_t length = utf8_length(text);
    // The comparison keeps the unsigned subtraction from wrapping round; text longer than width
    // comes back whole, not cut.
    const std::string fill(length < width ? width - length : 0, ' ');
    return left ? std::string(text) + fill : fill + std::string(text);
}

std::string text_list_heading(const Competition& c, const char* name) {
    const std::string title = utf8_of_field(c.title);
    const std::string date = utf8_of_field(c.date);
    std::string out = name;
    if (!title.empty()) out += "  " + title;
    if (!date.empty()) out += "  Datum " + date;
    return out + "\n";
}

}  // namespace mv
