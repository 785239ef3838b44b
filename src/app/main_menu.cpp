#include "app/main_menu.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "competition/competition_state.h"
#include "competition/defaults.h"
#include "datafile/rescue_file.h"
#include "entry/participant_entry.h"
#include "entry/rating_basis_entry.h"
#include "entry/results_entry.h"
#include "filemenu/file_menu.h"
#include "output/output_menu.h"
#include "platform/code_page.h"
#include "platform/os_services.h"
#include "screen/heading.h"
#include "screen/keyboard.h"
#include "screen/menu.h"
#include "screen/screen.h"

namespace mv {
namespace {

constexpr int ITEM_WIDTH = 40;
constexpr int RESCUE_HINT_ROW = 21;
constexpr int ITEM_END = 5;

// One item of the main menu: its text, the screen it runs (false only when the user ended the
// program) and the item highlighted when that screen returns.
struct MainItem {
    const char* text;
    bool (*run)();
    int next;
};

// A screen that always comes back to the main menu.
template <auto screen>
bool back_to_menu() {
    screen();
    return true;
}

bool end_unless_confirmed() { return !confirm_end(); }

constexpr MainItem main_items[] = {
    {" Dateiverwaltung (Laden/Speichern) ", back_to_menu<file_menu>, 1},
    {" Eingabe der Bewertungsgrundlage   ", back_to_menu<rating_basis_entry>, 2},
    {" Eingabe der Teilnehmer            ", back_to_menu<participant_entry>, 3},
    {" Eingabe der Ergebnisse            ", back_to_menu<results_entry>, 0},
    {" Ausgabe                           ", back_to_menu<output_menu>, 0},
    {"            E N D E                ", end_unless_confirmed, 0},
    {" Löschen der Ergebnisse            "_cp, back_to_menu<delete_results>, 6},
};
constexpr int ITEM_COUNT = static_cast<int>(std::size(main_items));
static_assert(main_items[ITEM_END].next == 0);

// The items as menu_select wants them: slots of 40 bytes, the rest of each slot zero.
const char* menu_slots() {
    static const std::vector<char> slots = menu_items_of(main_items, ITEM_WIDTH);
    return slots.data();
}

// The rescue file found at start, named on the title screen until a file is loaded or saved.
std::string rescue_hint;

void show_title_screen() {
    show_heading("\n  Malvetrin");
    console_print("%24sVersion %3.2lf", "", PROGRAM_VERSION);
    console_print("\n\n  Datei : %s", competition.data_file_name);
    if (!rescue_hint.empty() && competition.data_file_name[0] == '\0') {
        set_cursor(RESCUE_HINT_ROW, 2);
        console_print("Gerettete Daten in %s: laden mit Dateiverwaltung, Laden der Daten",
                      rescue_hint.c_str());
    }
}

// A line of the end question's frame: left corner or edge, 60 times fill, right one.
void write_frame_line(const char* left, const char* fill, const char* right) {
    write_text_attr(left, attr_blink);
    for (int i = 0; i < 60; ++i) write_text_attr(fill, attr_blink);
    write_text_attr(right, attr_blink);
    write_text("\n");
}

}  // namespace

void run_program() {
    // An unreadable start directory leaves it empty; the return to it at the end then does nothing.
    get_cwd(competition.start_directory, Competition::START_DIRECTORY_LENGTH + 1);
    std::memcpy(competition.working_directory, competition.start_directory,
                sizeof competition.working_directory);
    set_defaults();
    rescue_hint = find_rescue_file();
    main_menu();
}

void main_menu() {
    int highlighted = 0;
    for (;;) {
        show_title_screen();
        int choice = menu_select(6, 10, 2, ITEM_WIDTH, ITEM_COUNT, highlighted, menu_slots());
        if (choice < 0) {
            highlighted = ITEM_END;
            continue;
        }
        clear_screen();
        const MainItem& item = main_items[choice];
        if (!item.run()) return;
        highlighted = item.next;
    }
}

bool confirm_end() {
    show_heading("\n    BEENDEN des Programms\n\n\n");
    write_frame_line("╔"_cp, "═"_cp, "╗"_cp);
    write_text_attr("║"_cp, attr_blink);
    write_text("  Wirklich beenden, sind den die Daten schon gespeichert ?  ");
    write_text_attr("║"_cp, attr_blink);
    write_text("\n");
    write_frame_line("╚"_cp, "═"_cp, "╝"_cp);
    write_text("\n\n         Zum Beenden die Taste 'E' betätigen : "_cp);

    KeyCode key = read_key();
    if (key != 'E' && key != 'e') return false;
    // Nothing is saved; a failing return to the start directory does not keep the program alive.
    char drive = competition.start_directory[0];
    if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 'a' + 'A');
    if (drive >= 'A' && drive <= 'Z') select_drive(drive - 'A' + 1);
    change_dir(competition.start_directory);
    return true;
}

void delete_results() {
    show_heading("\n    Löschen der Ergebnisse "_cp);
    write_text_attr("\n\n Wollen sie die Ergebnisse wirklich löschen ?"_cp, attr_blink);
    write_text("\n (Die Namen der Teilnehmer bleiben erhalten)");
    write_text("\n\n\n\nZum Löschen geben Sie bitte <L> ein : "_cp);
    if (read_key() != 'L') return;

    competition.data_file_name[0] = '\0';
    for (int i = 0; i < table_count(); ++i) {
        Participant& p = participant(i);
        // The best time takes the larger of the two values.
        if (p.run_time > p.best_run_time) p.best_run_time = static_cast<std::int32_t>(p.run_time);
        p.run_time = 0;
        p.swim_time = 0;
        p.ride_time = 0;
        p.shooting_rings = 0;
        p.fencing_wins = 0;
        p.riding_points = 0;
    }
    set_defaults();
}

std::string rescue_competition() {
    if (!needs_rescue()) return "";
    char name[RESCUE_NAME_SIZE];
    if (write_rescue_file(name) != 0) return "malvetrin: die Daten konnten nicht gerettet werden.\n";
    return std::string("malvetrin: die Daten sind in ") + name + " gerettet.\n";
}

}  // namespace mv
