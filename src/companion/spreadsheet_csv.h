// CSV files as German spreadsheet programs save them: UTF-8 with or without a byte order mark,
// or Windows-1252; ';', ',' or tab between the fields; quoted fields with doubled quotes and
// line breaks inside; CRLF, LF or CR at the ends of lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mv {

enum class TextEncoding {
    utf8,
    utf8_with_bom,
    windows_1252,  // taken when the bytes are no valid UTF-8
};

// One row of the file: the line it starts on (from 1) and its fields in UTF-8.
struct CsvRecord {
    int line = 0;
    std::vector<std::string> fields;
};

struct CsvTable {
    TextEncoding encoding = TextEncoding::utf8;
    char separator = ';';
    std::vector<CsvRecord> records;  // empty lines left out
};

enum class CsvResult {
    ok,
    open_quote,  // a quoted field runs to the end of the file; error_line is where it began
    utf16,       // a UTF-16 byte order mark: "Unicode text", not CSV
};

// The bytes as UTF-8: a UTF-8 byte order mark dropped, or Windows-1252 decoded when the bytes
// are no valid UTF-8 (its five unassigned codes become U+FFFD).
std::string decode_text(std::string_view bytes, TextEncoding& encoding);

// The separator of the header row (the text up to the first line break outside quotes): the
// one of ';', tab and ',' that occurs most often outside quotes, ';' first on a tie or when
// there is none.
char detect_separator(std::string_view text);

// Reads the whole file into table.
CsvResult read_csv(std::string_view bytes, CsvTable& table, int& error_line);

}  // namespace mv
