/*
 * Turns a finished ranking into one HTML page with a section per category. Each row becomes a list
 * of ready HTML cells, html_table joins them with the shared columns, and html_document wraps the
 * sections. Nothing is ranked or sorted here: rows, teams and states are taken in the order the
 * caller passes them.
 */
#include "companion/result_page.h"

#include "companion/html_page.h"
#include "companion/text_forms.h"

namespace mv {

// The order here must match that of result_cells, since cells and headings are paired by position.
// The static table outlives the call, so returning a reference is sound.
const std::vector<HtmlColumn>& result_columns() {
    static const std::vector<HtmlColumn> columns = {
        {"Platz", "Pl.", true, false},      {"Name", nullptr, false, false},
        {"Verein", nullptr, false, true},   {"Schwimmen", "Schw.", true, false},
        {"Schießen", "Schi.", true, false}, {"Fechten", "Fe.", true, false},
        {"Reiten", "Rei.", true, false},    {"Laufen", "Lauf.", true, false},
        {"Gesamt", "Ges.", true, false},
    };
    return columns;
}

// The participant's texts are converted to UTF-8 before escaping, because the escaped form goes
// straight into the page.
std::vector<std::string> result_cells(const RankedParticipant& row) {
    const Participant& p = *row.participant;
    const ListPoints& points = row.points;
    return {
        std::to_string(row.place) + ".",
        name_cell(utf8_of_field(p.name), utf8_of_field(p.first_name), utf8_of_field(p.club)),
        html_escaped(utf8_of_field(p.club)),
        std::to_string(points.swimming),
        std::to_string(points.shooting),
        std::to_string(points.fencing),
        std::to_string(points.riding),
        std::to_string(points.running),
        std::to_string(points.total),
    };
}

std::string results_html(const Competition& c, const Ranking& ranking,
                         const std::vector<CategoryTeams>& teams, const std::vector<CategoryState>& states) {
    std::vector<HtmlSection> sections;
    for (Category category = CATEGORY_MINI; category < CATEGORY_COUNT; ++category) {
        const std::vector<RankedParticipant> list = rows_of(ranking, category);
        // An empty category drops out whole, including its state line and team ranking.
        if (list.empty()) continue;
        std::vector<std::vector<std::string>> cells;
        for (const RankedParticipant& row : list) cells.push_back(result_cells(row));
        const std::string count = std::to_string(list.size()) + " Teilnehmer";
        std::string body;
        for (const CategoryState& state : states) {
            if (state.category == category) body += state_line_html(state);
        }
        body += html_table(result_columns(), cells, true);
        for (const CategoryTeams& category_teams : teams) {
            if (category_teams.category != category) continue;
            body += team_section_html(category_teams);
        }
        sections.push_back({category_name(category), count, body});
    }
    // Without states no state line was written, so its style is left out too.
    return html_document(c, "Ergebnisliste", sections, "Noch kein Teilnehmer hat eine Kategorie.",
                         states.empty() ? "" : state_line_style());
}

}  // namespace mv
