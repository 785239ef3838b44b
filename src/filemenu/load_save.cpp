#include "filemenu/load_save.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "competition/competition_state.h"
#include "datafile/data_file.h"
#include "datafile/journal.h"
#include "datafile/journal_trailer.h"
#include "datafile/rescue_record.h"
#include "filemenu/inbox_keeping.h"
#include "filemenu/journal_keeping.h"
#include "filemenu/name_prompts.h"
#include "platform/code_page.h"
#include "platform/file_io.h"
#include "platform/file_lock.h"
#include "platform/os_services.h"
#include "screen/heading.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace mv {
namespace {

using FileName = char[Competition::DATA_FILE_NAME_LENGTH + 1];

// The lock on the file this run loaded or saved last, held while the competition is its: a
// second program that loads it, or saves over it, is told that it is being worked on. The
// journal holds its own lock.
FileLock held_file;

// Another program works on the file: loading or saving it here would replace the one's changes
// with the other's, unseen.
void say_in_use(int holder) {
    write_text("\n\nDie Datei wird schon in einem anderen Fenster bearbeitet");
    if (holder > 0) console_print(" (Prozess %d)", holder);
    read_key();
}

void name_competition(const char* name) {
    std::strncpy(competition.data_file_name, name, Competition::DATA_FILE_NAME_LENGTH);
    competition.data_file_name[Competition::DATA_FILE_NAME_LENGTH] = '\0';
}

// A name the name prompt could have typed: letters, digits, '-', '_' and at most one point, at
// most 14 characters. What a trailer names is taken only when it is one, since a file from
// elsewhere could name any path.
bool is_typable_name(const std::string& name) {
    if (name.empty() || name.size() > Competition::DATA_FILE_NAME_LENGTH) return false;
    int points = 0;
    for (const char c : name) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (c == '.') ++points;
        if (!letter && c != '-' && c != '_' && c != '.') return false;
    }
    return points <= 1;
}

// A data file and nothing behind it: a journal of a program that wrote no trailer yet. A journal
// whose trailer was hit has bytes behind its data.
bool is_bare_data_file(const std::vector<unsigned char>& bytes) {
    DataFileContent content;
    return decode_data_file(bytes.data(), bytes.size(), content) == DecodeResult::ok &&
           data_file_size(content.header.version, content.participant_count) == bytes.size();
}

// What the bytes of the file name hold before they are loaded: false when the user was told
// why they are not loaded (damaged, a journal of another program that runs, or of another data
// file and the user keeps his competition), the result to return then in refusal.
bool check_kept_copy(const char* name, const std::vector<unsigned char>& bytes, TrailerCheck& check,
                     JournalTrailer& trailer, std::size_t& data_size, int& refusal) {
    check = check_journal_trailer(bytes.data(), bytes.size(), trailer, data_size);
    if (!is_typable_name(trailer.kept_for)) trailer.kept_for.clear();
    const bool journal = is_journal_name(name);
    refusal = -2;
    if (check == TrailerCheck::damaged ||
        (journal && check == TrailerCheck::none && !is_bare_data_file(bytes))) {
        write_text(journal ? "\nDas Journal ist beschädigt und wird nicht geladen"_cp
                           : "\nDie Datei ist beschädigt und wird nicht geladen"_cp);
        read_key();
        return false;
    }
    if (check != TrailerCheck::ok) return true;
    int holder = 0;
    if (kept_by_other_program(absolute_path_of(name), holder)) {
        say_in_use(holder);
        refusal = -1;
        return false;
    }
    if (!journal || is_journal_of(name, trailer.kept_for)) return true;
    // Copied or renamed: the changes it holds are another competition's.
    write_text("\nDieses Journal gehört zu "_cp);
    write_text(trailer.kept_for.empty() ? "einem Wettkampf ohne Datendatei" : trailer.kept_for.c_str());
    write_text("\nLaden mit J, jede andere Taste lädt nichts : "_cp);
    const KeyCode key = read_key();
    refusal = 0;
    return key == 'J' || key == 'j';
}

// A message after the typed name starts on a line of its own.
void start_own_line() {
    int row = 0;
    int col = 0;
    get_cursor(row, col);
    // Column 0 means the row is still empty, so a newline would only add a blank line.
    if (col != 0) write_text("\n");
}

void show_working_directory() {
    get_cwd(competition.working_directory, Competition::WORKING_DIRECTORY_LENGTH + 1);
    console_print("   %s\n\n\n\n", competition.working_directory);
}

// Describes the file about to be replaced; false when the user keeps it with Esc.
bool confirm_replacing(int probe, const DataFileHeader& header) {
    write_text("\n\nEine Datei dieses Namens existiert schon\n");
    // With -2 the header is not shown, because the file is not one of this program's.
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
    // Any real key except Esc counts as consent to replace the file.
    return key != KEY_ESC;
}

}  // namespace

