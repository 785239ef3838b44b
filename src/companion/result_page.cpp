#include "companion/result_page.h"

#include "companion/html_page.h"
#include "companion/text_forms.h"

namespace mv {

std::string full_name(const Participant& participant) {
    const std::string name = utf8_of_field(participant.name);
    const std::string first_name = utf8_of_field(participant.first_name);
    if (first_name.empty()) return name;
    if (name.empty()) return first_name;
    return name + ", " + first_name;
}

std::string results_html(const std::vector<StandingRow>& rows) {
    static const std::vector<HtmlColumn> columns = {
        {"Platz", "Pl.", true},       {"Name", nullptr, false},    {"Verein", nullptr, false},
        {"Schwimmen", "Schw.", true}, {"Schießen", "Schi.", true}, {"Fechten", "Fe.", true},
        {"Reiten", "Rei.", true},     {"Laufen", "Lauf.", true},   {"Gesamt", "Ges.", true},
    };
    std::vector<HtmlSection> sections;
    for (Category category = CATEGORY_MINI; category < CATEGORY_COUNT; ++category) {
        const std::vector<StandingRow> list = rows_of(rows, category);
        if (list.empty()) continue;
        std::vector<std::vector<std::string>> cells;
        for (const StandingRow& row : list) {
            const Participant& p = *row.participant;
            const ListPoints points = list_points(p);
            cells.push_back({
                std::to_string(row.place) + ".",
                full_name(p),
                utf8_of_field(p.club),
                std::to_string(points.swimming),
                std::to_string(points.shooting),
                std::to_string(points.fencing),
                std::to_string(points.riding),
                std::to_string(points.running),
                std::to_string(points.total),
            });
        }
        const std::string count = std::to_string(list.size()) + " Teilnehmer";
        sections.push_back({category_name(category), count, html_table(columns, cells, true)});
    }
    return html_document("Ergebnisliste", sections, "Noch kein Teilnehmer hat eine Kategorie.");
}

}  // namespace mv
