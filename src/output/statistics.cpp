/*
 * Prints a sheet in three parts: the participant counts, a fixed explanation of the scoring, and a
 * table of the rating basis. All figures come from the global competition, which is only read
 * here. The three writers return nothing and need the output channel open, so the action opens it
 * before the first text and closes it after the last.
 */
#include "output/statistics.h"

#include "competition/category.h"
#include "competition/competition_state.h"
#include "competition/time_value.h"
#include "output/output_channel.h"
#include "platform/code_page.h"
#include "screen/heading.h"

namespace mv {
namespace {

// The participants overall and of every category that has any; participants without a
// category are counted nowhere.
void write_counts() {
    int total = 0;
    for (const std::int16_t count : competition.category_counts) total += count;
    output_format("Gesamtteilnehmerfeld            : %3d\n", total);
    for (int c = 0; c < CATEGORY_COUNT; ++c) {
        if (competition.category_counts[c] > 0) {
            // The label is padded to 20 characters so that the colon falls under the one of the
            // total line, after 32 characters in both.
            output_format("Anzahl der %20s : %3d\n", category_labels[c], competition.category_counts[c]);
        }
    }
}

// Fixed text, with nothing calculated: a change to the scoring rules has to be repeated here by
// hand. By the fencing lines, 10 participants with 2 bouts per pairing give (10-1) * 2 = 18 bouts,
// and 1000 points stand at 0.7 * 18 = 12.6, rounded down to 12.
void write_explanation() {
    output_text("\n\nBewertungsgrunglage\n");
    output_text("====================\n");
    output_text("\n Schwimmen : Referenzzeit für 1000 Punkte\n"_cp);
    output_text("             Punkte für +/- 0.5 Sekunden\n"_cp);
    output_text("\n Laufen    : Referenzzeit für 1000 Punkte\n"_cp);
    output_text("             Punkte für +/- 1.0 Sekunden\n"_cp);
    output_text("\n Schießen  : Anzahl der Ringe für 1000 Punkte\n"_cp);
    output_text("             Punkte für +/-  1  Ring\n"_cp);
    output_text("\n Reiten    : Punkte extern berechnet, direkt eingegeben\n");
    output_text("\n Fechten   : Gefechtanzahl     = (Teilnehmeranzahl-1) * Anzahl der Gefechte\n");
    output_text("             1000 Punkte       = 0.7 * Gefechtanzahl (abgerundet)\n");
    output_text("             Punkte je Gefecht = +/- Grundzahl / Gefechtanzahl (abgerundet)\n");
}

// The rating basis, one row per category, empty categories included.
void write_rating_table() {
    output_text("\n Gruppe            Schwimmen    Laufen       Schießen     Fechten\n"_cp);
    output_text("                   Zeit  Punkte Zeit  Punkte Ringe Punkte Teilnehmer  Grundzahl\n");
    output_text("                                                                 Gefechte\n");
    const RatingBasis& basis = competition.rating_basis;
    for (int c = 0; c < CATEGORY_COUNT; ++c) {
        char swim[TIME_TEXT_SIZE];
        char run[TIME_TEXT_SIZE];
        format_time(basis.swim_reference[c], swim);
        format_time(basis.run_reference[c], run);
        // Fencers 0 stand for the category's own number of participants.
        const int fencers = basis.fencers[c] != 0 ? basis.fencers[c] : competition.category_counts[c];
        // The pieces of a row add up to 18 + 11 + 13 + 13 + 7 + 14 = 76 columns, matched by eye to
        // the three header lines. The widths are minimums, so a longer value pushes the rest of
        // its row to the right.
        output_format("%-18s", category_labels[c]);
        output_format("%6s %3d ", swim, basis.swim_points_per_half_second[c]);
        output_format("  %6s %3d ", run, basis.run_points_per_second[c]);
        output_format("  %5d  %4d", basis.shooting_reference_rings[c], basis.shooting_points_per_ring[c]);
        output_format("  %5d", fencers);
        output_format("    %3d    %4d\n", basis.bouts_per_pairing[c], basis.fencing_base_number[c]);
    }
}

}  // namespace

int statistics_action() {
    show_heading("\n   Statistik\n\n\n\n");
    if (open_output() != 0) return -1;
    output_text("\nAllgemeine Informationen zum Wettkampf\n");
    output_text("=======================================\n\n");
    write_counts();
    write_explanation();
    write_rating_table();
    // The result of closing is the only outcome reported once the channel is open.
    return close_output();
}

}  // namespace mv
