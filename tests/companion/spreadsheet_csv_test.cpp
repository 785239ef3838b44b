#include "companion/spreadsheet_csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mv {
namespace {

using Fields = std::vector<std::string>;

TEST(SpreadsheetCsv, TextIsUtf8WithOrWithoutMarkAndWindows1252Otherwise) {
    struct Case {
        std::string bytes;
        TextEncoding encoding;
        std::string text;
    } cases[] = {
        {"M\xC3\xBCller", TextEncoding::utf8, "Müller"},
        {"\xEF\xBB\xBFM\xC3\xBCller", TextEncoding::utf8_with_bom, "Müller"},
        {"M\xFCller", TextEncoding::windows_1252, "Müller"},
        {"Stra\xDF"
         "e \x80 \x84x\x93",
         TextEncoding::windows_1252, "Straße € „x“"},
        // One byte that is no UTF-8 decides for the whole file, the valid pairs included.
        {"\xC3\xA4 \xE4", TextEncoding::windows_1252, "Ã¤ ä"},
        {"\x81", TextEncoding::windows_1252, "\xEF\xBF\xBD"},  // unassigned in Windows-1252
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        TextEncoding encoding{};
        EXPECT_EQ(decode_text(c.bytes, encoding), c.text);
        EXPECT_EQ(encoding, c.encoding);
    }
}

TEST(SpreadsheetCsv, SeparatorComesFromTheHeaderRow) {
    struct Case {
        const char* text;
        char separator;
    } cases[] = {
        {"Name;Vorname;Verein\n", ';'},
        {"Name,Vorname,Verein\n", ','},
        {"Name\tVorname\tVerein\n", '\t'},
        {"Name;Vorname\nA,B,C,D,E\n", ';'},  // only the header row counts
        {"\"Name,Zusatz\";Vorname\n", ';'},  // not inside quotes
        {"Name\n", ';'},                     // one column
        {"Name,Vorname;Verein,Gruppe\n", ','},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(detect_separator(c.text), c.separator);
    }
}

TEST(SpreadsheetCsv, RecordsKeepTheLineTheyStartOn) {
    // Quoted fields with separators, doubled quotes and line breaks (CRLF inside counts once),
    // quotes inside unquoted fields kept as they are, every kind of line end, an empty line
    // left out.
    const std::string text =
        "Name;Verein\r\n"
        "\"Meier; Anna\";\"SV \"\"Blau\"\"\"\r\n"
        "\r\n"
        "Kurz;\"Zeile\r\nzwei\nund drei\"\n"
        "O\"Neill;TV \"Blau\";5\"\n"
        "Letzte;\r"
        "Ohne Ende;x";
    CsvTable table;
    int line = 0;
    ASSERT_EQ(read_csv(text, table, line), CsvResult::ok);
    EXPECT_EQ(table.separator, ';');
    struct Expected {
        int line;
        Fields fields;
    } expected[] = {
        {1, {"Name", "Verein"}},
        {2, {"Meier; Anna", "SV \"Blau\""}},
        {4, {"Kurz", "Zeile\nzwei\nund drei"}},
        {7, {"O\"Neill", "TV \"Blau\"", "5\""}},
        {8, {"Letzte", ""}},
        {9, {"Ohne Ende", "x"}},
    };
    ASSERT_EQ(table.records.size(), std::size(expected));
    for (std::size_t i = 0; i < table.records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table.records[i].line, expected[i].line);
        EXPECT_EQ(table.records[i].fields, expected[i].fields);
    }
}

TEST(SpreadsheetCsv, QuoteLeftOpenNamesTheLineWhereItBegan) {
    CsvTable table;
    int line = 0;
    EXPECT_EQ(read_csv("Name;Verein\nMeier;\"SC Nord\nSchulz;TV\n", table, line), CsvResult::open_quote);
    EXPECT_EQ(line, 2);
}

TEST(SpreadsheetCsv, Utf16IsRefusedRatherThanReadAsWindows1252) {
    CsvTable table;
    int line = 0;
    EXPECT_EQ(read_csv(std::string("\xFF\xFEN\0a\0", 6), table, line), CsvResult::utf16);
}

}  // namespace
}  // namespace mv
