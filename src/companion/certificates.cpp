/*
 * Turns ranked entries into one printable web page of certificates. certificate_entries first
 * narrows the list to the category and places wanted; the result goes either to certificates_html,
 * which lays out each sheet itself, or to certificates_from_template, which fills a club's page
 * once per entry. The placeholder lists say what a template may name and certificate_values
 * supplies the text for each of those names, so they have to change together. The page is handed
 * back as a string; no file is touched here.
 */
#include "companion/certificates.h"

#include "companion/text_forms.h"
#include "competition/competition_state.h"

namespace mv {

namespace {

// Each certificate is a box of exactly one sheet on a page without margins, so that a browser
// prints one sheet each whatever it puts into the page's margins by itself. A millimetre less
// than the sheet keeps rounding from pushing a box onto a second sheet.
constexpr const char* STYLE = R"(
@page { size: A4 portrait; margin: 0; }
html, body { margin: 0; padding: 0; }
body { font-family: "DejaVu Serif", Georgia, "Times New Roman", serif; color: #111; background: #777; }
.urkunde { box-sizing: border-box; width: 210mm; height: 296mm; margin: 0 auto; padding: 14mm;
  background: #fff; overflow: hidden; break-after: page; page-break-after: always; }
.urkunde:last-child { break-after: auto; page-break-after: auto; }
.rahmen { box-sizing: border-box; height: 100%; border: 1.6mm double #444; padding: 14mm 16mm 12mm;
  display: flex; flex-direction: column; align-items: center; text-align: center; }
.wettkampf { font-size: 17pt; font-weight: 600; margin: 0; }
.datum { font-size: 12pt; color: #444; margin: 2mm 0 0; }
h1 { font-size: 46pt; letter-spacing: .18em; font-weight: 700; margin: 16mm 0 10mm; padding-left: .18em; }
.fuer { font-size: 13pt; font-style: italic; margin: 0; }
.name { font-size: 30pt; font-weight: 700; margin: 4mm 0 2mm; }
.verein { font-size: 16pt; margin: 0; }
.kategorie { font-size: 13pt; color: #333; margin: 3mm 0 0; }
.platz { font-size: 28pt; font-weight: 700; margin: 12mm 0 1mm; }
.punkte { font-size: 14pt; margin: 0 0 10mm; }
table { border-collapse: collapse; font-size: 12pt; min-width: 60%; font-variant-numeric: tabular-nums; }
th, td { padding: 1.6mm 4mm; border-bottom: .3mm solid #999; text-align: left; }
th { border-bottom: .5mm solid #333; font-weight: 600; }
td.n, th.n { text-align: right; }
tr.gesamt td { font-weight: 700; border-bottom: none; border-top: .5mm solid #333; }
.unterschrift { margin-top: auto; align-self: flex-end; width: 70mm; border-top: .3mm solid #111;
  padding-top: 1.5mm; font-size: 11pt; text-align: center; }
@media screen { .urkunde { margin: 8mm auto; box-shadow: 0 0 3mm rgba(0,0,0,.4); } }
@media print { body { background: #fff; } }
)";

// The extra style of a template's page: the sheet and a page break between two certificates.
constexpr const char* TEMPLATE_STYLE =
    "<style>@page { size: A4 portrait; } .malvetrin-urkunde { break-after: page; page-break-after: always; } "
    ".malvetrin-urkunde:last-child { break-after: auto; page-break-after: auto; }</style>\n";

// The singular stands for exactly 1, so zero takes the plural: 0 gives "0 Ringe", 1 gives "1
// Ring".
std::string count_of(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string or_dash(const std::string& text) { return text.empty() ? "–" : text; }

// The blank goes in only when both parts are there, so a participant entered with one name gets no
// stray blank.
std::string full_name(const RankedEntry& entry) {
    if (entry.first_name.empty()) return entry.name;
    if (entry.name.empty()) return entry.first_name;
    return entry.first_name + " " + entry.name;
}

// Texts that come from the data pass through html_escaped; numbers and the fixed words go in as
// they are. title and date arrive as UTF-8, converted once by the caller because they are the same
// on each sheet.
std::string certificate_of(const RankedEntry& entry, const std::string& title, const std::string& date) {
    struct Row {
        const char* discipline;
        std::string result;
        int points;
    };
    const Row rows[] = {
        {"Schwimmen", or_dash(entry.swim_time), entry.swimming},
        {"Schießen", count_of(entry.shooting_rings, "Ring", "Ringe"), entry.shooting},
        {"Fechten", count_of(entry.fencing_wins, "Sieg", "Siege"), entry.fencing},
        {"Reiten", or_dash(entry.ride_time), entry.riding},
        {"Laufen", or_dash(entry.run_time), entry.running},
    };
    std::string out = "<section class=\"urkunde\"><div class=\"rahmen\">\n";
    // An empty title, date or club leaves out its whole paragraph, since an empty one would still
    // take up its margins.
    if (!title.empty()) out += "<p class=\"wettkampf\">" + html_escaped(title) + "</p>\n";
    if (!date.empty()) out += "<p class=\"datum\">" + html_escaped(date) + "</p>\n";
    out += "<h1>Urkunde</h1>\n<p class=\"fuer\">für</p>\n";
    out += "<p class=\"name\">" + html_escaped(full_name(entry)) + "</p>\n";
    if (!entry.club.empty()) out += "<p class=\"verein\">" + html_escaped(entry.club) + "</p>\n";
    out += "<p class=\"kategorie\">" + html_escaped(category_name(entry.category)) + "</p>\n";
    out += "<p class=\"platz\">" + std::to_string(entry.place) + ". Platz</p>\n";
    out += "<p class=\"punkte\">mit " + count_of(entry.total, "Punkt", "Punkten") + "</p>\n";
    out +=
        "<table>\n<thead><tr><th>Disziplin</th><th>Ergebnis</th><th class=\"n\">Punkte</th></tr></thead>\n"
        "<tbody>\n";
    for (const Row& row : rows) {
        out += "<tr><td>" + std::string(row.discipline) + "</td><td>" + html_escaped(row.result) +
               "</td><td class=\"n\">" + std::to_string(row.points) + "</td></tr>\n";
    }
    out += "<tr class=\"gesamt\"><td>Gesamt</td><td></td><td class=\"n\">" + std::to_string(entry.total) +
           "</td></tr>\n</tbody>\n</table>\n";
    out += "<p class=\"unterschrift\">Wettkampfleitung</p>\n</div></section>\n";
    return out;
}

// Where the first of the texts begins, case ignored; npos when none is there.
std::size_t find_ignoring_case(const std::string& text, const char* wanted) {
    // wanted must be given in lower case: only the letters of text are lowered, so "</HEAD" in a
    // page matches "</head", but a capital in wanted would match nothing.
    const std::string_view needle(wanted);
    // Written as a sum because the sizes are unsigned: with a text of 3 bytes and a needle of 6, 3
    // - 6 would wrap to a huge number, while 0 + 6 <= 3 is false and the loop is skipped.
    for (std::size_t i = 0; i + needle.size() <= text.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < needle.size() && same; ++k) {
            char c = text[i + k];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
            same = c == needle[k];
        }
        if (same) return i;
    }
    return std::string::npos;
}

}  // namespace

// Compares the place itself and does not count entries, so participants who share a place stay
// together: with up_to_place 3, the places 1, 2, 3, 3, 5 give four certificates. The order of the
// input is kept.
std::vector<RankedEntry> certificate_entries(const std::vector<RankedEntry>& entries, Category only,
                                             int up_to_place) {
    std::vector<RankedEntry> chosen;
    for (const RankedEntry& entry : entries) {
        if (only != CATEGORY_NONE && entry.category != only) continue;
        if (up_to_place > 0 && entry.place > up_to_place) continue;
        chosen.push_back(entry);
    }
    return chosen;
}

std::string certificates_html(const Competition& c, const std::vector<RankedEntry>& entries) {
    const std::string title = utf8_of_field(c.title);
    const std::string date = utf8_of_field(c.date);
    std::string out = "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out += "<title>" + html_escaped(title.empty() ? "Urkunden" : "Urkunden – " + title) + "</title>\n";
    out += "<style>" + std::string(STYLE) + "</style>\n</head>\n<body>\n";
    for (const RankedEntry& entry : entries) out += certificate_of(entry, title, date);
    out += "</body>\n</html>\n";
    return out;
}

// These names are also the ones certificates_from_template fills into head and tail; a further one
// would have to be added there and in certificate_values. The static list keeps the returned
// reference valid after the call.
const std::vector<std::string>& competition_placeholders() {
    static const std::vector<std::string> names = {"Titel", "Datum"};
    return names;
}

const std::vector<std::string>& participant_placeholders() {
    static const std::vector<std::string> names = {
        "Name",     "Vorname",   "Verein",      "Kategorie", "Platz",    "Punkte",
        "Jahrgang", "Schwimmen", "Schwimmzeit", "Schießen",  "Ringe",    "Fechten",
        "Siege",    "Reiten",    "Reitzeit",    "Laufen",    "Laufzeit",
    };
    return names;
}

// A discipline's name stands for its points, a second name for the result: "Schwimmen" is the
// points and "Schwimmzeit" the time, "Schießen" the points and "Ringe" the rings. A missing time
// stays an empty text here, where the program's own design prints a dash.
TemplateValues certificate_values(const Competition& c, const RankedEntry& entry) {
    return {
        {"Titel", utf8_of_field(c.title)},
        {"Datum", utf8_of_field(c.date)},
        {"Name", entry.name},
        {"Vorname", entry.first_name},
        {"Verein", entry.club},
        {"Kategorie", category_name(entry.category)},
        {"Platz", std::to_string(entry.place)},
        {"Punkte", std::to_string(entry.total)},
        {"Jahrgang", std::to_string(entry.birth_year)},
        {"Schwimmen", std::to_string(entry.swimming)},
        {"Schwimmzeit", entry.swim_time},
        {"Schießen", std::to_string(entry.shooting)},
        {"Ringe", std::to_string(entry.shooting_rings)},
        {"Fechten", std::to_string(entry.fencing)},
        {"Siege", std::to_string(entry.fencing_wins)},
        {"Reiten", std::to_string(entry.riding)},
        {"Reitzeit", entry.ride_time},
        {"Laufen", std::to_string(entry.running)},
        {"Laufzeit", entry.run_time},
    };
}

int certificates_from_template(const Competition& c, std::string_view template_text,
                               const std::vector<RankedEntry>& entries, std::string& page,
                               std::vector<TemplateProblem>& problems) {
    PageTemplate form;
    if (read_page_template(template_text, competition_placeholders(), participant_placeholders(), form,
                           problems) != 0) {
        return -1;
    }
    // Head and tail occur once for the whole page and belong to no participant, so they get the
    // competition's values alone.
    const TemplateValues page_values = {{"Titel", utf8_of_field(c.title)}, {"Datum", utf8_of_field(c.date)}};
    std::string body;
    for (const RankedEntry& entry : entries) {
        // TEMPLATE_STYLE puts its page break after this div; the last one gets none, which spares
        // an empty sheet at the end.
        body += "<div class=\"malvetrin-urkunde\">" + filled(form.body, certificate_values(c, entry)) +
                "</div>\n";
    }
    // The byte order mark tells every browser the page is UTF-8, also when the template's head
    // says nothing about its characters.
    page = "\xEF\xBB\xBF";
    if (!form.whole_document) {
        const std::string title = utf8_of_field(c.title);
        page += "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                html_escaped(title.empty() ? "Urkunden" : "Urkunden – " + title) + "</title>\n" +
                TEMPLATE_STYLE + "</head>\n<body>\n" + body + "</body>\n</html>\n";
        return 0;
    }
    std::string head = filled(form.head, page_values);
    // Searched after filling, because a filled placeholder shifts the positions behind it. The ">"
    // is left out of the search text so that "</head >" is found as well.
    const std::size_t head_end = find_ignoring_case(head, "</head");
    if (head_end != std::string::npos) {
        // At the end of the head the added rules follow the template's own styles there, and of
        // two CSS rules with equal weight the later one wins.
        head.insert(head_end, TEMPLATE_STYLE);
    } else {
        // HTML allows the closing tag to be left out; the style then goes to the end of the head
        // part.
        head += TEMPLATE_STYLE;
    }
    page += head + "\n" + body + filled(form.tail, page_values);
    return 0;
}

}  // namespace mv
