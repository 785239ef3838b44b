#include "app/main_menu.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "competition/competition_state.h"
#include "competition/defaults.h"
#include "datafile/journal.h"
#include "datafile/rescue_file.h"
#include "datafile/rescue_record.h"
#include "entry/participant_entry.h"
#include "entry/rating_basis_entry.h"
#include "entry/results_entry.h"
#include "filemenu/file_menu.h"
#include "filemenu/inbox_keeping.h"
#include "filemenu/journal_keeping.h"
#include "output/output_menu.h"
#include "platform/code_page.h"
#include "platform/file_io.h"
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

constexpr int INBOX_NOTICE_ROW = 19;
constexpr int JOURNAL_PROBLEM_ROW = 20;
constexpr int MOST_NAMED_RESCUES = 3;
constexpr int HINT_WIDTH = SCREEN_COLS - 2;
const char LOAD_HINT[] = "laden mit Dateiverwaltung, Laden der Daten";

// A rescued file as the title screen names it: its name alone in the current directory, else
// its path in the program's own form, shortened at the front to fit width.
std::string shown_path(const std::string& path, std::size_t width, bool& elsewhere) {
    const std::size_t slash = path.rfind('/');
    const std::string name = path.substr(slash + 1);
    std::string shown;
    elsewhere = absolute_path_of(name.c_str()) != path;
    if (!elsewhere) {
        shown = name;
    } else if (!drive_form_of(path, shown)) {
        shown = cp437_of_utf8(path, '?');
    }
    if (shown.size() > width) shown = "..." + shown.substr(shown.size() - (width - 3));
    return shown;
}

// The rescue files and journals of earlier runs, named until each is loaded, saved over or gone,
// and a line when this run's journal cannot be written.
// The recorded rescue files and journals to name: not this run's journal nor one another program
// that runs keeps; those of the working directory first, and each group newest first.
std::vector<std::string> rescues_to_name() {
    std::vector<std::string> paths = recorded_rescues();
    std::erase(paths, journal_path());
    std::erase_if(paths, [](const std::string& path) {
        int holder = 0;
        return kept_by_other_program(path, holder);
    });
    std::reverse(paths.begin(), paths.end());
    std::stable_partition(paths.begin(), paths.end(), [](const std::string& path) {
        return absolute_path_of(path.substr(path.rfind('/') + 1).c_str()) == path;
    });
    return paths;
}

void show_rescue_hints() {
    const std::string problem = journal_problem();
    if (!problem.empty()) write_at(JOURNAL_PROBLEM_ROW, 2, problem.substr(0, HINT_WIDTH).c_str());
    const std::vector<std::string> paths = rescues_to_name();
    if (paths.empty()) return;
    const std::string intro = "Gerettete Daten in ";
    bool elsewhere = false;
    if (paths.size() == 1) {
        const std::string shown = shown_path(paths[0], HINT_WIDTH, elsewhere);
        const std::string whole = intro + shown + ": " + LOAD_HINT;
        if (!elsewhere && whole.size() <= HINT_WIDTH) {
            write_at(RESCUE_HINT_ROW, 2, whole.c_str());
            return;
        }
        // A long path whole on a row of its own.
        int row = RESCUE_HINT_ROW;
        if (intro.size() + shown.size() <= HINT_WIDTH) {
            write_at(row++, 2, (intro + shown).c_str());
        } else {
            write_at(row++, 2, "Gerettete Daten in");
            write_at(row++, 2, shown.c_str());
        }
        write_at(row, 2,
                 elsewhere ? "laden mit Dateiverwaltung, Arbeitsverzeichnis wechseln, Laden der Daten"
                           : LOAD_HINT);
        return;
    }
    int row = RESCUE_HINT_ROW;
    bool any_elsewhere = false;
    for (auto it = paths.begin(); it != paths.end() && row < RESCUE_HINT_ROW + MOST_NAMED_RESCUES; ++it) {
        const std::string line = intro + shown_path(*it, HINT_WIDTH - intro.size(), elsewhere);
        any_elsewhere = any_elsewhere || elsewhere;
        write_at(row++, 2, line.c_str());
    }
    std::string last = LOAD_HINT;
    if (any_elsewhere) last = "laden mit Dateiverwaltung, Arbeitsverzeichnis wechseln, Laden der Daten";
    if (paths.size() > MOST_NAMED_RESCUES)
        last = "und " + std::to_string(paths.size() - MOST_NAMED_RESCUES) + " weitere; " + LOAD_HINT;
    write_at(row, 2, last.c_str());
}

// What came from the stations, told at once while the title screen is shown.
void show_inbox_notice() {
    const std::string notice = inbox_notice();
    if (notice.empty()) return;
    int row = 0;
    int col = 0;
    get_cursor(row, col);
    std::string line = notice.substr(0, HINT_WIDTH);
    line.resize(HINT_WIDTH, ' ');
    write_at(INBOX_NOTICE_ROW, 2, line.c_str());
    set_cursor(row, col);
}

void show_title_screen() {
    show_heading("\n  Malvetrin");
    console_print("%24sVersion %3.2lf", "", PROGRAM_VERSION);
    console_print("\n\n  Datei : %s", competition.data_file_name);
    show_rescue_hints();
    show_inbox_notice();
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
    main_menu();
}

void main_menu() {
    int highlighted = 0;
    for (;;) {
        show_title_screen();
        set_inbox_news_shower(show_inbox_notice);
        int choice = menu_select(6, 10, 2, ITEM_WIDTH, ITEM_COUNT, highlighted, menu_slots());
        set_inbox_news_shower(nullptr);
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
    // A competition without a file: the stations' results of the old one no longer come in.
    stop_inbox();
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
    if (!needs_rescue()) return finish_journal();
    std::string path;
    int directory_error = 0;
    if (write_rescue_file(path, directory_error, journal_kept_for()) != 0) {
        return "malvetrin: die Daten konnten nicht gerettet werden (" +
               utf8_of_cp437(file_error_text(directory_error)) + ").\n" + finish_journal();
    }
    // The rescue file holds everything the journal does, and more.
    drop_journal();
    std::string said;
    if (directory_error != 0) {
        said = "malvetrin: das Arbeitsverzeichnis nimmt keine Datei an (" +
               utf8_of_cp437(file_error_text(directory_error)) + ").\n";
    }
    return said + "malvetrin: die Daten sind in " + path + " gerettet.\n";
}

std::string rescue_file_to_write() { return needs_rescue() ? next_rescue_file_name() : std::string(); }

}  // namespace mv
