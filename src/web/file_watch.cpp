/*
 * Notices when the competition's data, its newest journal or its release file changes, and turns
 * the new state into pages. Each look picks a source, compares file marks with those of the last
 * look, and only on a difference or when a category's state is due to change loads, renders and
 * publishes. Publishing puts the pages into the shared box and, where a directory is set, writes a
 * second rendering there. When a later read fails, the last pages stay up with a note, so a first
 * successful look must come before any of that.
 */
#include "web/file_watch.h"

#include <sys/stat.h>

#include <cerrno>

#include "companion/competition_files.h"
#include "companion/release_state.h"
#include "companion/text_forms.h"
#include "datafile/journal.h"
#include "web/page_directory.h"

namespace mv {

namespace {

std::int64_t nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace

// present is set only when stat succeeds. Inode and change time are kept beside size and
// modification time, so a file replaced by another, or rewritten at the same size with its old
// modification time put back, still gives a different mark.
FileMark mark_of(const std::string& path) {
    struct stat info {};
    FileMark mark;
    if (::stat(path.c_str(), &info) != 0) return mark;
    mark.present = true;
    mark.device = info.st_dev;
    mark.inode = info.st_ino;
    mark.size = info.st_size;
    mark.modified_ns = nanoseconds(info.st_mtim);
    mark.changed_ns = nanoseconds(info.st_ctim);
    mark.modified = info.st_mtim.tv_sec;
    return mark;
}

// The journal modified last, provided it is strictly newer than the data file, or "" if there is
// none. Without a data file the comparison starts from 0. Of two journals with the same time the
// lower number wins.
std::string newer_journal(const std::string& data_path) {
    const std::size_t slash = data_path.rfind('/');
    // The slash stays with the directory: "a/b.dat" gives "a/" and "b.dat", and a bare name gives
    // "", so the paths joined below need no special case.
    const std::string directory = slash == std::string::npos ? "" : data_path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? data_path : data_path.substr(slash + 1);
    const FileMark data = mark_of(data_path);
    std::string newest;
    std::int64_t newest_ns = data.present ? data.modified_ns : 0;
    for (int number = 0; number < MOST_JOURNAL_NAMES; ++number) {
        const std::string path = directory + journal_name(name.c_str(), number);
        const FileMark journal = mark_of(path);
        if (journal.present && journal.modified_ns > newest_ns) {
            newest = path;
            newest_ns = journal.modified_ns;
        }
    }
    return newest;
}

std::string local_time(std::time_t time) {
    std::tm parts{};
    if (::localtime_r(&time, &parts) == nullptr) return "?";
    char text[32];
    if (std::strftime(text, sizeof text, "%d.%m.%Y, %H:%M:%S", &parts) == 0) return "?";
    return text;
}

LiveWatch::LiveWatch(const LiveOptions& options, const LivePageSettings& settings, StateBox& box,
                     std::string token_base)
    : m_options(options),
      m_settings(settings),
      m_release_path(release_file_path(options.path)),
      m_box(box),
      m_token_base(std::move(token_base)) {}

void LiveWatch::read_releases_beside() {
    std::string failure;
    if (read_releases(m_options.path, m_settings.releases, failure) == 0) {
        m_releases_noted = false;
        return;
    }
    // Told once per run of failures; a successful read clears the flag, so a later failure is told
    // again.
    if (!m_releases_noted) m_options.note(printable(failure) + "; alle Kategorien gelten als vorläufig.\n");
    m_releases_noted = true;
}

bool LiveWatch::look(bool first, std::string& error) {
    std::string source = m_options.path;
    // The mark is taken before the file is read and compared again afterwards, so a write during
    // the read cannot pass as already seen.
    FileMark before = mark_of(source);
    if (m_options.journal) {
        const std::string journal = newer_journal(m_options.path);
        const FileMark mark = mark_of(journal);
        // A journal that failed to load is skipped only while its mark is the same; once it is
        // written again it gets another try.
        if (!journal.empty() && !(journal == m_bad_journal && mark == m_bad_journal_mark)) {
            source = journal;
            before = mark;
        }
    }
    const FileMark releases_before = mark_of(m_release_path);
    const std::time_t now = std::time(nullptr);
    // States can change by the clock alone, so once that time is reached the pages are rendered
    // again though no file changed.
    const bool window_ended = m_next_change != 0 && now >= m_next_change;
    if (!first && before == m_mark && source == m_source && releases_before == m_release_mark &&
        !window_ended)
        return false;
    const bool provisional = source != m_options.path;
    std::string failure;
    if (!before.present) {
        failure = m_options.path + ": kann nicht gelesen werden: " + error_text(errno);
    } else if (load_competition(source, m_competition, failure) == 0) {
        read_releases_beside();
        // A file written in place (not by a save of the program) may have changed while it was
        // read; it is read again once it stands still.
        if (!(mark_of(source) == before) || !(mark_of(m_release_path) == releases_before)) return false;
        m_settings.stand = local_time(before.modified);
        // The desk's change not yet saved: what the phones see may still change.
        if (provisional) m_settings.stand += " – Vorläufiges Ergebnis, am Tisch noch nicht gespeichert";
        m_settings.data_time = before.modified;
        m_settings.now = now;
        m_settings.links = LiveLinks::server;
        m_pages = render_live_pages(m_competition, m_settings);
        if (!m_options.directory.empty()) {
            // The same data is rendered a second time because the links differ between pages from
            // the server and pages in a directory.
            m_settings.links = LiveLinks::files;
            m_file_pages = render_live_pages(m_competition, m_settings);
        }
        m_next_change =
            next_state_change(category_states(m_competition, m_settings.releases, before.modified, now));
        // Kept only once the pages are rendered; the early return above leaves the old marks, so
        // the next look reads again.
        m_mark = before;
        m_release_mark = releases_before;
        m_source = source;
        publish("");
        if (!first && m_noted)
            m_options.note("Die Datendatei ist wieder lesbar; Stand " + m_settings.stand + ".\n");
        m_noted = false;
        return true;
    } else if (provisional) {
        // A journal that does not read is passed over until it changes; the data file is read.
        m_bad_journal = source;
        m_bad_journal_mark = before;
        // The second pass finds this journal marked as bad and takes the data file instead.
        return look(first, error);
    }
    // With no earlier pages to fall back on, the failure goes to the caller instead of into a
    // note.
    if (first) {
        error = printable(failure);
        return false;
    }
    m_mark = before;
    m_release_mark = releases_before;
    // Zero turns off the clock check, as this read gave no states to time.
    m_next_change = 0;
    const std::string prefix = m_options.path + ": ";
    // The path is cut off for the pages: "x.dat: kann nicht gelesen werden" becomes "Die
    // Datendatei kann nicht gelesen werden". The operator's note below keeps it.
    std::string reason = failure.rfind(prefix, 0) == 0 ? failure.substr(prefix.size()) : failure;
    publish("Die Datendatei " + reason + ". Gezeigt wird der zuletzt gelesene Stand vom " + m_settings.stand +
            ".");
    m_options.note(printable(failure) + "; die Seiten zeigen weiter den Stand vom " + m_settings.stand +
                   ".\n");
    m_noted = true;
    return true;
}

void LiveWatch::publish(const std::string& note) {
    // The counter goes up with each publish, even if only the note changed: base "k" after
    // generation 4 gives "k-5". Box and directory share the token.
    const std::string token = m_token_base + "-" + std::to_string(++m_generation);
    m_box.set(finished_state(m_pages, token, note));
    if (m_options.directory.empty()) return;
    m_files_state = finished_state(m_file_pages, token, note);
    write_directory();
}

void LiveWatch::write_directory() {
    std::string error;
    if (write_page_directory(m_options.directory, *m_files_state, error) != 0) {
        if (!m_directory_noted) m_options.note(printable(error) + "; die Anzeige läuft weiter.\n");
        m_directory_noted = true;
        return;
    }
    if (m_directory_noted)
        m_options.note("Das Verzeichnis " + printable(m_options.directory) + " ist wieder beschreibbar.\n");
    m_directory_noted = false;
}

}  // namespace mv
