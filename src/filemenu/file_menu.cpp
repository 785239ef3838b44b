#include "filemenu/file_menu.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "competition/competition_state.h"
#include "filemenu/load_save.h"
#include "filemenu/working_directory.h"
#include "platform/code_page.h"
#include "platform/os_services.h"
#include "screen/heading.h"
#include "screen/keyboard.h"
#include "screen/menu.h"
#include "screen/screen.h"

namespace mv {
namespace {

constexpr int ITEM_WIDTH = 40;
constexpr int ITEM_LOAD = 0;
constexpr int ITEM_SAVE = 1;

constexpr int LISTING_PAGE_ROWS = SCREEN_ROWS - 1;

// Rows a line of the listing takes on the screen, where a long line wraps.
int rows_of(const std::string& line) {
    return line.empty() ? 1 : static_cast<int>((line.size() + SCREEN_COLS - 1) / SCREEN_COLS);
}

// The working directory page by page on the program's own screen, as a paged directory
// listing showed it: the lines of "ls -l", a pause after every screenful, Esc ending the
// listing at once, and the last page left standing until a key. The directory is the process's
// own, so no typed text goes into the command.
void show_directory_listing() {
    clear_screen();
    std::string output;
    if (run_command_quietly({"ls", "-l", "--color=never"}, output) < 0) {
        output = "ls -l konnte nicht gestartet werden\n";
    }
    const std::string text = cp437_of_utf8(output, '?');
    int rows = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (rows + rows_of(line) > LISTING_PAGE_ROWS) {
            write_text("Weiter mit einer beliebigen Taste . . .");
            if (read_key_flush() == KEY_ESC) return;
            clear_screen();
            rows = 0;
        }
        write_text(line.c_str());
        // A line of exactly a screen's width has already moved the cursor to the next row.
        if (line.size() % SCREEN_COLS != 0 || line.empty()) write_text("\n");
        rows += rows_of(line);
    }
    read_key_flush();
}

// An interactive shell, the user's login shell ($SHELL, else /bin/sh), until he types exit.
// The notice stands on the program's screen and, since the shell runs on the terminal's
// normal screen, is printed there once more, on a cleared screen, before the shell starts.
void start_shell() {
    static const char* const notice[] = {
        "\nDas Malvetrin-Programm ist noch nicht beendet,\n",
        "die Daten sind noch erhalten.\n",
        "Wenn man 'exit' eingibt kommt man wieder zurück\n"_cp,
    };
    clear_screen();
    std::string text;
    for (const char* line : notice) {
        write_text(line);
        text += utf8_of_cp437(line);
    }
    const char* shell = std::getenv("SHELL");
    if (shell == nullptr || shell[0] == '\0') shell = "/bin/sh";
    // The notice and the shell's name travel as arguments, never as part of the command line.
    run_command({"/bin/sh", "-c", "printf '\\033[H\\033[2J%s' \"$1\"; exec \"$0\"", shell, text});
}

// One item of the file menu: its text, what it runs and the item highlighted afterwards
// (LEAVE: the menu ends).
constexpr int LEAVE = -1;
struct FileItem {
    const char* text;
    void (*run)();
    int next;
};

const FileItem file_items[] = {
    {" Laden der Daten             ", [] { load_data(); }, LEAVE},
    {" Speichern der Daten         ", [] { save_data(); }, 4},
    {" Übersicht über alle Dateien "_cp, show_directory_listing, 4},
    {" Arbeitsverzeichnis wechseln ", change_working_directory, 2},
    {" Zurück                      "_cp, nullptr, LEAVE},
    {" Ins DOS gehen (für Notfälle)"_cp, start_shell, 2},
};
constexpr int ITEM_COUNT = static_cast<int>(std::size(file_items));

// The menu's slots: text padded with blanks, the rest of each slot zero.
const char* menu_items() {
    static const std::vector<char> items = menu_items_of(file_items, ITEM_WIDTH);
    return items.data();
}

}  // namespace

void file_menu() {
    int highlighted = competition.participant_count > 0 ? ITEM_SAVE : ITEM_LOAD;
    for (;;) {
        show_heading("\n  Dateiverwaltung");
        console_print("\n\n  Datei : %s", competition.data_file_name);
        const int choice = menu_select(8, 10, 2, ITEM_WIDTH, ITEM_COUNT, highlighted, menu_items());
        // Esc and " Zurück " leave the menu, and so does loading.
        if (choice < 0) return;
        const FileItem& item = file_items[choice];
        if (item.run != nullptr) item.run();
        if (item.next == LEAVE) return;
        highlighted = item.next;
    }
}

}  // namespace mv