int load_data() {
    show_heading("\n   Laden der Daten \n\n");
    show_working_directory();
    if (competition.participant_count > 0) {
        write_text_attr("\n\nACHTUNG die vorhanden Daten werden gelöscht !\n\n"_cp, attr_blink);
    }
    // The competition takes the name only when the load succeeds; Esc keeps the edited one.
    FileName name;
    std::memcpy(name, competition.data_file_name, sizeof name);
    if (prompt_data_file_name(name, Competition::DATA_FILE_NAME_LENGTH) == KEY_ESC) {
        name_competition(name);
        return 0;
    }

    // The lock first, so that no other program takes the file between the look and the load.
    FileLock claim;
    int holder = 0;
    if (!held_file.is_on(name) && claim.take(name, holder) == LockResult::held_elsewhere &&
        holder != own_process().pid) {
        say_in_use(holder);
        return -1;
    }
    std::vector<unsigned char> bytes;
    if (read_data_file(name, bytes) < 0) {
        const int error = errno;
        write_text("\nDatei konnte nicht geladen werden");
        console_print("\nGrund: %s", file_error_text(error));
        read_key();
        return -1;
    }
    TrailerCheck check = TrailerCheck::none;
    JournalTrailer trailer;
    std::size_t data_size = bytes.size();
    int refusal = 0;
    if (!check_kept_copy(name, bytes, check, trailer, data_size, refusal)) return refusal;

    journal_before_load();
    const int result = load_data_bytes(bytes.data(), data_size);
    if (result == -2) {
        write_text("\nDies ist kein geeignetes Datenformat");
        read_key();
    } else if (result == -3) {
        write_text("\nNicht genug Speicher\n");
        read_key();
    }
    if (result != 0) return result;

    // A journal or a rescue file goes to the data file it was kept for, where that is known; a
    // journal's own name is never the competition's.
    const bool kept_copy = check == TrailerCheck::ok;
    if (kept_copy && !trailer.kept_for.empty()) {
        name_competition(trailer.kept_for.c_str());
    } else {
        name_competition(is_journal_name(name) ? "" : name);
    }
    if (claim.held()) held_file = std::move(claim);
    if (kept_copy) {
        // The journal's own lock takes over a journal the run goes on in.
        held_file.release();
        journal_after_load(name, competition.data_file_name);
        if (journal_path() != absolute_path_of(name)) (void)held_file.take(name, holder);
        if (competition.data_file_name[0] != '\0') (void)held_file.take(competition.data_file_name, holder);
    } else {
        journal_after_load(name);
    }
    // The stations' inbox of the data file, also when a journal kept for it was loaded.
    inbox_after_load(competition.data_file_name);
    return 0;
}

int save_data() {
    show_heading("\n    Speichern der Daten\n\n");
    show_working_directory();
    // The competition takes the name only when the save succeeds; Esc keeps the edited one.
    FileName name;
    std::memcpy(name, competition.data_file_name, sizeof name);
    if (prompt_data_file_name(name, Competition::DATA_FILE_NAME_LENGTH) == KEY_ESC) {
        name_competition(name);
        return 0;
    }
    // A journal's name belongs to the program's copy of a data file: saved under it, the
    // competition would replace the backup of that data file and be taken for its journal.
    if (is_journal_name(name)) {
        write_text("\n\nDas ist der Name eines Journals: zum Speichern den Namen der Datei eingeben");
        read_key();
        return -1;
    }
    int holder = 0;
    if (!held_file.is_on(name) && locked_elsewhere(name, holder)) {
        say_in_use(holder);
        return -1;
    }

    DataFileHeader header;
    const int probe = probe_data_file(name, header);
    const bool existing = probe != -1;
    // The organiser protected the file: it stays as it is, and so does its backup.
    if (existing && is_write_protected(name)) {
        write_text("\n\nDie Datei ist schreibgeschützt: zum Speichern einen anderen Namen eingeben"_cp);
        read_key();
        return -1;
    }
    if (existing && !confirm_replacing(probe, header)) return -3;

    int error = 0;
    switch (write_data_file(name, encode_data_file(competition), existing, error)) {
        case WriteResult::ok:
            name_competition(name);
            journal_after_save(name);
            inbox_after_save(name);
            // The saved file is a new one under the name: the lock goes to it.
            (void)held_file.take(name, holder);
            return 0;
        case WriteResult::cannot_create:
            start_own_line();
            write_text("Datei konnte nicht angelegt werden");
            if (error != 0) console_print("\nGrund: %s", file_error_text(error));
            break;
        case WriteResult::write_failed:
            console_print("\nFehler beim Schreiben der Datei: %s", file_error_text(error));
            break;
        case WriteResult::backup_failed:
            // Without the copy the old file is not given up: the organiser decides what next.
            start_own_line();
            write_text("Die Sicherungskopie konnte nicht angelegt werden, nichts wurde gespeichert");
            if (error != 0) console_print("\nGrund: %s", file_error_text(error));
            break;
    }
    read_key();
    return -1;
}

void release_held_file() { held_file.release(); }

}  // namespace mv
