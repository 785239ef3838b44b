// The watch of the live display's data file: a save of the program renames a new file over the
// name, so the file is read again whenever what stands under the name changed, and its pages
// become the state served (and written to the directory of --verzeichnis). So it is when the
// release file beside it changes (a release, or one withdrawn), and when a protest window shown
// on the pages ends. A file that cannot
// be read keeps the last good state, shown with a note; the data file is only ever read.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "companion/live_options.h"
#include "web/live_pages.h"
#include "web/live_state.h"

namespace mv {

// What tells one file under the name from the next.
struct FileMark {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    std::time_t modified = 0;
    bool operator==(const FileMark&) const = default;
};

FileMark mark_of(const std::string& path);

// The journal the screen program keeps beside the data file at data_path (wett.jnl for
// wett.dat, or wett.j01 ... where that name was taken) that was changed last, if one was changed
// after the data file; "" for none.
std::string newer_journal(const std::string& data_path);

// "12.05.2025, 14:32:05" in the machine's time zone.
std::string local_time(std::time_t time);

class LiveWatch {
public:
    // settings: the address, its QR code and the board's time; token_base: what sets the tokens of
    // this run apart from those of an earlier one (a page open across a restart reloads).
    LiveWatch(const LiveOptions& options, const LivePageSettings& settings, StateBox& box,
              std::string token_base);

    // Reads the data file when it or the release file is a new one, or a protest window ended;
    // true when the pages changed. At the first look a
    // file that cannot be read is an error (one German line in error) and nothing is served.
    bool look(bool first, std::string& error);

    // The last state made with the files' links, for --verzeichnis; null without.
    std::shared_ptr<const LiveState> files_state() const { return m_files_state; }

private:
    // The releases beside the data file into the settings; a release file that cannot be read
    // is said once and counts as none.
    void read_releases_beside();
    void publish(const std::string& note);
    void write_directory();

    const LiveOptions& m_options;
    LivePageSettings m_settings;
    LivePages m_pages;
    LivePages m_file_pages;
    FileMark m_mark;
    FileMark m_release_mark;
    std::string m_release_path;
    std::time_t m_next_change = 0;  // when a protest window on the pages ends, or 0
    Competition m_competition;      // the data file as last read
    std::string m_source;           // the file the pages were read from: the data file or its journal
    std::string m_bad_journal;      // a journal that did not read, passed over while it stays so
    FileMark m_bad_journal_mark;
    StateBox& m_box;
    std::shared_ptr<const LiveState> m_files_state;
    std::string m_token_base;
    long m_generation = 0;
    bool m_noted = false;
    bool m_directory_noted = false;
    bool m_releases_noted = false;
};

}  // namespace mv
