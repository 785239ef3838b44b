/*
 * Turns one state of the competition into complete HTML texts and later fills in what changes
 * between readings. render_live_pages hands one ranking, the category states, title and date to
 * overview, category_page and board; each builds a body and passes it to document, which puts
 * head, style, script and the two marks around it. finish_live_page then works on such a text
 * alone. Links and the polled path come from the small path functions, so settings.links alone
 * decides between server and files.
 */
#include "web/live_pages.h"

#include "companion/html_page.h"
#include "companion/ranked_entries.h"
#include "companion/release_state.h"
#include "companion/result_page.h"
#include "companion/team_lists.h"
#include "companion/text_forms.h"
#include "competition/competition_state.h"
#include "scoring/ranking.h"

namespace mv {

namespace {

// Neither can come out of a competition's text: every '<' of a name or title is escaped.
constexpr std::string_view TOKEN_MARK = "<!--mv-stand-->";
constexpr std::string_view NOTE_MARK = "<!--mv-hinweis-->";

// These rules follow html_style() in the page, so they win over it where selectors weigh the same.
// The body.board ones take hold only on pages that board() gives that class.
constexpr const char* LIVE_STYLE = R"(
.stand { font-weight: 600; color: #111; }
.warn { background: #fff3cd; border: 1px solid #b58100; border-radius: .3rem; padding: .5rem .7rem;
  margin: 0 0 1rem; }
.back { margin: 0 0 .8rem; }
ul.cats { list-style: none; padding: 0; margin: .5rem 0 0; }
ul.cats li { display: flex; justify-content: space-between; gap: 1rem; padding: .55rem .2rem;
  border-bottom: 1px solid #ccc; }
ul.cats a { font-size: 1.15rem; }
.count { color: #444; white-space: nowrap; }
.qr-box { margin-top: 2rem; display: flex; flex-wrap: wrap; gap: 1rem 1.5rem; align-items: center; }
svg.qr { width: 13rem; height: 13rem; flex: none; }
.url { font-size: 1.2rem; font-weight: 600; word-break: break-all; }
h3 { font-size: 1.1rem; margin: 1.6rem 0 .3rem; }
body.board { max-width: none; padding: 1.2vw 2vw; font-size: clamp(15px, 2.1vw, 46px); }
body.board h1 { font-size: 1.9em; }
body.board .meta { font-size: .75em; }
body.board th, body.board td { padding: .18em .35em; }
body.board th { font-size: .7em; }
@media (max-width: 40rem) {
  body.board { font-size: 15px; }
  body.board th { font-size: 12px; }
  svg.qr { width: 10rem; height: 10rem; }
}
@media print {
  .back, .warn, .live { display: none; }
  svg.qr { width: 6cm; height: 6cm; }
}
)";

// Asks the server every second for the state's token and reloads when it changed; a page seen
// without scripts refreshes itself (the noscript refresh in the head).
constexpr const char* LIVE_SCRIPT = R"(<script>
(function () {
  var mine = document.querySelector('meta[name="mv-stand"]').content;
  function ask() {
    fetch('<!--mv-stand-pfad-->', {cache: 'no-store'}).then(function (r) { return r.ok ? r.text() : mine; })
      .then(function (now) { if (now.trim() !== mine) location.reload(); else setTimeout(ask, 1000); })
      .catch(function () { setTimeout(ask, 2000); });
  }
  setTimeout(ask, 1000);
})();
</script>
)";

// Where a page's links lead: the server's paths, or the files of a directory beside each other.
std::string category_path(const LivePageSettings& settings, Category category) {
    // Category counts from 0 and the links from 1: index 4 gives "/kategorie/5" or
    // "kategorie-5.html". On the server category_index takes the 1 off again, so the two must
    // change together.
    return settings.links == LiveLinks::files ? "kategorie-" + std::to_string(category + 1) + ".html"
                                              : "/kategorie/" + std::to_string(category + 1);
}
std::string board_path(const LivePageSettings& settings, std::size_t number) {
    return settings.links == LiveLinks::files ? "tafel-" + std::to_string(number) + ".html"
                                              : "/tafel?seite=" + std::to_string(number);
}
std::string board_start(const LivePageSettings& settings) {
    return settings.links == LiveLinks::files ? "tafel-1.html" : "/tafel";
}
std::string overview_path(const LivePageSettings& settings) {
    return settings.links == LiveLinks::files ? "index.html" : "/";
}
std::string stand_path(const LivePageSettings& settings) {
    return settings.links == LiveLinks::files ? "stand.txt" : "/stand";
}

// What a page hands to document. Only title is escaped there; the other parts go in as they are,
// so body must arrive with its texts already escaped, while a title escaped beforehand would be
// escaped twice.
struct Page {
    std::string title;       // plain
    std::string body_class;  // or empty
    std::string refresh;     // the content of a refresh that works with scripts too, or empty
    std::string body;        // HTML
};

// The result is still a template: TOKEN_MARK stands in the head's meta element, where the script
// reads it, and NOTE_MARK comes first in the body, above the heading.
std::string document(const LivePageSettings& settings, const Page& page) {
    std::string out;
    out += "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out += "<meta name=\"mv-stand\" content=\"" + std::string(TOKEN_MARK) + "\">\n";
    // Without a refresh of its own a page reloads every 30 seconds where scripts are off. The
    // board's pages bring their own, which has to work with scripts too, as it also turns the
    // pages.
    if (page.refresh.empty()) {
        out += "<noscript><meta http-equiv=\"refresh\" content=\"30\"></noscript>\n";
    } else {
        out += "<meta http-equiv=\"refresh\" content=\"" + page.refresh + "\">\n";
    }
    out += "<title>" + html_escaped(page.title) + "</title>\n";
    out += "<style>" + std::string(html_style()) + LIVE_STYLE + state_line_style() + "</style>\n</head>\n";
    out += page.body_class.empty() ? "<body>\n" : "<body class=\"" + page.body_class + "\">\n";
    // In the script a reply that is not ok counts as unchanged, and a failed fetch is tried again
    // after two seconds, so an open page stays up while the server is away and goes on asking.
    std::string script = LIVE_SCRIPT;
    // This mark must stand in LIVE_SCRIPT: otherwise find gives npos and replace throws
    // std::out_of_range. TOKEN_MARK does not match inside it, since that ends in "-->" where this
    // goes on with "-pfad".
    const std::string_view path_mark = "<!--mv-stand-pfad-->";
    script.replace(script.find(path_mark), path_mark.size(), stand_path(settings));
    out += std::string(NOTE_MARK) + "\n" + page.body + script + "</body>\n</html>\n";
    return out;
}

// "Kreismeisterschaft" or the kind of page for a competition without a title.
std::string heading(const std::string& title, const std::string& otherwise) {
    return title.empty() ? otherwise : title;
}

// Joins the parts that are present and drops an empty one with its separator: "Ergebnisse", no
// date and a stand of "12.05.2025, 14:32:05" give "Ergebnisse · Stand 12.05.2025, 14:32:05". The
// arguments are plain text and are escaped here.
std::string meta_line(const std::string& before, const std::string& date, const std::string& stand) {
    std::string line = before.empty() ? "" : html_escaped(before) + " · ";
    if (!date.empty()) line += "Datum " + html_escaped(date) + " · ";
    return "<p class=\"meta\">" + line + "<span class=\"stand\">Stand " + html_escaped(stand) +
           "</span></p>\n";
}

std::string overview(const LivePageSettings& settings, const Ranking& ranking,
                     const std::vector<CategoryState>& states, const std::string& title,
                     const std::string& date) {
    std::string body = "<h1>" + html_escaped(heading(title, "Ergebnisse")) + "</h1>\n";
    body += meta_line("Ergebnisse", date, settings.stand);
    std::string items;
    for (Category category = CATEGORY_MINI; category < CATEGORY_COUNT; ++category) {
        const std::size_t count = rows_of(ranking, category).size();
        // No link for a category without rows, as render_live_pages makes no page for it.
        if (count == 0) continue;
        items += "<li><a href=\"" + category_path(settings, category) + "\">" +
                 html_escaped(category_name(category)) + "</a><span class=\"count\">" +
                 std::to_string(count) + " Teilnehmer · " +
                 html_escaped(stage_name(states[static_cast<std::size_t>(category)].stage)) +
                 "</span></li>\n";
    }
    if (items.empty()) {
        body += "<p>Noch kein Teilnehmer hat eine Kategorie.</p>\n";
    } else {
        body += "<ul class=\"cats\">\n" + items + "</ul>\n";
    }
    body += "<p class=\"live\"><a href=\"" + board_start(settings) +
            "\">Anzeigetafel</a> (für Beamer und Fernseher)</p>\n";
    // qr_svg is markup and goes in unescaped, unlike the address and its note, which are plain
    // text.
    body += "<div class=\"qr-box\">" + settings.qr_svg + "<div><p>Die Ergebnisse auf dem Handy:</p>\n";
    body += "<p class=\"url\">" + html_escaped(settings.address_url) + "</p>\n";
    if (!settings.address_note.empty())
        body += "<p class=\"note\">" + html_escaped(settings.address_note) + "</p>\n";
    body += "</div></div>\n";
    return document(settings, {heading(title, "Ergebnisse") + " · Stand " + settings.stand, "", "", body});
}

std::string category_page(const LivePageSettings& settings, const CategoryState& state,
                          const std::vector<RankedParticipant>& list, const std::string& teams,
                          const std::string& title, const std::string& date) {
    const Category category = state.category;
    const std::string name = category_name(category);
    std::vector<std::vector<std::string>> cells;
    for (const RankedParticipant& row : list) cells.push_back(result_cells(row));
    std::string body = "<p class=\"back\"><a href=\"" + overview_path(settings) + "\">← Übersicht</a></p>\n";
    body += "<h1>" + html_escaped(name) + "</h1>\n";
    body += meta_line(heading(title, "Ergebnisliste"), date, settings.stand);
    body += state_line_html(state);
    body += "<p class=\"note\">" + std::to_string(list.size()) + " Teilnehmer</p>\n";
    body += html_table(result_columns(), cells, true);
    body += teams;
    return document(settings, {name + " – " + heading(title, "Ergebnisliste") + " · Stand " + settings.stand,
                               "", "", body});
}

// Plans all slides first and renders them afterwards: each page names the next one and the last
// leads back to the first, so their number must be known before the first page is written.
std::vector<std::string> board(const LivePageSettings& settings, const Ranking& ranking,
                               const std::vector<CategoryState>& states, const std::string& title,
                               const std::string& date) {
    // first and count cut the slide's rows out of the category's list, first counting from 0. part
    // counts from 1 and makes the "(2/3)" of the heading with parts; total is the size of the
    // whole category.
    struct Slide {
        Category category;
        std::size_t first, count, part, parts, total;
    };
    std::vector<Slide> slides;
    for (Category category = CATEGORY_MINI; category < CATEGORY_COUNT; ++category) {
        const std::size_t total = rows_of(ranking, category).size();
        // Rounds up: 23 rows give (23 + 9) / 10 = 3 parts of 10, 10 and 3 rows, 20 rows give 2,
        // and an empty category gives 9 / 10 = 0 and so no slide.
        const std::size_t parts = (total + BOARD_ROWS - 1) / BOARD_ROWS;
        for (std::size_t part = 0; part < parts; ++part) {
            const std::size_t first = part * BOARD_ROWS;
            const std::size_t count = std::min<std::size_t>(BOARD_ROWS, total - first);
            slides.push_back({category, first, count, part + 1, parts, total});
        }
    }
    const std::string change = std::to_string(settings.change_seconds);
    std::vector<std::string> pages;
    // Even with nobody to show there is one page, since board_index takes a remainder by the
    // number of pages. Its refresh holds seconds without a url, so it loads itself again.
    if (slides.empty()) {
        const std::string body = "<h1>" + html_escaped(heading(title, "Ergebnisse")) + "</h1>\n" +
                                 meta_line("", date, settings.stand) +
                                 "<p>Noch kein Teilnehmer hat eine Kategorie.</p>\n";
        pages.push_back(
            document(settings, {"Anzeigetafel · Stand " + settings.stand, "board", change, body}));
        return pages;
    }
    for (std::size_t i = 0; i < slides.size(); ++i) {
        const Slide& slide = slides[i];
        const std::vector<RankedParticipant> list = rows_of(ranking, slide.category);
        std::vector<std::vector<std::string>> cells;
        for (std::size_t r = slide.first; r < slide.first + slide.count; ++r)
            cells.push_back(result_cells(list[r]));
        std::string name = category_name(slide.category);
        if (slide.parts > 1)
            name += " (" + std::to_string(slide.part) + "/" + std::to_string(slide.parts) + ")";
        std::string body = "<h1>" + html_escaped(name) + "</h1>\n";
        body +=
            meta_line(heading(title, "Ergebnisliste") + " · " + std::to_string(slide.total) + " Teilnehmer",
                      date, settings.stand);
        body += state_line_html(states[static_cast<std::size_t>(slide.category)]);
        body += html_table(result_columns(), cells, true);
        // i counts from 0, page numbers from 1: of three slides, i = 0 leads to 1 % 3 + 1 = 2 and
        // i = 2 to 3 % 3 + 1 = 1. At 15 seconds the first carries "15;url=/tafel?seite=2"; a
        // single slide leads to itself.
        const std::string refresh = change + ";url=" + board_path(settings, (i + 1) % slides.size() + 1);
        pages.push_back(document(
            settings, {"Anzeigetafel – " + category_name(slide.category) + " · Stand " + settings.stand,
                       "board", refresh, body}));
    }
    return pages;
}

// The search goes on behind the text just put in, so a replacement that holds the mark itself is
// not replaced again. mark must not be empty, as an empty one is found at every position.
void replace_all(std::string& text, std::string_view mark, const std::string& by) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size())) {
        text.replace(at, mark.size(), by);
    }
}

