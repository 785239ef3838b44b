#include "entry/rating_basis_entry.h"

#include "competition/category.h"
#include "competition/competition_state.h"
#include "fields/field_format.h"
#include "fields/table_editor.h"
#include "platform/code_page.h"
#include "screen/heading.h"
#include "screen/screen.h"

namespace mv {

namespace {

// No "%j": every field is a column of one of the nine arrays, row i being category i.
constexpr const char* TABLE_FORMAT = "%6z %3d   %6z %3d  %5d  %4d   %4d    %3d   %5d";
constexpr int FIRST_ROW = 8;

void draw_frame() {
    show_heading("\n    Eingabe der Bewertungsgrundlage\n\n");
    write_text("\n\n     Gruppe      Schwimmen    Laufen       Schießen     Fechten\n"_cp);
    write_text("                 Zeit  Punkte Zeit  Punkte Ringe Punkte Teilnehmer    Grundzahl\n");
    write_text("                                                                Gefechte\n");
}

// A fencers value of 0 stands for the category's size; the table shows that size instead.
void show_category_sizes_as_fencers() {
    RatingBasis& basis = competition.rating_basis;
    for (int c = 0; c < CATEGORY_COUNT; ++c) {
        if (basis.fencers[c] == 0) basis.fencers[c] = competition.category_counts[c];
    }
}

// A number equal to the category's size goes on following it; any other stays fixed.
void store_category_sizes_as_zero() {
    RatingBasis& basis = competition.rating_basis;
    for (int c = 0; c < CATEGORY_COUNT; ++c) {
        if (basis.fencers[c] == competition.category_counts[c]) basis.fencers[c] = 0;
    }
}

}  // namespace

void rating_basis_entry() {
    draw_frame();
    recount_categories(competition);
    show_category_sizes_as_fencers();
    for (int c = 0; c < CATEGORY_COUNT; ++c) write_at(FIRST_ROW + c, 0, category_labels[c]);

    set_edit_region(FIRST_ROW, 17, 20, 79, -1, -34);
    RatingBasis& b = competition.rating_basis;
    edit_table(CATEGORY_COUNT, TABLE_FORMAT,
               {b.swim_reference, b.swim_points_per_half_second, b.run_reference, b.run_points_per_second,
                b.shooting_reference_rings, b.shooting_points_per_ring, b.fencers, b.bouts_per_pairing,
                b.fencing_base_number});
    store_category_sizes_as_zero();
}

}  // namespace mv
