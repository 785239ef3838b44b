/*
 * Asks what to rank, ranks it and writes the rows as a paged list through the output channel. Both
 * ways in, the dialogue and the plain category call, fill a RankingOptions and meet in
 * write_result_list(options). There the ranking comes first, then the check for an empty category,
 * then the file, the head and the participants.
 */
#include "output/result_list.h"

#include <cstdint>

#include "competition/competition_state.h"
#include "competition/participant.h"
#include "competition/time_value.h"
#include "output/choosers.h"
#include "output/empty_list.h"
#include "output/output_channel.h"
#include "platform/code_page.h"
#include "scoring/ranking.h"
#include "screen/heading.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace mv {

namespace {

constexpr const char* LIST_TITLE = "Ergebnisliste";

// Repeated under the title line of every page.
const char* const COLUMN_HEADER =
    "   Name          Vorname     │Jg│Schwimmen│Schießen│Fechten│Reiten│Laufen║Summe\n"
    "═════════════════════════════╪══╪═════════╪════════╪═══════╪══════╪══════╬═════\n"_cp;

const char* const PARTICIPANT_RULE =
    "─────────────────────────────┼──┼─────────┼────────┼───────┼──────┼──────╫─────\n"_cp;

// One points column of a participant's second line: the blanks before the four-wide points
// (or "----" when the discipline is switched off) and the text after them.
struct PointsColumn {
    Discipline discipline;
    // A pointer to member, so one loop can fetch each discipline's points from a row.
    int ListPoints::*points;
    // Lead and tail fill the column to its heading's width. Shooting has eight cells: one blank
    // from the swimming tail, two of lead, four of points and one blank before the bar.
    const char* lead;
    const char* tail;
};

// In the order of the list's columns, which is not the Discipline order.
const PointsColumn points_columns[] = {
    {DISCIPLINE_SWIMMING, &ListPoints::swimming, "", " │ "_cp},
    {DISCIPLINE_SHOOTING, &ListPoints::shooting, "  ", " │ "_cp},
    {DISCIPLINE_FENCING, &ListPoints::fencing, " ", " │ "_cp},
    {DISCIPLINE_RIDING, &ListPoints::riding, "", " │ "_cp},
    {DISCIPLINE_RUNNING, &ListPoints::running, "", " "},
};

// The column header goes last because set_page_header also writes it at once, directly above the
// first participant.
void write_list_head(Category category, const Ranking& ranking) {
    output_format("  Ergebnisliste                                               Datum %s\n",
                  competition.date);
    output_format("\n  Kategorie : %s, %2d Teilnehmer", category_labels[category],
                  ranking.category_counts[category]);
    const int fencers = competition.rating_basis.fencers[category];
    // With no fencers recorded the addition is left out, but the line must still be ended.
    if (fencers != 0) {
        output_format(", beim Fechten %2d Teilnehmer\n", fencers);
    } else {
        output_text("\n");
    }
    output_format("\n  %s\n", competition.title);
    output_text("===============================================================================\n");
    set_page_header(COLUMN_HEADER);
}

// Results, then horse and points, then the rule below; a value wider than its field pushes
// the rest of its line to the right.
void write_participant(const RankedParticipant& row) {
    const Participant& p = *row.participant;
    const int place = row.place;
    char swim[12];
    char ride[12];
    char run[12];
    format_time(p.swim_time, swim);
    format_time(p.ride_time, ride);
    format_time(p.run_time, run);
    output_format("%2d.%-13s %-12s\xB3%2d\xB3%8s \xB3    %3d \xB3   %3d ", place, p.name, p.first_name,
                  int{p.birth_year}, swim, int{p.shooting_rings}, int{p.fencing_wins});
    output_format("\xB3%6s", ride);
    output_format("\xB3%6s\xBA\n", run);

    // Both branches fill the 29 cells of the name column, the year column and the first four
    // blanks of the swimming column, so the points line up with or without a horse.
    if (p.horse[0] != '\0') {
        output_format("         Pferd: %-8s     \xB3  \xB3    ", p.horse);
    } else {
        output_text("                             │  │    "_cp);
    }
    for (const PointsColumn& column : points_columns) {
        output_text(column.lead);
        // The dashes follow the switches in competition, not the ranking options; both callers
        // here derive options.counts from the same switches.
        if (competition.discipline_off[column.discipline] != 0) {
            output_text("----");
        } else {
            output_format("%4d", row.points.*column.points);
        }
        output_text(column.tail);
    }
    output_format("\xBA%5d\n", row.points.total);
    output_text(PARTICIPANT_RULE);
}

}  // namespace

int write_result_list(const RankingOptions& options) {
    show_heading("\n   Ergebnisliste\n\n\n\n");
    // Ranking sorts the table before the file name is asked, so the new order remains even after
    // Esc there.
    const Ranking ranking = rank_participants(competition, options);
    const Category category = options.category;
    // Checked before open_output, so an empty category neither asks for a file name nor empties an
    // existing file.
    if (ranking.category_counts[category] <= 0) return report_nobody(NOBODY_NOTICE);
    if (open_output() != 0) return -1;
    write_list_head(category, ranking);
    for (const RankedParticipant& row : ranking.rows) {
        keep_lines(3);
        write_participant(row);
    }
    return close_output();
}

int write_result_list(Category category) {
    RankingOptions options;
    options.category = category;
    for (int d = 0; d < DISCIPLINE_COUNT; ++d) {
        // The switch is stored as "off" and the option as "counts", hence the comparison with 0.
        options.counts[static_cast<std::size_t>(d)] = competition.discipline_off[d] == 0;
    }
    return write_result_list(options);
}

// The questions come before any ranking, so a cancel in one of them leaves the table unsorted by
// this call. Discipline switches changed before Esc are kept all the same.
int result_list_action() {
    const int category = choose_category(LIST_TITLE);
    if (category < 0) return -1;
    int mini_part = 0;
    if (category == CATEGORY_MINI) {
        mini_part = choose_mini_part();
        if (mini_part < 0) return -1;
    }
    if (choose_disciplines(LIST_TITLE) != 0) {
        // Leaving the chooser recounts as taking the Mini part back always has.
        if (mini_part != 0) recount_categories(competition);
        return -1;
    }
    RankingOptions options;
    options.category = static_cast<Category>(category);
    // The chooser's 0, 1 or 2 is taken as the enum value itself, so the two numberings must agree.
    // For other categories it is still 0.
    options.mini_part = static_cast<MiniPart>(mini_part);
    for (int d = 0; d < DISCIPLINE_COUNT; ++d) {
        options.counts[static_cast<std::size_t>(d)] = competition.discipline_off[d] == 0;
    }
    return write_result_list(options);
}

}  // namespace mv
