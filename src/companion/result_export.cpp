/*
 * Builds the CSV text in memory: the mark, the header, then each ranked row, all joined by
 * add_row. That function writes cells as they stand, so quoting has to happen before: names and
 * clubs go through csv_text_field, the category name through csv_field, and numbers and times go
 * in directly.
 */
#include "companion/result_export.h"

#include "companion/text_forms.h"

namespace mv {

namespace {

constexpr char SEPARATOR = ';';
constexpr const char* LINE_END = "\r\n";
constexpr const char* BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// The order must match the cells that results_csv puts together; a column added here needs its
// cell at the same position there. No title contains the separator or a quote, so they are written
// unquoted.
constexpr const char* header_cells[] = {
    "Kategorie",       "Platz",         "Name",           "Vorname",          "Geschlecht",
    "Jahrgang",        "Verein",        "Schwimmen Zeit", "Schwimmen Punkte", "Schießen Ringe",
    "Schießen Punkte", "Fechten Siege", "Fechten Punkte", "Reiten Zeit",      "Reiten Punkte",
    "Laufen Zeit",     "Laufen Punkte", "Gesamt",
};

// An empty cell still gets its separator and so keeps its column: the cells A, empty, B give
// "A;;B".
void add_row(std::string& out, const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += SEPARATOR;
        out += cells[i];
    }
    out += LINE_END;
}

}  // namespace

std::string results_csv(const Ranking& ranking) {
    std::string out = BYTE_ORDER_MARK;
    add_row(out, std::vector<std::string>(std::begin(header_cells), std::end(header_cells)));
    for (const RankedParticipant& row : ranking.rows) {
        const Participant& p = *row.participant;
        const ListPoints& points = row.points;
        // A value other than the two letters becomes a zero character, which marks the cell to be
        // left empty below.
        const char sex = p.sex == 'W' || p.sex == 'M' ? p.sex : '\0';
        auto text = [](const std::string& value) { return csv_text_field(value, SEPARATOR); };
        // A place of 0 or less gives an empty cell, while points, rings and wins of 0 are written
        // as "0".
        add_row(out, {
                         csv_field(category_name(row.category), SEPARATOR),
                         row.place > 0 ? std::to_string(row.place) : "",
                         text(utf8_of_field(p.name)),
                         text(utf8_of_field(p.first_name)),
                         sex != '\0' ? std::string(1, sex) : "",
                         std::to_string(p.birth_year),
                         text(utf8_of_field(p.club)),
                         time_or_empty(p.swim_time),
                         std::to_string(points.swimming),
                         std::to_string(p.shooting_rings),
                         std::to_string(points.shooting),
                         std::to_string(p.fencing_wins),
                         std::to_string(points.fencing),
                         time_or_empty(p.ride_time),
                         std::to_string(points.riding),
                         time_or_empty(p.run_time),
                         std::to_string(points.running),
                         std::to_string(points.total),
                     });
    }
    return out;
}

}  // namespace mv
