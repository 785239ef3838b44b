/*
 * Keeps a text list of absolute paths in the state directory, so that rescued files can be found
 * again from any current directory. Each change takes the lock, reads the whole list, alters it in
 * memory and replaces the file. Parsing and formatting apply the same rules, so a bad line or a
 * duplicate is dropped whichever way it came in. A change that would alter nothing skips the
 * write.
 */
#include "datafile/rescue_record.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>

#include "platform/file_io.h"

namespace mv {
namespace {

constexpr char PROGRAM_FOLDER[] = "malvetrin";
constexpr char RECORD_NAME[] = "gerettet";
// Far more than an evening's rescues; a record gone wild is read no further.
constexpr std::size_t MOST_RECORD_BYTES = 256 * 1024;

// The journal's writer records its journal on a thread of its own: every change of the record
// reads and writes it whole, one at a time.
std::mutex record_change;

bool is_absolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string record_path() {
    const std::string directory = state_directory();
    return directory.empty() ? std::string() : directory + "/" + RECORD_NAME;
}

// With no state directory, or when read_file fails, the list is empty, so the first rescue starts
// from nothing.
std::vector<std::string> read_record() {
    const std::string path = record_path();
    std::vector<unsigned char> bytes;
    if (path.empty() || read_file(path.c_str(), bytes, MOST_RECORD_BYTES) != 0) return {};
    return parse_rescue_record(std::string(bytes.begin(), bytes.end()));
}

int write_record(const std::vector<std::string>& paths) {
    // Comes first because the directory may not exist yet; its success also means that record_path
    // is not empty.
    if (make_state_directory() != 0) return -1;
    const std::string path = record_path();
    const std::string text = format_rescue_record(paths);
    int error = 0;
    const WriteResult result = write_file_replacing(
        path.c_str(), std::vector<unsigned char>(text.begin(), text.end()), nullptr, error);
    if (result == WriteResult::ok) return 0;
    // Callers learn the reason through errno, so the error handed back by the write is put there.
    errno = error;
    return -1;
}

bool is_regular_file(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string state_directory() {
    const char* state_home = std::getenv("XDG_STATE_HOME");
    // The null test must stand first, as is_absolute builds a std::string from the pointer. An
    // empty or relative XDG_STATE_HOME is passed over and HOME is tried: "/home/u" gives
    // "/home/u/.local/state/malvetrin".
    if (state_home != nullptr && is_absolute(state_home))
        return std::string(state_home) + "/" + PROGRAM_FOLDER;
    const char* home = std::getenv("HOME");
    if (home != nullptr && is_absolute(home)) return std::string(home) + "/.local/state/" + PROGRAM_FOLDER;
    return "";
}

int make_state_directory() {
    const std::string directory = state_directory();
    if (directory.empty()) {
        errno = ENOENT;
        return -1;
    }
    // Every level from the top, as mkdir -p does; the levels that exist stay as they are.
    for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        const std::string level = directory.substr(0, slash);
        if (::mkdir(level.c_str(), 0700) == 0) {
            // The new level's name is kept by its parent's directory.
            if (flush_directory_of(level.c_str()) != 0) return -1;
        } else if (errno != EEXIST) {
            return -1;
        }
        // Tested at the end of the pass, so that the last level is made too and npos is not
        // advanced.
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    // EEXIST is also what mkdir gives for a plain file of that name, so the final path is checked
    // to be a directory.
    if (::stat(directory.c_str(), &info) != 0) return -1;
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return -1;
    }
    return 0;
}

std::vector<std::string> parse_rescue_record(const std::string& text) {
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Blank lines fail the first test. "/a", "", "b", "/a", "/c" on five lines give "/a" and
        // "/c", in the order of their first appearance.
        if (!is_absolute(line) || line.find('\0') != std::string::npos) continue;
        if (std::find(paths.begin(), paths.end(), line) == paths.end()) paths.push_back(line);
    }
    return paths;
}

std::string format_rescue_record(const std::vector<std::string>& paths) {
    std::vector<std::string> written;
    std::string text;
    for (const std::string& path : paths) {
        // A line feed in a path would split it into two records.
        if (!is_absolute(path) || path.find_first_of(std::string("\n\0", 2)) != std::string::npos) continue;
        if (std::find(written.begin(), written.end(), path) != written.end()) continue;
        written.push_back(path);
        text += path + "\n";
    }
    return text;
}

int record_rescue(const std::string& path, bool* added) {
    if (added != nullptr) *added = false;
    // Refused up front, because format_rescue_record would silently leave such a path out and the
    // caller would take it as recorded.
    if (!is_absolute(path) || path.find('\n') != std::string::npos || path.find('\0') != std::string::npos) {
        errno = EINVAL;
        return -1;
    }
    // Held from reading to writing; otherwise two threads could start from the same list and the
    // later write would lose the other's path.
    const std::lock_guard lock(record_change);
    std::vector<std::string> paths = read_record();
    if (std::find(paths.begin(), paths.end(), path) != paths.end()) return 0;
    // Added at the end, which keeps the list oldest first.
    paths.push_back(path);
    if (write_record(paths) != 0) return -1;
    // Set only after the write succeeded, so true means that this call put the path on disk.
    if (added != nullptr) *added = true;
    return 0;
}

int forget_rescue(const std::string& path) {
    const std::lock_guard lock(record_change);
    std::vector<std::string> paths = read_record();
    const auto found = std::find(paths.begin(), paths.end(), path);
    // A path that is not listed needs no write, so the state directory is not created for it.
    if (found == paths.end()) return 0;
    paths.erase(found);
    return write_record(paths);
}

std::vector<std::string> recorded_rescues() {
    std::vector<std::string> paths = read_record();
    // Filters the copy in memory; the file keeps paths whose files are missing at the moment.
    std::erase_if(paths, [](const std::string& p) { return !is_regular_file(p); });
    return paths;
}

int drop_gone_rescues() {
    const std::lock_guard lock(record_change);
    std::vector<std::string> paths = read_record();
    const std::size_t recorded = paths.size();
    std::erase_if(paths,
                  [](const std::string& p) { return !is_regular_file(p) && !is_being_written(p.c_str()); });
    // Entries are only removed here, so an equal count means an unchanged list and no write.
    return paths.size() == recorded ? 0 : write_record(paths);
}

// Joins text only: the name need not exist, and ".." or links in it are not resolved.
std::string absolute_path_of(const char* name) {
    if (name[0] == '/') return name;
    char current[PATH_MAX];
    if (::getcwd(current, sizeof current) == nullptr) return "";
    const std::string directory = current;
    // The root already ends in a slash: "wett.dat" there becomes "/wett.dat", not "//wett.dat".
    return directory == "/" ? "/" + std::string(name) : directory + "/" + name;
}

}  // namespace mv
