#include "filemenu/journal_keeping.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "competition/competition_state.h"
#include "datafile/data_file.h"
#include "datafile/journal.h"
#include "datafile/rescue_record.h"
#include "filemenu/inbox_keeping.h"
#include "platform/code_page.h"
#include "platform/file_io.h"
#include "screen/keyboard.h"

namespace mv {
namespace {

// The least time between two writes, and so the most a change waits for its write.
constexpr std::int64_t WRITE_INTERVAL_MS = 1000;

struct JournalKeeping {
    bool active = false;
    bool has_baseline = false;
    std::vector<unsigned char> safe;  // what the journal or the data file holds
    JournalFile file;
    bool attempted = false;
    std::int64_t last_attempt_ms = 0;
    std::string problem;
    std::string kept_for;  // the data file the competition was last loaded from or saved as
};

JournalKeeping keeping;

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes the competition's bytes as the journal now; true when it was written.
bool write_now(const std::vector<unsigned char>& bytes) {
    std::string directory;
    if (keeping.file.exists()) {
        directory = directory_of(keeping.file.path());
    } else {
        directory = directory_of(absolute_path_of("journal"));
    }
    int error = ENOENT;
    const WriteResult result = directory.empty() || directory[0] != '/'
                                   ? WriteResult::cannot_create
                                   : keeping.file.write(directory, keeping.kept_for.c_str(), bytes, error);
    if (result != WriteResult::ok) {
        keeping.problem = std::string("Journal nicht geschrieben: ") + file_error_text(error);
        return false;
    }
    keeping.problem.clear();
    keeping.safe = bytes;
    return true;
}

// The competition counts as safe as it is now, in a data file or a fresh start.
void begin_anew() {
    keeping.safe = encode_data_file(competition);
    keeping.has_baseline = true;
    keeping.attempted = false;
    keeping.problem.clear();
}

}  // namespace

void start_journal() {
    keeping = JournalKeeping{};
    keeping.active = true;
    // Writes stopped by a kill leave their temporary files: in the start directory, and beside
    // every journal the record names.
    remove_stale_journal_temporaries("");
    for (const std::string& path : recorded_rescues()) {
        const std::size_t slash = path.rfind('/');
        if (is_journal_name(path.c_str() + slash + 1)) remove_stale_journal_temporaries(directory_of(path));
    }
    set_key_wait_work(keep_journal);
}

void stop_journal() {
    set_key_wait_work(nullptr);
    keeping = JournalKeeping{};
}

namespace {

// Writes the journal when the competition changed and the last write is a second ago.
std::int64_t write_journal_when_due(std::int64_t now_ms) {
    if (!keeping.active) return -1;
    const std::vector<unsigned char> bytes = encode_data_file(competition);
    if (!keeping.has_baseline) {
        keeping.safe = bytes;
        keeping.has_baseline = true;
        return -1;
    }
    if (bytes == keeping.safe) return -1;
    if (keeping.attempted && now_ms - keeping.last_attempt_ms < WRITE_INTERVAL_MS)
        return keeping.last_attempt_ms + WRITE_INTERVAL_MS;
    keeping.attempted = true;
    keeping.last_attempt_ms = now_ms;
    if (write_now(bytes)) return -1;
    return now_ms + WRITE_INTERVAL_MS;
}

}  // namespace

std::int64_t keep_journal(std::int64_t now_ms) {
    // The stations' entries first, so that the journal carries them.
    const std::int64_t inbox_due = keep_inbox(now_ms);
    const std::int64_t journal_due = write_journal_when_due(now_ms);
    if (inbox_due < 0 || journal_due < 0) return std::max(inbox_due, journal_due);
    return std::min(inbox_due, journal_due);
}

void journal_after_save(const char* name) {
    const std::string saved = absolute_path_of(name);
    keeping.kept_for = name;
    forget_rescue(saved);
    if (!keeping.active) return;
    if (keeping.file.path() == saved) {
        keeping.file.release();
    } else {
        keeping.file.remove();
    }
    begin_anew();
}

void journal_after_load(const char* name, const char* kept_for) {
    const std::string loaded = absolute_path_of(name);
    keeping.kept_for = kept_for != nullptr ? kept_for : name;
    if (!keeping.active) {
        forget_rescue(loaded);
        return;
    }
    // The previous competition's journal keeps its changes, recorded, for the next start.
    keeping.file.release();
    begin_anew();
    // The journal of a run that died goes on where it stopped, and stays recorded until saved.
    const std::vector<std::string> recorded = recorded_rescues();
    const bool was_recorded = std::find(recorded.begin(), recorded.end(), loaded) != recorded.end();
    const std::size_t slash = loaded.rfind('/');
    if (was_recorded && slash != std::string::npos && is_journal_name(loaded.c_str() + slash + 1) &&
        keeping.file.adopt(loaded)) {
        return;
    }
    forget_rescue(loaded);
}

void journal_before_load() {
    if (!keeping.active || !keeping.has_baseline) return;
    const std::vector<unsigned char> bytes = encode_data_file(competition);
    if (bytes != keeping.safe) write_now(bytes);
}

std::string finish_journal() {
    if (!keeping.active) return "";
    journal_before_load();  // what is still pending
    set_key_wait_work(nullptr);
    keeping.active = false;
    if (!keeping.file.exists()) return "";
    return "malvetrin: was nicht gespeichert ist, steht im Journal " + keeping.file.path() +
           " (laden mit Dateiverwaltung, Laden der Daten).\n";
}

void drop_journal() {
    keeping.file.remove();
    set_key_wait_work(nullptr);
    keeping.active = false;
}

std::string journal_path() { return keeping.file.path(); }

std::string journal_kept_for() { return keeping.kept_for; }

std::string journal_problem() { return keeping.problem; }

}  // namespace mv
