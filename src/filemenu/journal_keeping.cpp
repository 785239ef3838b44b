#include "filemenu/journal_keeping.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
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

// The least time between two hand-overs to the writer, and so the most a change waits for its
// write to begin.
constexpr std::int64_t WRITE_INTERVAL_MS = 1000;

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// What the writer is given: the competition's bytes and where a new journal goes.
struct WriteJob {
    std::vector<unsigned char> bytes;
    std::string directory;  // absolute; "" when the current directory cannot be told
    std::string data_file_name;
};

// The journal's writes on a thread of their own, so that a disk that flushes slowly never makes
// a key wait: the key wait only hands the bytes over. A job handed over while one is written
// replaces any job not yet begun, since the newer bytes hold every change of the older. The
// journal's file belongs to the writer; the program's thread touches it only while the writer
// is idle, through with_file.
class JournalWriter {
public:
    ~JournalWriter() { stop(); }

    void hand_over(WriteJob job) {
        std::unique_lock lock(m_mutex);
        m_pending = std::move(job);
        if (!m_thread.joinable()) start();
        m_wake.notify_one();
    }

    // Waits until every job handed over has been written or has failed.
    void settle() {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return !m_pending && !m_busy; });
    }

    // A job not yet begun is dropped; waits for the one under way, then runs change on the file
    // with the writer idle.
    void with_file(const std::function<void(JournalFile& file)>& change) {
        std::unique_lock lock(m_mutex);
        m_pending.reset();
        m_idle.wait(lock, [this] { return !m_busy; });
        change(m_file);
        m_path = m_file.path();
    }

    // Settles, ends the thread and forgets the journal's file (tests and the end of the run).
    void stop() {
        settle();
        {
            std::unique_lock lock(m_mutex);
            m_quit = true;
            m_wake.notify_one();
        }
        if (m_thread.joinable()) m_thread.join();
        m_quit = false;
    }

    void reset() {
        stop();
        std::unique_lock lock(m_mutex);
        m_file = JournalFile{};
        m_path.clear();
        m_problem.clear();
        m_failed = false;
    }

    void clear_problem() {
        std::unique_lock lock(m_mutex);
        m_problem.clear();
        m_failed = false;
    }

    std::string path() {
        std::unique_lock lock(m_mutex);
        return m_path;
    }
    std::string problem() {
        std::unique_lock lock(m_mutex);
        return m_problem;
    }
    // True when the last write failed and none is under way or pending.
    bool failed_idle() {
        std::unique_lock lock(m_mutex);
        return m_failed && !m_busy && !m_pending;
    }

private:
    // The signals stay with the program's thread, whose handlers and waits expect them.
    void start() {
        sigset_t all;
        sigset_t previous;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &previous);
        m_thread = std::thread([this] { run(); });
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }

    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_pending || m_quit; });
            if (!m_pending) return;
            WriteJob job = std::move(*m_pending);
            m_pending.reset();
            m_busy = true;
            lock.unlock();
            std::string problem = write(job);
            lock.lock();
            m_busy = false;
            m_failed = !problem.empty() && problem.rfind(NOT_RECORDED, 0) != 0;
            m_problem = std::move(problem);
            m_path = m_file.path();
            m_idle.notify_all();
        }
    }

    // Writes the job's bytes; the line for the title screen, "" when all went well.
    std::string write(const WriteJob& job) {
        const std::string directory = m_file.exists() ? directory_of(m_file.path()) : job.directory;
        int error = ENOENT;
        const WriteResult result =
            directory.empty() || directory[0] != '/'
                ? WriteResult::cannot_create
                : m_file.write(directory, job.data_file_name.c_str(), job.bytes, error);
        if (result != WriteResult::ok)
            return std::string("Journal nicht geschrieben: ") + file_error_text(error);
        // Written, but the next start would not name it.
        if (m_file.record_error() != 0)
            return std::string(NOT_RECORDED) + file_error_text(m_file.record_error());
        return "";
    }

    static constexpr char NOT_RECORDED[] = "Journal nicht vermerkt: ";

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::thread m_thread;
    std::optional<WriteJob> m_pending;
    bool m_busy = false;
    bool m_quit = false;
    JournalFile m_file;
    // Copies of the results for the program's thread.
    std::string m_path;
    std::string m_problem;
    bool m_failed = false;
};

struct JournalKeeping {
    bool active = false;
    bool has_baseline = false;
    std::vector<unsigned char> handed;  // what the writer was given last, or the data file holds
    bool attempted = false;
    std::int64_t last_attempt_ms = 0;
    std::string kept_for;  // the data file the competition was last loaded from or saved as
};

