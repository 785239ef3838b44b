#include "filemenu/working_directory.h"

#include <cstring>

#include "competition/competition_state.h"
#include "filemenu/name_prompts.h"
#include "platform/code_page.h"
#include "platform/os_services.h"
#include "screen/heading.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace mv {
namespace {

constexpr int DIRECTORY_LENGTH = Competition::WORKING_DIRECTORY_LENGTH;

// The root of drive C: where no directory can be shown, the directory editor still starts with
// its drive letter, colon and backslash, so a path can be typed from there.
void use_root_if_empty(char* directory) {
    if (directory[0] == '\0') std::strcpy(directory, "C:\\");
}

// The current directory; one that cannot be read (a path too long to show) gives the root.
void read_working_directory() {
    get_cwd(competition.working_directory, DIRECTORY_LENGTH + 1);
    use_root_if_empty(competition.working_directory);
}

int drive_number(char letter) { return letter - 'A' + 1; }

// Asks for the drive and selects it; a letter that cannot be used leaves the drive as it was.
void choose_drive() {
    write_text("Bitte die Bezeichnung für das Laufwerk angeben (A, B, C ...): "_cp);
    console_print("%c", competition.working_directory[0]);
    KeyCode key = read_key();
    if (key >= 'a' && key <= 'z') key = static_cast<KeyCode>(key - 'a' + 'A');
    const bool letter = key >= 'A' && key <= 'Z';
    if (letter) {
        select_drive(drive_number(static_cast<char>(key)));
        console_print("\b%c", key);
    }
    write_text("\n");
    read_working_directory();
    if (letter && competition.working_directory[0] != key) {
        const char letter_text[2] = {static_cast<char>(key), '\0'};
        write_text("\nEin Wechsel auf das Laufwerk ");
        write_text(letter_text);
        write_text(": war nicht möglich !\n"_cp);
        select_drive(drive_number(competition.working_directory[0]));
    }
}

}  // namespace

void change_working_directory() {
    show_heading("\n   Arbeitsverzeichnis wechseln\n\n\n");
    read_working_directory();
    choose_drive();
    for (;;) {
        if (prompt_directory(competition.working_directory, DIRECTORY_LENGTH) == KEY_ESC) {
            read_working_directory();
            return;
        }
        if (change_dir(competition.working_directory) == 0) {
            read_working_directory();
            return;
        }
        write_text("\nAchtung das Wechseln zum angegebenen Verzeichnis war nicht möglich\n"_cp);
        write_text("Mit ESC zum Anfangsverzeichnis");
        if (read_key() == KEY_ESC) {
            std::memcpy(competition.working_directory, competition.start_directory,
                        sizeof competition.working_directory);
            use_root_if_empty(competition.working_directory);
        }
    }
}

}  // namespace mv
