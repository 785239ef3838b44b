// The journal: the competition as it stood after its last completed change, in the data file
// format, kept beside the data file (in the working directory while there is none), so that a
// program that dies without a word (kill -9, a crash, a power cut) loses at most the field being
// typed. It loads like any data file.
//
// Its name is the data file's base name (up to its first point, at most 8 characters; "journal"
// without a data file) with the extension jnl, or j01 ... j99 where that name is taken: the
// journal never replaces a file it did not write itself, a data file or a rescue file least of
// all. It is written by the safe writer (a temporary file beside it, flushed, renamed), and its
// full path goes into the rescue record while it exists. Behind the data file's bytes it carries
// its trailer (journal_trailer.h): a checksum, the name of the data file it was kept for and the
// program that writes it, which holds a lock on it while it runs. Shows nothing.
#pragma once

#include <sys/types.h>

#include <ctime>

#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/file_lock.h"

namespace mv {

inline constexpr int MOST_JOURNAL_NAMES = 100;

// Journal name number (0 to MOST_JOURNAL_NAMES - 1) of a data file name ("" for none): at most
// 12 characters of letters, digits, '-' and '_' with one point, so the load prompt takes it.
std::string journal_name(const char* data_file_name, int number);

// True when name (without a directory) has the form of a journal name.
bool is_journal_name(const char* name);

// True when the journal file name (without a directory) bears the journal name of the data file
// name (any number): the journal was kept for it.
bool is_journal_of(const char* name, const std::string& data_file_name);

// True when another program that runs now keeps the journal or rescue file path: it holds its
// lock, or its trailer names a writer that still runs (the lock is taken anew after every write,
// on the file the write made). holder is that program's process id (0 when unknown).
bool kept_by_other_program(const std::string& path, int& holder);

// Removes the temporary files that stopped writes of journals left in directory ("" for the
// current one) and that no running program holds, and nothing else.
void remove_stale_journal_temporaries(const std::string& directory);

// The journal file of a run: where it is and which file it wrote there last.
class JournalFile {
public:
    // Writes bytes, with the trailer naming data_file_name and this program, as the journal: over
    // the file it wrote last when that is still the one under its name, else under the first free
    // journal name of data_file_name in directory (absolute, without the final slash), which is
    // recorded before the file is made. The journal's lock is on the file written. On failure
    // error holds errno and the journal's file, if any, is as before. Whether the record could be
    // written is record_error's.
    WriteResult write(const std::string& directory, const char* data_file_name,
                      const std::vector<unsigned char>& bytes, int& error);
    // Removes the file this journal wrote, if it is still the one under its name, and its record.
    void remove();
    // Leaves the file and its record as they are (it now keeps data of its own) and forgets it.
    void release();
    // Goes on in the journal file path (full) of an earlier run, as it is now, and locks it; false
    // when it is no regular file.
    bool adopt(const std::string& path);

    bool exists() const { return !m_path.empty(); }
    // errno of the last failed attempt to record the journal's path, 0 when it is recorded.
    int record_error() const { return m_record_error; }
    // The full path; "" before the first write.
    const std::string& path() const { return m_path; }

private:
    // True when the file under the path is the one written last.
    bool still_own() const;
    void remember_written();
    // Records path; true when it was not recorded before.
    bool record(const std::string& path);

    std::string m_path;
    FileLock m_lock;
    int m_record_error = 0;
    // A file removed and made anew may get the same inode: its size and change time tell.
    dev_t m_device = 0;
    ino_t m_inode = 0;
    off_t m_size = 0;
    struct timespec m_changed {};
};

}  // namespace mv
