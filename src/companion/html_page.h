// A self-contained web page of the competition: one UTF-8 file with its style inside, no
// script and nothing loaded from elsewhere; the title and date at the top, a table of contents
// of its sections, readable on a phone, and printed from a browser each section on a page of
// its own, headed by the title and date.
#pragma once

#include <string>
#include <vector>

#include "competition/competition_state.h"

namespace mv {

struct HtmlSection {
    std::string heading;  // plain text
    std::string note;     // plain text under the heading, or empty
    std::string body;     // HTML
};

// The whole page; kind names it ("Ergebnisliste", "Jagdstart"), empty_text stands in for
// sections when there are none. Title and date come from c; extra_style follows the pages' own.
std::string html_document(const Competition& c, const std::string& kind,
                          const std::vector<HtmlSection>& sections, const std::string& empty_text,
                          const char* extra_style = "");

// The style sheet of these pages, for other pages of the same look.
const char* html_style();

// A column of a table: its full heading, a short one for narrow screens (or nullptr), whether
// it holds numbers (set right-aligned), and whether narrow screens leave it out.
struct HtmlColumn {
    const char* heading;
    const char* short_heading;
    bool number;
    bool wide_only;
};

// A table of HTML cells, one vector per row; the last column is set in bold when
// emphasise_last is true.
std::string html_table(const std::vector<HtmlColumn>& columns,
                       const std::vector<std::vector<std::string>>& rows, bool emphasise_last);

// A participant's name as an HTML cell: "Müller, Anna", broken only between surname and first
// name; a club given follows on a line of its own where the screen is too narrow for the
// club's column.
std::string name_cell(const std::string& name, const std::string& first_name, const std::string& club);

}  // namespace mv
