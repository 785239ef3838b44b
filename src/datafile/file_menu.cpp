#include "datafile/file_menu.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "competition/competition_state.h"
#include "competition/heading.h"
#include "datafile/load_save.h"
#include "datafile/working_directory.h"
#include "screen/code_page.h"
#include "screen/keyboard.h"
#include "screen/menu.h"
#include "screen/os_services.h"
#include "screen/screen.h"

namespace mv {
namespace {

constexpr int ITEM_WIDTH = 40;
constexpr int ITEM_COUNT = 6;

enum Item : int {
    ITEM_LOAD = 0,
    ITEM_SAVE = 1,
    ITEM_LISTING = 2,
    ITEM_DIRECTORY = 3,
    ITEM_BACK = 4,
    ITEM_SHELL = 5,
};

// The menu's slots: text padded with blanks, the rest of each slot zero.
const char* menu_items() {
    static char items[ITEM_COUNT * ITEM_WIDTH]{};
    static const char* const texts[ITEM_COUNT] = {
        " Laden der Daten             ",    " Speichern der Daten         ",
        " Übersicht über alle Dateien "_cp, " Arbeitsverzeichnis wechseln ",
        " Zurück                      "_cp, " Ins DOS gehen (für Notfälle)"_cp,
    };
    if (items[0] == '\0') {
        for (int i = 0; i < ITEM_COUNT; ++i) {
            std::strncpy(items + i * ITEM_WIDTH, texts[i], ITEM_WIDTH - 1);
        }
    }
    return items;
}

// A code page 437 text as the UTF-8 the user's terminal shows.
std::string utf8_of(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        const auto code = static_cast<unsigned char>(*p);
        const char32_t ch = code < 128 ? code : cp437_glyphs[code];
        if (ch < 0x80) {
            out += static_cast<char>(ch);
        } else if (ch < 0x800) {
            out += static_cast<char>(0xC0 | (ch >> 6));
            out += static_cast<char>(0x80 | (ch & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (ch >> 12));
            out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (ch & 0x3F));
        }
    }
    return out;
}

// The working directory page by page in the user's terminal: ls through the user's pager
// (less when none is set, more when less is missing). The command line is fixed; the
// directory is the process's own, so no typed text reaches the shell.
void show_directory_listing() {
    clear_screen();
    run_command({"/bin/sh", "-c",
                 "pager=${PAGER:-less}; command -v \"${pager%% *}\" >/dev/null 2>&1 || pager=more; "
                 "ls -l --color=never | $pager"});
    read_key_flush();
}

// An interactive shell, the user's login shell ($SHELL, else /bin/sh), until he types exit.
// The notice stands on the program's screen and, since the shell runs on the terminal's
// normal screen, is printed there once more before the shell starts.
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
        text += utf8_of(line);
    }
    const char* shell = std::getenv("SHELL");
    if (shell == nullptr || shell[0] == '\0') shell = "/bin/sh";
    // The notice and the shell's name travel as arguments, never as part of the command line.
    run_command({"/bin/sh", "-c", "printf '%s' \"$1\"; exec \"$0\"", shell, text});
}

}  // namespace

void file_menu() {
    int highlighted = competition.participant_count > 0 ? ITEM_SAVE : ITEM_LOAD;
    for (;;) {
        show_heading("\n  Dateiverwaltung");
        console_print("\n\n  Datei : %s", competition.data_file_name);
        const int choice = menu_select(8, 10, 2, ITEM_WIDTH, ITEM_COUNT, highlighted, menu_items());
        switch (choice) {
            case ITEM_LOAD:
                load_data();
                return;
            case ITEM_SAVE:
                save_data();
                highlighted = ITEM_BACK;
                break;
            case ITEM_LISTING:
                show_directory_listing();
                highlighted = ITEM_BACK;
                break;
            case ITEM_DIRECTORY:
                change_working_directory();
                highlighted = ITEM_LISTING;
                break;
            case ITEM_SHELL:
                start_shell();
                highlighted = ITEM_LISTING;
                break;
            default:  // Esc or " Zurück "
                return;
        }
    }
}

}  // namespace mv
