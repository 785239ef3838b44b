/*
 * Lists the station entries that are still open at the desk, as a text table for the terminal. The
 * data file and the inbox are read first, then desk_book chooses the bookkeeping to start from,
 * and take_in_read judges the entries that book does not cover. What is then left in the book's
 * open entries is split into conflicts and entries without a participant, each with its own line
 * format. An inbox of size zero ends the listing early as a success.
 */
#include "companion/station_conflicts.h"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "companion/command.h"
#include "companion/competition_files.h"
#include "companion/text_forms.h"
#include "competition/category.h"
#include "competition/competition_state.h"
#include "competition/time_value.h"
#include "datafile/inbox.h"
#include "datafile/inbox_book.h"
#include "datafile/inbox_intake.h"
#include "platform/code_page.h"

namespace mv {
namespace {

// Shared by the heading and the rows, so a change here moves both. Conflict lines put one extra
// blank after the participant, which gives 10 + 30 + 1 + 11 = 52 characters before the desk's
// value when the texts fit.
constexpr std::size_t STATION_WIDTH = 10;
constexpr std::size_t PARTICIPANT_WIDTH = 30;
constexpr std::size_t FIELD_WIDTH = 11;
constexpr std::size_t VALUE_WIDTH = 11;

// Any name not compared here comes out as the running station.
const char* station_label(const std::string& station) {
    if (station == "schwimmen") return "Schwimmen";
    if (station == "schiessen") return "Schießen";
    if (station == "fechten") return "Fechten";
    if (station == "reiten") return "Reiten";
    return "Laufen";
}

// Swimming and running share the label "Zeit"; the station column tells them apart. The return
// after the switch serves run_time and any number outside the enumerators.
const char* field_label(InboxField field) {
    switch (field) {
        case InboxField::swim_time:
            return "Zeit";
        case InboxField::shooting_rings:
            return "Ringe";
        case InboxField::fencing_wins:
            return "Siege";
        case InboxField::riding_points:
            return "Punkte";
        case InboxField::ride_time:
            return "Reitzeit";
        case InboxField::horse:
            return "Pferd";
        case InboxField::run_time:
            break;
    }
    return "Zeit";
}

// A value as the result list prints it; "leer" for nothing entered.
std::string value_text(InboxField field, const DeskValue& value) {
    // Tested before the field's kind, so that nothing entered reads "leer" and not as a number
    // such as 0.
    if (is_empty_value(value)) return "leer";
    // The horse's name is held in code page 437 and has to become UTF-8 like the rest of the
    // listing.
    if (field == InboxField::horse) return utf8_of_cp437(value.text);
    if (is_time_field(field)) return time_or_empty(value.number);
    return std::to_string(value.number);
}

// The entry's category counts one higher than the enum, so 1 is looked up as Category value 0.
std::string participant_text(const InboxEntry& entry) {
    std::string text = entry.name;
    if (!entry.first_name.empty()) text += " " + entry.first_name;
    return text + ", " + category_name(static_cast<Category>(entry.category - 1));
}

// The time of day of an entry's local time.
std::string clock_of(const std::string& time) { return time.size() > 11 ? time.substr(11) : time; }

// Nanoseconds let two files written within the same second still be told apart where the file
// system records it: 5 s and 20 ns give 5000000020. A file that cannot be examined gives -1, which
// sorts before any time since the epoch.
std::int64_t modified_ns(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return -1;
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

// The book to go by: the running desk's view when it is not older than the data file (it knows
// the changes the file lacks yet), else the one saved with the file. Its open entries are found
// again in the inbox; those of the saved book are looked at anew against the file.
void desk_book(Competition& c, const std::string& data_path, const InboxRead& whole, std::uint32_t first_line,
               InboxBook& book) {
    const std::string view = inbox_view_path_of(data_path);
    const std::int64_t view_time = modified_ns(view);
    std::vector<KeptEntry> kept;
    // The check against 0 is needed besides the comparison: if neither file could be examined, -1
    // >= -1 would hold. Equal times favour the running desk's view. When that view cannot be read,
    // control falls through to the saved book.
    if (view_time >= 0 && view_time >= modified_ns(data_path) && read_book(view.c_str(), book, kept) == 0) {
        restore_open_entries(book, kept, first_line, whole);
        return;
    }
    read_book(inbox_book_path_of(data_path).c_str(), book, kept);
    restore_open_entries(book, kept, first_line, whole);
    review_open_entries(c, book.open, nullptr, {});
}

// Desk and station values go through the same value_text, so a difference in the line is one of
// content and not of format.
std::string conflict_line(const OpenEntry& open) {
    const InboxEntry& e = open.entry;
    return padded(station_label(e.station), STATION_WIDTH) + padded(participant_text(e), PARTICIPANT_WIDTH) +
           " " + padded(field_label(e.field), FIELD_WIDTH) +
           padded(value_text(e.field, open.desk), VALUE_WIDTH) +
           padded(value_text(e.field, station_value(e)), VALUE_WIDTH) + clock_of(e.time) + " " + e.address;
}

std::string unmatched_line(const OpenEntry& open) {
    const InboxEntry& e = open.entry;
    return padded(station_label(e.station), STATION_WIDTH) + padded(participant_text(e), PARTICIPANT_WIDTH) +
           " " + padded(field_label(e.field), FIELD_WIDTH) +
           padded(value_text(e.field, station_value(e)), VALUE_WIDTH) +
           (open.why == Intake::found_twice ? "mehrmals gefunden" : "nicht gefunden");
}

}  // namespace

// The competition and the book are changed in memory while judging and are dropped at the end;
// this function saves neither.
int list_station_conflicts(const std::string& data_path, std::string& out, std::string& err) {
    Competition c;
    std::string error;
    if (load_competition(data_path, c, error) != 0) {
        err += printable(error) + "\n";
        return EXIT_FAILED;
    }
    const std::string inbox = inbox_path_of(data_path);
    InboxRead whole;
    if (read_inbox(inbox.c_str(), 0, whole) != 0) {
        err += printable(inbox) + ": kann nicht gelesen werden: " + error_text(errno) + "\n";
        return EXIT_FAILED;
    }
    if (whole.size == 0) {
        out += "Keine Ergebnisse der Stationen (" + printable(inbox) + " gibt es nicht oder ist leer).\n";
        return EXIT_DONE;
    }
    InboxBook book;
    desk_book(c, data_path, whole, inbox_first_line(inbox.c_str()), book);
    // What the desk has not seen yet it will judge as the next load does.
    take_in_read(c, book, whole, nullptr);

    // These point into book.open, so they may be collected only after take_in_read, and book.open
    // must not change until the lines are written.
    std::vector<const OpenEntry*> conflicts;
    std::vector<const OpenEntry*> unmatched;
    // Every reason other than a conflict lands in the second list, where unmatched_line tells
    // found_twice from the rest.
    for (const OpenEntry& open : book.open)
        (open.why == Intake::conflict ? conflicts : unmatched).push_back(&open);
    out += text_list_heading(c, "Widersprüche der Stationen");
    if (conflicts.empty()) {
        out += "Keine Widersprüche.\n";
    } else {
        out += padded("Station", STATION_WIDTH) + padded("Teilnehmer", PARTICIPANT_WIDTH) + " " +
               padded("Feld", FIELD_WIDTH) + padded("Pult", VALUE_WIDTH) + padded("Station", VALUE_WIDTH) +
               "gesendet\n";
        for (const OpenEntry* open : conflicts) out += printable(conflict_line(*open)) + "\n";
        out += "Beigelegt ist ein Widerspruch, sobald im Programm der gewünschte Wert eingetippt ist.\n";
    }
    if (!unmatched.empty()) {
        out += "\nOhne Teilnehmer (Name, Vorname und Kategorie passen auf keinen oder mehrere):\n";
        for (const OpenEntry* open : unmatched) out += printable(unmatched_line(*open)) + "\n";
    }
    return EXIT_DONE;
}

}  // namespace mv
