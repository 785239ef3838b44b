#include "filemenu/inbox_keeping.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "competition/competition_state.h"
#include "datafile/inbox.h"
#include "datafile/inbox_book.h"
#include "datafile/inbox_intake.h"
#include "datafile/rescue_record.h"
#include "fields/field_format.h"
#include "fields/table_editor.h"
#include "platform/code_page.h"
#include "platform/file_io.h"

namespace mv {
namespace {

// A station's result is on the desk's screen within this time; the first one, which makes the
// inbox, within the longer one.
constexpr std::int64_t LOOK_INTERVAL_MS = 500;
constexpr std::int64_t LOOK_FOR_INBOX_MS = 2000;

struct InboxKeeping {
    std::string data_path;  // absolute; "" while no inbox is watched
    std::string inbox_path;
    std::string view_path;
    InboxBook book;
    std::int64_t next_look_ms = 0;
    std::string problem;  // the last failure, for the title screen
};

InboxKeeping keeping;
InboxNewsShower news_shower = nullptr;

// The view for the companion command: written over a temporary file and renamed, so that a
// reader never sees half of it, but not flushed to disk (the wait for a key never waits for
// the disk; a load writes it anew).
void write_view() {
    const std::string text = book_text(keeping.book);
    const std::string temporary = keeping.view_path + ".neu";
    FileDescriptor fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600));
    if (!fd.is_open() || !write_all(fd.get(), text.data(), text.size()) || fd.close() != 0 ||
        ::rename(temporary.c_str(), keeping.view_path.c_str()) != 0) {
        keeping.problem =
            std::string("Stationen: Liste der Widersprüche nicht geschrieben: "_cp) + file_error_text(errno);
        ::unlink(temporary.c_str());
        return;
    }
    keeping.problem.clear();
}

bool file_there(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Watches the inbox beside the data file at path (absolute), with a book that starts empty.
void watch(const std::string& path) {
    keeping = InboxKeeping{};
    if (path.empty()) return;
    keeping.data_path = path;
    keeping.inbox_path = inbox_path_of(path);
    keeping.view_path = inbox_view_path_of(path);
}

// The changes shown: the table's values, the title screen's line.
void show_changes(bool values_changed) {
    if (values_changed) redraw_table_values();
    if (news_shower != nullptr) news_shower();
}

const char* plural(int count, const char* one, const char* more) { return count == 1 ? one : more; }

// Twice a second: the open entries looked at again, and what the stations sent since.
void look_at_inbox(std::int64_t now_ms, const void* editing, bool& changed, bool& values_changed) {
    keeping.next_look_ms = now_ms + LOOK_INTERVAL_MS;
    if (!keeping.book.open.empty()) {
        // A participant renamed in the entry screen may now fit an entry kept for want of one.
        const Review review = review_open_entries(competition, keeping.book.open, editing, {});
        keeping.book.taken_in += review.taken_in;
        values_changed = review.taken_in > 0;
        changed = changed || review.settled > 0 || review.taken_in > 0;
    }
    struct stat info {};
    const bool inbox_there = ::stat(keeping.inbox_path.c_str(), &info) == 0;
    if (!inbox_there) keeping.next_look_ms = now_ms + LOOK_FOR_INBOX_MS;
    if (inbox_there && info.st_size != keeping.book.taken) {
        if (info.st_size < keeping.book.taken) keeping.book = InboxBook{};  // another inbox
        InboxRead read;
        if (read_inbox(keeping.inbox_path.c_str(), keeping.book.taken, read) == 0) {
            if (keeping.book.first_line == 0)
                keeping.book.first_line = inbox_first_line(keeping.inbox_path.c_str());
            const IntakeCounts counts = take_in_read(competition, keeping.book, read, editing);
            values_changed = values_changed || counts.applied > 0;
            changed = changed || counts.book_changed;
        }
    }
}

}  // namespace

void inbox_after_load(const char* name) {
    watch(absolute_path_of(name));
    if (keeping.data_path.empty()) return;
    InboxBook book;
    std::vector<KeptEntry> kept;
    const int book_read = read_book(inbox_book_path_of(keeping.data_path).c_str(), book, kept);
    if (!file_there(keeping.inbox_path) && book_read != 0) return;
    InboxRead whole;
    if (read_inbox(keeping.inbox_path.c_str(), 0, whole) != 0) {
        keeping.problem = std::string("Stationen: Eingang nicht lesbar: ") + file_error_text(errno);
        keeping.book = book;
        return;
    }
    keeping.book = book;
    take_in_whole(competition, keeping.book, kept, inbox_first_line(keeping.inbox_path.c_str()), whole);
    write_view();
}

void inbox_after_save(const char* name) {
    const std::string saved = absolute_path_of(name);
    if (saved.empty()) return;
    if (inbox_path_of(saved) != keeping.inbox_path) {
        // Another name: its own inbox, if the stations fill one, is taken in from its start.
        watch(saved);
        if (!file_there(keeping.inbox_path)) return;
    }
    if (keeping.book.taken == 0 && keeping.book.open.empty() && !file_there(keeping.inbox_path)) return;
    const std::string text = book_text(keeping.book);
    int error = 0;
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    if (write_file_replacing(inbox_book_path_of(saved).c_str(), bytes, nullptr, error) != WriteResult::ok) {
        keeping.problem = std::string("Stationen: Buchführung nicht gespeichert: ") + file_error_text(error);
        return;
    }
    write_view();
}

std::int64_t keep_inbox(std::int64_t now_ms) {
    // Each typed field is told at the next wait for a key, before any re-sorting of the table
    // can give its address to another participant.
    const std::vector<const void*> typed = take_typed_fields();
    if (keeping.data_path.empty()) return -1;
    const void* editing = field_in_entry();
    bool changed = false;
    bool values_changed = false;
    if (!typed.empty() && !keeping.book.open.empty()) {
        changed = review_open_entries(competition, keeping.book.open, editing, typed).settled > 0;
    }
    if (now_ms >= keeping.next_look_ms) look_at_inbox(now_ms, editing, changed, values_changed);
    if (changed) {
        write_view();
        show_changes(values_changed);
    }
    return keeping.next_look_ms;
}

void set_inbox_news_shower(InboxNewsShower shower) { news_shower = shower; }

std::string inbox_notice() {
    if (!keeping.problem.empty()) return keeping.problem;
    if (keeping.data_path.empty()) return "";
    int conflicts = 0;
    int unmatched = 0;
    for (const OpenEntry& open : keeping.book.open) ++(open.why == Intake::conflict ? conflicts : unmatched);
    if (keeping.book.taken_in == 0 && conflicts == 0 && unmatched == 0) return "";
    std::string line = "Stationen: " + std::to_string(keeping.book.taken_in) + " " +
                       plural(keeping.book.taken_in, "Ergebnis", "Ergebnisse") + " übernommen"_cp;
    if (conflicts > 0) {
        line += ", " + std::to_string(conflicts) + " " +
                plural(conflicts, "Widerspruch wartet", "Widersprüche warten"_cp);
    }
    if (unmatched > 0) line += ", " + std::to_string(unmatched) + " ohne Teilnehmer";
    return line;
}

void stop_inbox() { keeping = InboxKeeping{}; }

}  // namespace mv
