// A web page of the user's own with placeholders such as {{Name}}: read once, then filled with
// the values of one participant after another. Values are escaped for HTML when they go in.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mv {

struct TemplatePiece {
    std::string text;  // literal HTML, or the placeholder's name as the known list spells it
    bool placeholder = false;
    int line = 0;  // where it begins in the template, from 1
};

// A template as three runs of pieces: what stands before the content of <body> (including the
// <body ...> tag), the content, and what follows from </body> on. Without a <body> tag the whole
// template is the content and head and tail are empty.
struct PageTemplate {
    std::vector<TemplatePiece> head, body, tail;
    bool whole_document = false;  // the template has its own <body>
};

struct TemplateProblem {
    int line = 0;  // 0: the template as a whole
    std::string text;
};

// Reads text. page_names are the placeholders allowed everywhere, entry_names those allowed
// only in the content of <body>; names are matched ignoring case and blanks inside the braces.
// 0, or -1 with every problem in the order of the lines: an unknown placeholder, an entry's
// placeholder before or after the body, "{{" not closed on its line, bytes that are not UTF-8.
int read_page_template(std::string_view text, const std::vector<std::string>& page_names,
                       const std::vector<std::string>& entry_names, PageTemplate& out,
                       std::vector<TemplateProblem>& problems);

// Name and plain-text value of each placeholder.
using TemplateValues = std::vector<std::pair<std::string, std::string>>;

// The pieces with every placeholder replaced by its escaped value (empty when values has none).
std::string filled(const std::vector<TemplatePiece>& pieces, const TemplateValues& values);

}  // namespace mv
