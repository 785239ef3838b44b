#include "output/result_list.h"

#include <cstdint>

#include "competition/competition_state.h"
#include "competition/participant.h"
#include "competition/time_value.h"
#include "output/choosers.h"
#include "output/empty_list.h"
#include "output/output_channel.h"
#include "platform/code_page.h"
#include "scoring/ordering.h"
#include "scoring/points.h"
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
    std::int16_t (*points)(const Participant&);
    const char* lead;
    const char* tail;
};

// In the order of the list's columns, which is not the Discipline order.
const PointsColumn points_columns[] = {
    {DISCIPLINE_SWIMMING, swim_points, "", " │ "_cp},
    {DISCIPLINE_SHOOTING, shooting_points, "  ", " │ "_cp},
    {DISCIPLINE_FENCING, fencing_points, " ", " │ "_cp},
    {DISCIPLINE_RIDING, riding_points_of, "", " │ "_cp},
    {DISCIPLINE_RUNNING, run_points, "", " "},
};

void write_list_head(Category category) {
    output_format("  Ergebnisliste                                               Datum %s\n",
                  competition.date);
    output_format("\n  Kategorie : %s, %2d Teilnehmer", category_labels[category],
                  competition.category_counts[category]);
    const int fencers = competition.rating_basis.fencers[category];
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
void write_participant(int place, const Participant& p) {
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

    if (p.horse[0] != '\0') {
        output_format("         Pferd: %-8s     \xB3  \xB3    ", p.horse);
    } else {
        output_text("                             │  │    "_cp);
    }
    for (const PointsColumn& column : points_columns) {
        output_text(column.lead);
        if (competition.discipline_off[column.discipline] != 0) {
            output_text("----");
        } else {
            output_format("%4d", int{column.points(p)});
        }
        output_text(column.tail);
    }
    output_format("\xBA%5d\n", int{total_points(p)});
    output_text(PARTICIPANT_RULE);
}

}  // namespace

int write_result_list(Category category) {
    show_heading("\n   Ergebnisliste\n\n\n\n");
    if (competition.category_counts[category] <= 0) return report_nobody(NOBODY_NOTICE);
    if (open_output() != 0) return -1;
    write_list_head(category);
    int place = 0;
    for (int i = 0; i < table_count(); ++i) {
        const Participant& p = participant(i);
        if (category_of(p) != category) continue;
        keep_lines(3);
        write_participant(++place, p);
    }
    return close_output();
}

int result_list_action() {
    const int category = choose_category(LIST_TITLE);
    if (category < 0) return -1;
    int mini_part = 0;
    if (category == CATEGORY_MINI) {
        mini_part = choose_mini_part();
        if (mini_part < 0) return -1;
        exclude_mini_part(mini_part);
    }
    int result = -1;
    if (choose_disciplines(LIST_TITLE) == 0) {
        // Those left out belong to no category now, so the counts and the list leave them out.
        recount_categories();
        sort_participants();
        result = write_result_list(static_cast<Category>(category));
    }
    if (mini_part != 0) {
        include_mini_part();
        recount_categories();
    }
    return result;
}

}  // namespace mv
