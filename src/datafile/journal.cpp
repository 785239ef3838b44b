#include "datafile/journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "datafile/data_file.h"
#include "datafile/journal_trailer.h"
#include "datafile/rescue_record.h"

namespace mv {
namespace {

constexpr std::size_t MOST_BASE_LENGTH = 8;
constexpr char NO_DATA_FILE_BASE[] = "journal";

bool is_name_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// This program as the trailers it writes name it; read once, it stays the same.
const ProcessIdentity& this_program() {
    static const ProcessIdentity self = own_process();
    return self;
}

}  // namespace

// With "cup 2024.dat" the base is "cup_2024", giving "cup_2024.jnl" for number 0 and
// "cup_2024.j07" for 7. The remainder keeps the extension at two digits; a number of 100 would
// give j00, which is_journal_name refuses.
std::string journal_name(const char* data_file_name, int number) {
    std::string base;
    for (const char* c = data_file_name; *c != '\0' && *c != '.' && base.size() < MOST_BASE_LENGTH; ++c) {
        // A name typed in the program has no other characters; one from elsewhere may.
        base += is_name_character(*c) ? *c : '_';
    }
    if (base.empty()) base = NO_DATA_FILE_BASE;
    char extension[8];
    if (number <= 0) {
        std::snprintf(extension, sizeof extension, "jnl");
    } else {
        std::snprintf(extension, sizeof extension, "j%02d", number % MOST_JOURNAL_NAMES);
    }
    return base + "." + extension;
}

bool is_journal_name(const char* name) {
    const char* point = std::strchr(name, '.');
    if (point == nullptr || point == name || static_cast<std::size_t>(point - name) > MOST_BASE_LENGTH)
        return false;
    for (const char* c = name; c != point; ++c) {
        if (!is_name_character(*c)) return false;
    }
    const char* extension = point + 1;
    if (std::strcmp(extension, "jnl") == 0) return true;
    return std::strlen(extension) == 3 && extension[0] == 'j' && is_digit(extension[1]) &&
           is_digit(extension[2]) && !(extension[1] == '0' && extension[2] == '0');
}

bool is_journal_of(const char* name, const std::string& data_file_name) {
    const std::string own = journal_name(data_file_name.c_str(), 0);
    const char* point = std::strchr(name, '.');
    const std::size_t base = point == nullptr ? std::strlen(name) : static_cast<std::size_t>(point - name);
    return is_journal_name(name) && own.compare(0, own.find('.'), name, base) == 0;
}

bool kept_by_other_program(const std::string& path, int& holder) {
    if (locked_elsewhere(path.c_str(), holder)) return true;
    std::vector<unsigned char> bytes;
    if (read_data_file(path.c_str(), bytes) != 0) return false;
    JournalTrailer trailer;
    std::size_t data_size = 0;
    if (check_journal_trailer(bytes.data(), bytes.size(), trailer, data_size) != TrailerCheck::ok)
        return false;
    // Between the rename of a new journal over the old one and the lock on it, the writer named in
    // it tells that it is alive.
    const ProcessIdentity& writer = trailer.writer;
    if (writer.pid == this_program().pid || !is_running(writer)) return false;
    holder = writer.pid;
    return true;
}

void remove_stale_journal_temporaries(const std::string& directory) {
    remove_stale_temporaries_in(directory.c_str(), is_journal_name, nullptr);
}

// lstat looks at the name itself, so a link put in its place fails even when it points to the old
// file. A change of mode or content from elsewhere moves the change time and ends ownership too.
bool JournalFile::still_own() const {
    struct stat info {};
    return ::lstat(m_path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_dev == m_device &&
           info.st_ino == m_inode && info.st_size == m_size && info.st_ctim.tv_sec == m_changed.tv_sec &&
           info.st_ctim.tv_nsec == m_changed.tv_nsec;
}

void JournalFile::remember_written() {
    int holder = 0;
    (void)m_lock.take(m_path.c_str(), holder);
    struct stat info {};
    if (::lstat(m_path.c_str(), &info) == 0) {
        m_device = info.st_dev;
        m_inode = info.st_ino;
        m_size = info.st_size;
        m_changed = info.st_ctim;
    }
}

WriteResult JournalFile::write(const std::string& directory, const char* data_file_name,
                               const std::vector<unsigned char>& bytes, int& error) {
    error = 0;
    const std::vector<unsigned char> sealed = with_journal_trailer(bytes, {data_file_name, this_program()});
    if (exists()) {
        if (still_own()) {
            const WriteResult result = write_file_replacing(m_path.c_str(), sealed, nullptr, error);
            // Renamed into place before its directory's flush failed: it is the journal now.
            if (result == WriteResult::ok || !still_own()) remember_written();
            // A record that could not be written is tried again with every write.
            if (m_record_error != 0) record(m_path);
            return result;
        }
        // Gone, or another file under its name now: that file stays and is no rescue of the
        // program's; the journal goes on anew.
        forget_rescue(m_path);
        m_path.clear();
    }
    for (int number = 0; number < MOST_JOURNAL_NAMES; ++number) {
        const std::string path = directory + "/" + journal_name(data_file_name, number);
        struct stat taken {};
        if (::lstat(path.c_str(), &taken) == 0) continue;
        // Recorded before it bears its name: a kill at any moment leaves no journal unnamed.
        const bool added = record(path);
        const WriteResult result = write_new_file(path.c_str(), sealed, error);
        if (result != WriteResult::ok && added) forget_rescue(path);
        if (result == WriteResult::cannot_create && error == EEXIST) continue;
        if (result != WriteResult::ok) return result;
        m_path = path;
        remember_written();
        return WriteResult::ok;
    }
    return WriteResult::cannot_create;
}

bool JournalFile::record(const std::string& path) {
    bool added = false;
    m_record_error = record_rescue(path, &added) == 0 ? 0 : errno;
    return added;
}

void JournalFile::remove() {
    if (!exists()) return;
    if (still_own()) ::unlink(m_path.c_str());
    forget_rescue(m_path);
    m_path.clear();
    m_lock.release();
}

void JournalFile::release() {
    m_path.clear();
    m_lock.release();
}

bool JournalFile::adopt(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    m_path = path;
    m_record_error = 0;
    remember_written();
    return true;
}

}  // namespace mv
