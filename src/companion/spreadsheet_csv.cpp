/*
 * Turns the raw bytes of a file into records of UTF-8 fields. read_csv turns UTF-16 away, lets
 * decode_text settle the encoding and detect_separator choose the separator from the decoded text,
 * and then walks through that text once. The walk carries the current line, field and record
 * along; a line break outside quotes or the end of the text closes the record.
 */
#include "companion/spreadsheet_csv.h"

#include "platform/code_page.h"

namespace mv {

namespace {

// Windows-1252 codes 0x80 to 0x9F; 0 for the five it leaves unassigned.
constexpr char32_t windows_1252_high[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// Relies on next_code_point to move pos forward. An empty text counts as valid.
bool is_valid_utf8(std::string_view text) {
    std::size_t pos = 0;
    char32_t ch = 0;
    while (pos < text.size()) {
        if (!next_code_point(text, pos, ch)) return false;
    }
    return true;
}

}  // namespace

std::string decode_text(std::string_view bytes, TextEncoding& encoding) {
    if (bytes.substr(0, UTF8_BOM.size()) == UTF8_BOM) {
        encoding = TextEncoding::utf8_with_bom;
        bytes.remove_prefix(UTF8_BOM.size());
    } else {
        encoding = TextEncoding::utf8;
    }
    // Plain ASCII is valid UTF-8 as well, so it is reported as utf8 whatever program saved it.
    if (is_valid_utf8(bytes)) return std::string(bytes);

    encoding = TextEncoding::windows_1252;
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        char32_t ch = code;
        // Outside this range a Windows-1252 code equals its Unicode code point: 0xE4 is ä
        // directly, while 0x80 becomes U+20AC through the table.
        if (code >= 0x80 && code < 0xA0) {
            ch = windows_1252_high[code - 0x80];
            if (ch == 0) ch = 0xFFFD;
        }
        append_utf8(ch, out);
    }
    return out;
}

char detect_separator(std::string_view text) {
    int semicolons = 0, tabs = 0, commas = 0;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            // A doubled quote flips the state twice and so leaves it unchanged.
            quoted = !quoted;
        } else if (!quoted) {
            if (c == '\n' || c == '\r') break;
            semicolons += c == ';';
            tabs += c == '\t';
            commas += c == ',';
        }
    }
    if (semicolons >= tabs && semicolons >= commas) return ';';
    // Between tab and comma a tie goes to the tab.
    return tabs >= commas ? '\t' : ',';
}

// error_line is written only together with open_quote; the table then still holds the records
// finished before that quote.
CsvResult read_csv(std::string_view bytes, CsvTable& table, int& error_line) {
    table = CsvTable{};
    // Checked before decoding, because these bytes are no valid UTF-8 and the file would otherwise
    // be read as Windows-1252.
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") return CsvResult::utf16;
    const std::string text = decode_text(bytes, table.encoding);
    table.separator = detect_separator(text);

    int line = 1;
    CsvRecord record;
    record.line = line;
    std::string field;
    bool field_started = false;  // the record has a field with content or a separator
    // An empty line adds nothing, but a line with only ";" gives two empty fields and one with
    // only "" gives a single empty field. The reset sets the line to 0, so the main loop must
    // assign the next one.
    auto end_record = [&] {
        if (field_started || !field.empty()) {
            record.fields.push_back(field);
            table.records.push_back(record);
        }
        record = CsvRecord{};
        field.clear();
        field_started = false;
    };

    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // A quote opens a quoted field only while the field is empty; in 5"x it is an ordinary
        // character.
        if (c == '"' && field.empty()) {
            // A quoted field, up to the quote that is not doubled.
            const int quote_line = line;
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    error_line = quote_line;
                    return CsvResult::open_quote;
                }
                const char q = text[i];
                if (q == '"') {
                    // Two quotes stand for one and the field goes on: "a""b" is read as a"b.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (q == '\r' || q == '\n') {
                    // A line break inside a cell counts as one, whatever form it has.
                    if (q == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                    field += '\n';
                    // Breaks inside cells count too, so that later records keep their true line in
                    // the file.
                    ++line;
                } else {
                    field += q;
                }
                ++i;
            }
            field_started = true;
            continue;
        }
        if (c == table.separator) {
            record.fields.push_back(field);
            field.clear();
            field_started = true;
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n') {
            // CRLF is taken as one break, or the line number would rise by two.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++i;
            end_record();
            ++line;
            record.line = line;
            continue;
        }
        field += c;
        ++i;
    }
    // Takes in a last line without a line break; after a final break it adds nothing.
    end_record();
    return CsvResult::ok;
}

}  // namespace mv