JournalKeeping keeping;
JournalWriter writer;

void hand_over(const std::vector<unsigned char>& bytes) {
    const std::string directory = directory_of(absolute_path_of("journal"));
    writer.hand_over(WriteJob{bytes, directory, keeping.kept_for});
    keeping.handed = bytes;
}

// The competition counts as safe as it is now, in a data file or a fresh start.
void begin_anew() {
    keeping.handed = encode_data_file(competition);
    keeping.has_baseline = true;
    keeping.attempted = false;
    writer.clear_problem();
}

// Hands over what is not written yet and waits until it is.
void write_pending() {
    if (!keeping.active || !keeping.has_baseline) return;
    const std::vector<unsigned char> bytes = encode_data_file(competition);
    if (bytes != keeping.handed || writer.failed_idle()) hand_over(bytes);
    writer.settle();
}

}  // namespace

void start_journal() {
    writer.reset();
    keeping = JournalKeeping{};
    keeping.active = true;
    // Writes stopped by a kill leave their temporary files: in the start directory, and beside
    // every journal the record names. Saves leave theirs in the start directory.
    remove_stale_journal_temporaries("");
    remove_stale_save_temporaries("");
    drop_gone_rescues();
    for (const std::string& path : recorded_rescues()) {
        const std::size_t slash = path.rfind('/');
        if (is_journal_name(path.c_str() + slash + 1)) remove_stale_journal_temporaries(directory_of(path));
    }
    set_key_wait_work(keep_journal);
}

void stop_journal() {
    set_key_wait_work(nullptr);
    writer.reset();
    keeping = JournalKeeping{};
}

void journal_settle() { writer.settle(); }

namespace {

// Writes the journal when the competition changed and the last write is a second ago.
std::int64_t write_journal_when_due(std::int64_t now_ms) {
    if (!keeping.active) return -1;
    const std::vector<unsigned char> bytes = encode_data_file(competition);
    if (!keeping.has_baseline) {
        keeping.handed = bytes;
        keeping.has_baseline = true;
        return -1;
    }
    // A failed write is tried again, a second after the last.
    if (bytes == keeping.handed && !writer.failed_idle()) return -1;
    if (keeping.attempted && now_ms - keeping.last_attempt_ms < WRITE_INTERVAL_MS)
        return keeping.last_attempt_ms + WRITE_INTERVAL_MS;
    keeping.attempted = true;
    keeping.last_attempt_ms = now_ms;
    hand_over(bytes);
    // Back a second later, to see whether the write went well.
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
    if (!keeping.active) {
        forget_rescue(saved);
        return;
    }
    // What the writer has not begun is older than the save; what it writes now is followed by
    // the removal, so no late write makes the journal anew.
    writer.with_file([&saved](JournalFile& file) {
        if (file.path() == saved) {
            file.release();
        } else {
            file.remove();
        }
    });
    forget_rescue(saved);
    begin_anew();
}

void journal_after_load(const char* name, const char* kept_for) {
    const std::string loaded = absolute_path_of(name);
    keeping.kept_for = kept_for != nullptr ? kept_for : name;
    if (!keeping.active) {
        forget_rescue(loaded);
        return;
    }
    // The journal of a run that died goes on where it stopped, and stays recorded until saved.
    const std::vector<std::string> recorded = recorded_rescues();
    const bool was_recorded = std::find(recorded.begin(), recorded.end(), loaded) != recorded.end();
    const std::size_t slash = loaded.rfind('/');
    bool adopted = false;
    writer.with_file([&](JournalFile& file) {
        // The previous competition's journal keeps its changes, recorded, for the next start.
        file.release();
        adopted = was_recorded && slash != std::string::npos && is_journal_name(loaded.c_str() + slash + 1) &&
                  file.adopt(loaded);
    });
    begin_anew();
    if (!adopted) forget_rescue(loaded);
}

void journal_before_load() { write_pending(); }

std::string finish_journal() {
    if (!keeping.active) return "";
    write_pending();
    set_key_wait_work(nullptr);
    keeping.active = false;
    const std::string path = writer.path();
    writer.stop();
    if (path.empty()) return "";
    return "malvetrin: was nicht gespeichert ist, steht im Journal " + path +
           " (laden mit Dateiverwaltung, Laden der Daten).\n";
}

void drop_journal() {
    set_key_wait_work(nullptr);
    keeping.active = false;
    writer.with_file([](JournalFile& file) { file.remove(); });
    writer.stop();
}

std::string journal_path() { return writer.path(); }

std::string journal_kept_for() { return keeping.kept_for; }

std::string journal_problem() { return writer.problem(); }

}  // namespace mv
