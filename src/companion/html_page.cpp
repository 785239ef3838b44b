/*
 * Builds the pages as strings and keeps no state between calls. Rows of finished cells, such as
 * those from name_cell, go into html_table, its result can serve as a section's body, and
 * html_document joins the sections into one page with the style sheet. Plain text is escaped at
 * the point where it enters the HTML; table cells, section bodies and the extra style go in as
 * they are, so the caller must hand them over ready. The class names written by the functions and
 * the rules in STYLE must match.
 */
#include "companion/html_page.h"

#include "companion/text_forms.h"
#include "competition/competition_state.h"

namespace mv {

namespace {

// Printed from a browser, every page of these lists is an A4 sheet (a browser's default is
// often Letter) with margins inside what common printers can print; a category begins a sheet.
constexpr const char* STYLE = R"(
:root { color-scheme: light; }
body { font-family: system-ui, -apple-system, "Segoe UI", Roboto, "DejaVu Sans", Arial, sans-serif;
  margin: 0 auto; max-width: 62rem; padding: 1rem; line-height: 1.4; color: #111; background: #fff; }
h1 { font-size: 1.6rem; margin: 0 0 .2rem; }
h2 { font-size: 1.3rem; margin: 0 0 .2rem; }
h3 { font-size: 1.1rem; margin: 1.6rem 0 .2rem; }
.meta, .note { color: #444; margin: 0 0 .8rem; }
nav ul { margin: .3rem 0 0; padding-left: 1.3rem; }
nav li { margin: .2rem 0; }
section { margin-top: 2.2rem; }
.table { overflow-x: auto; }
table { border-collapse: collapse; width: 100%; font-variant-numeric: tabular-nums; }
th, td { padding: .3rem .45rem; border-bottom: 1px solid #ccc; text-align: left; vertical-align: top; }
th { border-bottom: 2px solid #333; font-weight: 600; }
.n, .nw { white-space: nowrap; }
.n { text-align: right; }
td.strong { font-weight: 700; }
.short, .sub, .print-head { display: none; }
.sub { color: #555; font-size: .85em; }
@media (max-width: 40rem) {
  body { padding: .4rem; font-size: 14px; }
  th { font-size: 12px; }
  td.n { font-size: 13px; }
  th, td { padding: .25rem .12rem; }
  .long, .wide { display: none; }
  .short, .sub { display: inline; }
  .sub { display: block; }
}
@page { size: A4; margin: 12mm 10mm; }
@media print {
  header, nav { display: none; }
  .print-head { display: block; margin: 0 0 .5rem; color: #444; }
  body { max-width: none; padding: 0; font-size: 10pt; }
  th { font-size: 9pt; }
  th, td { padding: .2rem .3rem; }
  section { margin-top: 0; }
  section + section { break-before: page; }
  tr { break-inside: avoid; }
}
)";

std::string heading_of(const std::string& title, const std::string& kind) {
    return title.empty() ? kind : title;
}

}  // namespace

const char* html_style() { return STYLE; }

// Contents list and sections come from two passes over the same vector, so a section is known in
// the page by its position alone; two equal headings do not collide.
std::string html_document(const Competition& c, const std::string& kind,
                          const std::vector<HtmlSection>& sections, const std::string& empty_text,
                          const char* extra_style) {
    const std::string title = utf8_of_field(c.title);
    const std::string date = utf8_of_field(c.date);
    // Escaped once here and then inserted as it stands in both the header and the print head; a
    // second escaping would show the entities as text.
    const std::string meta = html_escaped(kind + (date.empty() ? "" : " · Datum " + date));
    std::string out;
    out += "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out += "<title>" + html_escaped(title.empty() ? kind : kind + " – " + title) + "</title>\n";
    // The extra style comes last, so between rules of equal specificity the caller's wins.
    out += "<style>" + std::string(STYLE) + extra_style + "</style>\n</head>\n<body>\n";
    out += "<header>\n<h1>" + html_escaped(heading_of(title, kind)) + "</h1>\n";
    out += "<p class=\"meta\">" + meta + "</p>\n</header>\n";
    // Without sections the page holds the one sentence and no contents list; the section loop
    // further down then runs zero times.
    if (sections.empty()) {
        out += "<p>" + html_escaped(empty_text) + "</p>\n";
    } else {
        out += "<nav>\n<strong>Kategorien</strong>\n<ul>\n";
        for (std::size_t i = 0; i < sections.size(); ++i) {
            // The link target is the index plus one, k1 for the first section. The id written in
            // the section loop must be formed the same way.
            out += "<li><a href=\"#k" + std::to_string(i + 1) + "\">" + html_escaped(sections[i].heading) +
                   "</a></li>\n";
        }
        out += "</ul>\n</nav>\n";
    }
    // The print style hides the header and starts a new sheet before each further section, so
    // every section carries its own copy of the title line, which the screen style hides.
    const std::string print_head =
        "<p class=\"print-head\">" + html_escaped(title.empty() ? kind : title) + " · " + meta + "</p>\n";
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const HtmlSection& section = sections[i];
        out += "<section id=\"k" + std::to_string(i + 1) + "\">\n" + print_head;
        out += "<h2>" + html_escaped(section.heading) + "</h2>\n";
        if (!section.note.empty()) out += "<p class=\"note\">" + html_escaped(section.note) + "</p>\n";
        out += section.body + "</section>\n";
    }
    out += "</body>\n</html>\n";
    return out;
}

std::string html_table(const std::vector<HtmlColumn>& columns,
                       const std::vector<std::vector<std::string>>& rows, bool emphasise_last) {
    // The classes of a column's cells: right-aligned numbers, left out on narrow screens.
    auto classes = [&](std::size_t i, bool head) {
        // Each name is added with a leading space and the first space is cut off at the end: a
        // number column left out on phones gives " n wide", then "n wide".
        std::string names;
        if (columns[i].number) names += " n";
        if (columns[i].wide_only) names += " wide";
        if (!head && emphasise_last && i + 1 == columns.size()) names += " strong";
        return names.empty() ? std::string() : " class=\"" + names.substr(1) + "\"";
    };
    std::string out = "<div class=\"table\"><table>\n<thead><tr>";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const HtmlColumn& column = columns[i];
        out += "<th" + classes(i, true) + ">";
        // Both headings are written into the cell; the style sheet shows one of them, depending on
        // the screen width.
        if (column.short_heading != nullptr) {
            out += "<span class=\"long\">" + html_escaped(column.heading) + "</span><span class=\"short\">" +
                   html_escaped(column.short_heading) + "</span>";
        } else {
            out += html_escaped(column.heading);
        }
        out += "</th>";
    }
    out += "</tr></thead>\n<tbody>\n";
    for (const std::vector<std::string>& row : rows) {
        out += "<tr>";
        // The second bound keeps classes() inside columns: cells beyond the last column are
        // dropped, while a short row simply ends early.
        for (std::size_t i = 0; i < row.size() && i < columns.size(); ++i) {
            out += "<td" + classes(i, false) + ">" + row[i] + "</td>";
        }
        out += "</tr>\n";
    }
    out += "</tbody>\n</table></div>\n";
    return out;
}

std::string name_cell(const std::string& name, const std::string& first_name, const std::string& club) {
    std::string out;
    // With one part missing the other stands alone without a comma. With both, the plain space
    // between the two unbreakable spans is the one place where the line may wrap.
    if (first_name.empty() || name.empty()) {
        out = "<span class=\"nw\">" + html_escaped(name.empty() ? first_name : name) + "</span>";
    } else {
        out = "<span class=\"nw\">" + html_escaped(name) + ",</span> <span class=\"nw\">" +
              html_escaped(first_name) + "</span>";
    }
    // Written whenever a club is given; the style shows it on narrow screens, where a club column
    // marked wide_only disappears.
    if (!club.empty()) out += "<span class=\"sub\">" + html_escaped(club) + "</span>";
    return out;
}

}  // namespace mv
