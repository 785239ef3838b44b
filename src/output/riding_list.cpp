#include "output/riding_list.h"

#include <cstdio>

#include "competition/competition_state.h"
#include "fields/field_format.h"
#include "fields/table_editor.h"
#include "output/choosers.h"
#include "output/empty_list.h"
#include "output/output_channel.h"
#include "output/start_lists.h"
#include "platform/code_page.h"
#include "screen/heading.h"
#include "screen/screen.h"

namespace mv {

namespace {

// Sign position and two digits; what is not 1 to 9 becomes 9.
constexpr int JUMP_COUNT_WIDTH = 3;
// The jump names are typed beside their labels, one row per jump from row 6 on.
constexpr int FIRST_JUMP_ROW = 6;
constexpr int JUMP_NAME_COL = 20;

constexpr const char* COLUMN_HEADER =
    "Name             Pferd    Sprung                             Zeit Fehler Gesamt\n";

// The number of scored jumps and their names, asked on the question screen.
void ask_jumps() {
    write_text("\n\nAnzahl der Sprungwertungen : ");
    edit_field('i', JUMP_COUNT_WIDTH, &competition.riding_jump_count);
    if (competition.riding_jump_count <= 0 || competition.riding_jump_count > RIDING_JUMP_SLOTS) {
        competition.riding_jump_count = RIDING_JUMP_SLOTS;
    }
    write_text("\n\nBezeichnung der Sprünge :"_cp);
    for (int i = 1; i <= competition.riding_jump_count; ++i) {
        char label[24];
        std::snprintf(label, sizeof label, "  %2d. Sprung :", i);
        write_at(FIRST_JUMP_ROW - 1 + i, 0, label);
    }
    set_edit_region(FIRST_JUMP_ROW, JUMP_NAME_COL, 20, 79, -1, -1);  // no record counter
    edit_table(competition.riding_jump_count, "%j%3s",
               {static_cast<int>(sizeof competition.riding_jump_labels[0]), competition.riding_jump_labels});
}

}  // namespace

int riding_list_action() {
    const int chosen = choose_category("Reitliste");
    if (chosen < 0) return -1;
    const auto category = static_cast<Category>(chosen);
    show_heading("\n    Reitliste ");
    if (competition.category_counts[category] <= 0) return report_nobody(NOBODY_NOTICE_LOW);
    ask_jumps();
    show_heading("\n    Reitliste \n\n\n\n");
    if (open_output() != 0) return -1;
    write_riding_list(category);
    return close_output();
}

void write_riding_list(Category category) {
    output_format(" Reitliste f\x81r %s\n", category_labels[category]);
    output_text("================================\n\n");
    set_page_header(COLUMN_HEADER);
    const int jumps = competition.riding_jump_count;
    for (int i = 0; i < jumps; ++i) output_format(" %-3s", competition.riding_jump_labels[i]);
    output_text("\n");
    const int count = table_count();
    for (int i = 0; i < count; ++i) {
        const Participant& p = participant(i);
        if (category_of(p) != category) continue;
        // The precisions cut the names for the sheet; the record keeps them whole.
        output_format("%-10.10s %5.5s %-8s", p.name, p.first_name, p.horse);
        for (int slot = 0; slot < RIDING_JUMP_SLOTS; ++slot) output_text(slot < jumps ? " ..." : "    ");
        output_text(" ..... .... =.....\n");
    }
}

}  // namespace mv
