/*
 * Loops over a menu of list actions, each of which writes its list to the spool file, and hands
 * that file to the viewer or the printer when the action returned 0. The output_items table ties a
 * menu position to its action and to the item highlighted afterwards. The device chosen here
 * decides only the delivery, not how a list is written.
 */
#include "output/output_menu.h"

#include <iterator>
#include <vector>

#include "competition/category.h"
#include "competition/competition_state.h"
#include "output/fencing_list.h"
#include "output/result_list.h"
#include "output/riding_list.h"
#include "output/start_lists.h"
#include "output/statistics.h"
#include "platform/code_page.h"
#include "screen/heading.h"
#include "screen/menu.h"
#include "screen/printer.h"
#include "screen/screen.h"
#include "screen/text_viewer.h"

namespace mv {

OutputDevice output_device = OUTPUT_SCREEN;

namespace {

constexpr int ITEM_WIDTH = 40;
// These two are positions in output_items. Their rows have no action, so output_menu must handle
// both before it calls one; moving a row means changing the number here.
constexpr int ITEM_BACK = 7;
constexpr int ITEM_DEVICE = 8;

// One item of the output menu: its text, its list (none for the back and device items) and
// the item highlighted when the menu comes back.
struct OutputItem {
    const char* text;
    int (*action)();
    int next;
};

const OutputItem output_items[] = {
    {" Statistik     ", statistics_action, 1},
    {" Schwimmliste  ", swimming_list_action, 2},
    {" Schießliste   "_cp, shooting_list_action, 3},
    {" Fechtliste    ", fencing_list_action, 4},
    {" Reitliste     ", riding_list_action, 5},
    {" Läuferliste   "_cp, running_list_action, 6},
    {" Ergebnisliste ", result_list_action, 6},
    {"  Z U R Ü C K  "_cp, nullptr, 0},
    {" Ausgabegerät  "_cp, nullptr, 0},
};
constexpr int ITEM_COUNT = static_cast<int>(std::size(output_items));

const char* menu_slots() {
    // Built on the first call and kept for the run, so the returned pointer stays valid.
    static const std::vector<char> slots = menu_items_of(output_items, ITEM_WIDTH);
    return slots.data();
}

void show_menu_screen() {
    show_heading("\n    Ausgabe der Listen ");
    write_at(20, 30, output_device == OUTPUT_SCREEN ? "Bildschirm         " : "Drucken            ");
    write_at(23, 0, "Zur Ausgabe wird die Datei 'DRUCKEN' ins Arbeitsverzeichnis geschrieben");
}

}  // namespace

int output_menu() {
    output_device = OUTPUT_SCREEN;
    int highlighted = 0;
    for (;;) {
        show_menu_screen();
        const int choice = menu_select(4, 10, 2, ITEM_WIDTH, ITEM_COUNT, highlighted, menu_slots());
        if (choice < 0) return 0;
        // The list actions read category_counts, so the counts are renewed before one runs.
        recount_categories(competition);
        if (choice == ITEM_BACK) return 0;
        if (choice == ITEM_DEVICE) {
            // The highlight stays where it was before the device item was chosen.
            output_device = output_device == OUTPUT_SCREEN ? OUTPUT_PRINTER : OUTPUT_SCREEN;
            continue;
        }
        const OutputItem& item = output_items[choice];
        // A cancelled, empty or failed list is not delivered, yet the highlight still moves on.
        if (item.action() == 0) deliver_output(output_device);
        highlighted = item.next;
    }
}

void deliver_output(OutputDevice device) {
    if (device == OUTPUT_PRINTER) {
        print_spool_file(competition.spool_file_name);
    } else {
        view_text_file(competition.spool_file_name);
    }
}

}  // namespace mv