// The team part of a category's page for --mannschaft, or empty.
std::string team_table_html(const std::vector<CategoryTeams>& rankings, Category category) {
    for (const CategoryTeams& teams : rankings) {
        if (teams.category == category) return team_section_html(teams);
    }
    return {};
}

}  // namespace

LivePages render_live_pages(Competition& c, const LivePageSettings& settings) {
    // The teams come first: their entries are copies, while the ranking's rows point into the
    // participant table, which every ranking sorts anew.
    const std::vector<CategoryTeams> teams =
        settings.team_size > 0 ? team_rankings(ranked_entries(c), CATEGORY_NONE, settings.team_size)
                               : std::vector<CategoryTeams>{};
    // Rows taken from ranking are good only while the participant table keeps its order, so all
    // pages have to be rendered before c is ranked again.
    const Ranking ranking = rank_participants(c, RankingOptions{});
    const std::string title = utf8_of_field(c.title);
    const std::string date = utf8_of_field(c.date);
    // Read by category index in all three kinds of page, so it needs an entry at the index of each
    // category that has participants.
    const std::vector<CategoryState> states =
        category_states(c, settings.releases, settings.data_time, settings.now);
    LivePages pages;
    pages.overview = overview(settings, ranking, states, title, date);
    for (Category category = CATEGORY_MINI; category < CATEGORY_COUNT; ++category) {
        const std::vector<RankedParticipant> list = rows_of(ranking, category);
        if (!list.empty())
            pages.categories[category] = category_page(settings, states[static_cast<std::size_t>(category)],
                                                       list, team_table_html(teams, category), title, date);
    }
    pages.board = board(settings, ranking, states, title, date);
    return pages;
}

// Works on a copy, so one rendered page can be finished again with another token or note. Both
// texts are escaped before they go in, so neither can bring in a mark of its own.
std::string finish_live_page(const std::string& page, const std::string& token, const std::string& note) {
    std::string out = page;
    replace_all(out, TOKEN_MARK, html_escaped(token));
    replace_all(out, NOTE_MARK,
                note.empty() ? std::string() : "<p class=\"warn\">" + html_escaped(note) + "</p>");
    return out;
}

}  // namespace mv
