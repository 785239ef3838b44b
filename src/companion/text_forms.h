// Texts of the competition as the companion command writes them: UTF-8 for files and the
// terminal, escaped for HTML, quoted for CSV.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "competition/category.h"
#include "competition/time_value.h"

namespace mv {

// A code page 437 field (up to its zero byte, at most size bytes) as UTF-8, blanks at both ends
// dropped. Control codes become their PC glyphs, so that no stored byte can act on a terminal.
std::string utf8_of_field(const char* text, std::size_t size);
template <std::size_t N>
std::string utf8_of_field(const char (&text)[N]) {
    return utf8_of_field(text, N);
}

// A category's label without its padding blanks, in UTF-8 ("Jugend C weibl."); empty for
// CATEGORY_NONE.
std::string category_name(Category category);

// A time as the result list shows it ("04:35,20"), empty for no time.
std::string time_or_empty(Hundredths time);

// Text with & < > " ' written as entities.
std::string html_escaped(std::string_view text);

// One CSV field: quoted (inner quotes doubled) when it holds the separator, a quote or a line
// break.
std::string csv_field(std::string_view text, char separator);

// A CSV field of text from outside: as csv_field, but a text that a spreadsheet would take for
// a formula (it begins with = + - or @) gets an apostrophe in front, so that opening the file
// never runs anything a name or club brought along.
std::string csv_text_field(std::string_view text, char separator);

// Text for a message on the terminal: control characters (C0, DEL, C1) become '?'.
std::string printable(std::string_view text);

// The number of code points of UTF-8 text (its width in a fixed-width list).
std::size_t utf8_length(std::string_view text);

// Text padded with blanks on the right (left = false: on the left) to width code points.
std::string padded(std::string_view text, std::size_t width, bool left = true);

// The first line of a text list: its name, then the competition's title and date where they
// are given ("Jagdstart  Kreismeisterschaft  Datum 14.06.25"), and the line end.
std::string text_list_heading(const Competition& c, const char* name);

}  // namespace mv
