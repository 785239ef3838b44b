/*
 * Turns the points scored before the run into staggered start times, so that the finishing order
 * of the run decides the competition. handicap_starts ranks the participants, groups them by
 * category and works out each delay, and the text, CSV and HTML writers only format its result.
 * The possible flag ties them together: where it is false the delays stay 0 and mean nothing, so
 * each writer checks it before it prints times.
 */
#include "companion/handicap_start.h"

#include <algorithm>

#include "companion/html_page.h"
#include "companion/text_forms.h"
#include "competition/competition_state.h"
#include "scoring/points.h"
#include "scoring/ranking.h"

namespace mv {

namespace {

// Leaves out the run because its points are what the staggered start replaces; the sum is used for
// the order as well as for the delays.
int points_before_run(const Competition& c, const Participant& p) {
    return swim_points(c, p) + fencing_points(c, p) + shooting_points(c, p) + riding_points_of(c, p);
}

constexpr const char* CSV_LINE_END = "\r\n";

}  // namespace

// Needs points_per_second above 0, since it is the divisor. A deficit of 10 at 4 per second gives
// (20 + 4) / 8 = 3, so 2.5 rounds up, while a deficit of 9 gives 22 / 8 = 2. Widening before the
// subtraction keeps the doubled value from overflowing.
int start_delay(int leader_points, int own_points, int points_per_second) {
    const long long behind = static_cast<long long>(leader_points) - own_points;
    // behind / pps + 1/2, rounded down: (2 * behind + pps) / (2 * pps), behind never negative.
    return static_cast<int>((2 * behind + points_per_second) / (2LL * points_per_second));
}

// Expects seconds of 0 or more. 65 becomes 1:05, and minutes run on past an hour, so 3725 becomes
// 62:05.
std::string start_time_text(int seconds) {
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    return std::to_string(minutes) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

// CATEGORY_NONE as only means all categories. The entries keep the participant pointers of the
// ranking, so the participants must stay in place while the result is in use.
std::vector<HandicapStart> handicap_starts(Competition& c, Category only) {
    const Ranking ranking = rank_participants(c, RankingOptions{});
    std::vector<HandicapStart> starts;
    for (Category category = CATEGORY_MINI; category < CATEGORY_COUNT; ++category) {
        if (only != CATEGORY_NONE && category != only) continue;
        const std::vector<RankedParticipant> list = rows_of(ranking, category);
        // An empty category is dropped from the full list but kept when it was asked for by name,
        // so that the caller still gets an entry for it.
        if (list.empty() && only == CATEGORY_NONE) continue;
        HandicapStart start;
        start.category = category;
        start.points_per_second = c.rating_basis.run_points_per_second[category];
        start.possible = start.points_per_second > 0;
        for (const RankedParticipant& row : list) {
            start.starters.push_back({row.participant, points_before_run(c, *row.participant), 0});
        }
        // The result list's order breaks ties: it stays among equal totals.
        std::stable_sort(
            start.starters.begin(), start.starters.end(),
            [](const HandicapStarter& a, const HandicapStarter& b) { return a.points > b.points; });
        // After the sort the first starter has the most points, so no deficit is negative and the
        // leader's own delay is 0. The two conditions guard the division and the call of front().
        if (start.possible && !start.starters.empty()) {
            const int leader = start.starters.front().points;
            for (HandicapStarter& starter : start.starters) {
                starter.seconds = start_delay(leader, starter.points, start.points_per_second);
            }
        }
        starts.push_back(std::move(start));
    }
    return starts;
}

std::string no_handicap_text(const HandicapStart& start) {
    return category_name(start.category) + ": kein Jagdstart, die Bewertungsgrundlage gibt beim Laufen " +
           std::to_string(start.points_per_second) + " Punkte je Sekunde";
}

std::string handicap_text(const Competition& c, const std::vector<HandicapStart>& starts) {
    std::string out = text_list_heading(c, "Jagdstart");
    for (const HandicapStart& start : starts) {
        out += "\n";
        if (!start.possible) {
            out += no_handicap_text(start) + "\n";
            continue;
        }
        out += category_name(start.category) + ", " + std::to_string(start.starters.size()) +
               " Teilnehmer, " + std::to_string(start.points_per_second) + " Punkte je Sekunde\n\n";
        // The widths 14, 14 and 13 are one more than the longest name, first name and club, which
        // leaves a blank between columns.
        out += padded("Start", 7, false) + "  " + padded("Name", 14) + padded("Vorname", 14) +
               padded("Verein", 13) + "Punkte\n";
        for (const HandicapStarter& s : start.starters) {
            const Participant& p = *s.participant;
            out += padded(start_time_text(s.seconds), 7, false) + "  " + padded(utf8_of_field(p.name), 14) +
                   padded(utf8_of_field(p.first_name), 14) + padded(utf8_of_field(p.club), 13) +
                   padded(std::to_string(s.points), 6, false) + "\n";
        }
    }
    return out;
}

std::string handicap_csv(const std::vector<HandicapStart>& starts) {
    constexpr char SEPARATOR = ';';
    std::string out = "\xEF\xBB\xBF";
    out += std::string("Kategorie;Start;Name;Vorname;Verein;Punkte") + CSV_LINE_END;
    for (const HandicapStart& start : starts) {
        // Rows exist only for starters with a valid time, so such a category adds none.
        if (!start.possible) continue;
        for (const HandicapStarter& s : start.starters) {
            const Participant& p = *s.participant;
            out += csv_field(category_name(start.category), SEPARATOR) + SEPARATOR +
                   start_time_text(s.seconds) + SEPARATOR + csv_text_field(utf8_of_field(p.name), SEPARATOR) +
                   SEPARATOR + csv_text_field(utf8_of_field(p.first_name), SEPARATOR) + SEPARATOR +
                   csv_text_field(utf8_of_field(p.club), SEPARATOR) + SEPARATOR + std::to_string(s.points) +
                   CSV_LINE_END;
        }
    }
    return out;
}

std::string handicap_html(const Competition& c, const std::vector<HandicapStart>& starts) {
    static const std::vector<HtmlColumn> columns = {
        {"Start", nullptr, true, false},
        {"Name", nullptr, false, false},
        {"Verein", nullptr, false, false},
        {"Punkte", nullptr, true, false},
    };
    std::vector<HtmlSection> sections;
    for (const HandicapStart& start : starts) {
        if (!start.possible) {
            sections.push_back({category_name(start.category), no_handicap_text(start), ""});
            continue;
        }
        std::vector<std::vector<std::string>> cells;
        for (const HandicapStarter& s : start.starters) {
            const Participant& p = *s.participant;
            // The club is free text, so characters such as & or < are escaped before it becomes a
            // cell.
            cells.push_back({start_time_text(s.seconds),
                             name_cell(utf8_of_field(p.name), utf8_of_field(p.first_name), ""),
                             html_escaped(utf8_of_field(p.club)), std::to_string(s.points)});
        }
        const std::string note = std::to_string(start.starters.size()) + " Teilnehmer, " +
                                 std::to_string(start.points_per_second) + " Punkte je Sekunde beim Laufen";
        sections.push_back({category_name(start.category), note, html_table(columns, cells, false)});
    }
    // Without any participant in a category, sections is empty and the last argument supplies the
    // sentence for that case.
    return html_document(c, "Jagdstart", sections, "Noch kein Teilnehmer hat eine Kategorie.");
}

}  // namespace mv
