#include "filemenu/load_save.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "competition/competition_state.h"
#include "datafile/data_file.h"
#include "filemenu/inbox_keeping.h"
#include "filemenu/journal_keeping.h"
#include "filemenu/name_prompts.h"
#include "platform/code_page.h"
#include "platform/file_io.h"
#include "platform/os_services.h"
#include "screen/heading.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace mv {
namespace {

// A message after the typed name starts on a line of its own.
void start_own_line() {
    int row = 0;
    int col = 0;
    get_cursor(row, col);
    if (col != 0) write_text("\n");
}

void show_working_directory() {
    get_cwd(competition.working_directory, Competition::WORKING_DIRECTORY_LENGTH + 1);
    console_print("   %s\n\n\n\n", competition.working_directory);
}

// Describes the file about to be replaced; false when the user keeps it with Esc.
bool confirm_replacing(int probe, const DataFileHeader& header) {
    write_text("\n\nEine Datei dieses Namens existiert schon\n");
    if (probe == -2) {
        write_text("Sie ist jedoch nicht von diesem Programm,\n");
    } else {
        write_text("\nKenndaten alten schon vorhandenen Datei :\n\n");
        write_text(" Überschrift     : "_cp);
        console_print("%s\n", header.title);
        console_print(" Datum           : %s         ", header.date);
        console_print("Anzahl der Teilnehmer %d\n", header.participant_count);
        console_print(" Programmversion : %-5.2lf\n", header.version);
    }
    write_text("\n\nMit der ESC- bzw Abbruch-Taste wird erstmal noch nicht gespeichert");
    // Staying after Ctrl-C yields no key: the question stands until a real answer, so that
    // deciding to stay never overwrites the file and its backup.
    KeyCode key = KEY_NONE;
    while (key == KEY_NONE) key = read_key_flush();
    return key != KEY_ESC;
}

}  // namespace

int load_data() {
    show_heading("\n   Laden der Daten \n\n");
    show_working_directory();
    if (competition.participant_count > 0) {
        write_text_attr("\n\nACHTUNG die vorhanden Daten werden gelöscht !\n\n"_cp, attr_blink);
    }
    if (prompt_data_file_name(competition.data_file_name, Competition::DATA_FILE_NAME_LENGTH) == KEY_ESC)
        return 0;

    std::vector<unsigned char> bytes;
    if (read_data_file(competition.data_file_name, bytes) < 0) {
        const int error = errno;
        write_text("\nDatei konnte nicht geladen werden");
        console_print("\nGrund: %s", file_error_text(error));
        read_key();
        return -1;
    }
    journal_before_load();
    const int result = load_data_bytes(bytes.data(), bytes.size());
    if (result == 0) {
        journal_after_load(competition.data_file_name);
        inbox_after_load(competition.data_file_name);
    }
    if (result == -2) {
        write_text("\nDies ist kein geeignetes Datenformat");
        read_key();
    } else if (result == -3) {
        write_text("\nNicht genug Speicher\n");
        read_key();
    }
    return result;
}

int save_data() {
    show_heading("\n    Speichern der Daten\n\n");
    show_working_directory();
    if (prompt_data_file_name(competition.data_file_name, Competition::DATA_FILE_NAME_LENGTH) == KEY_ESC)
        return 0;

    DataFileHeader header;
    const int probe = probe_data_file(competition.data_file_name, header);
    const bool existing = probe != -1;
    // The organiser protected the file: it stays as it is, and so does its backup.
    if (existing && is_write_protected(competition.data_file_name)) {
        write_text("\n\nDie Datei ist schreibgeschützt: zum Speichern einen anderen Namen eingeben"_cp);
        read_key();
        return -1;
    }
    if (existing && !confirm_replacing(probe, header)) return -3;

    int error = 0;
    switch (write_data_file(competition.data_file_name, encode_data_file(competition), existing, error)) {
        case WriteResult::ok:
            journal_after_save(competition.data_file_name);
            inbox_after_save(competition.data_file_name);
            return 0;
        case WriteResult::cannot_create:
            start_own_line();
            write_text("Datei konnte nicht angelegt werden");
            if (error != 0) console_print("\nGrund: %s", file_error_text(error));
            break;
        case WriteResult::write_failed:
            console_print("\nFehler beim Schreiben der Datei: %s", file_error_text(error));
            break;
    }
    read_key();
    return -1;
}

}  // namespace mv
