/*
 * Brings a directory of static files in line with one state. write_page_directory sends every text
 * through the same local function, which replaces a file whole or removes it when the text is
 * null, and stops at the first error. Board pages beyond the state's last one are looked for and
 * removed after all writes have succeeded. is_page_directory is the check that gives a readable
 * message for an unusable directory.
 */
#include "web/page_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "companion/competition_files.h"
#include "platform/file_io.h"

namespace mv {

namespace {

// Writes text as directory/name through a temporary file beside it; 0 or the errno.
int write_whole(const std::string& directory, const std::string& name, const std::string& text) {
    const std::string path = directory + "/" + name;
    // The temporary file lies in the target directory because rename replaces a file in one step
    // only within one file system; the process id keeps two running programs off each other's
    // file.
    const std::string temporary = directory + "/." + name + ".neu-" + std::to_string(::getpid());
    // A new file of our own: never one left there, nor one a link under the name points to.
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    const bool written = write_all(fd, text.data(), text.size());
    // errno is saved at once, since the close below could overwrite it; an error from close counts
    // only when writing had none.
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
    return error;
}

// Removes directory/name when it is there; 0 or the errno.
int remove_page(const std::string& directory, const std::string& name) {
    if (::unlink((directory + "/" + name).c_str()) == 0 || errno == ENOENT) return 0;
    return errno;
}

// The names tafel-N.html in directory with N beyond count.
std::vector<std::string> stale_board_pages(const std::string& directory, std::size_t count) {
    std::vector<std::string> stale;
    DIR* listing = ::opendir(directory.c_str());
    if (listing == nullptr) return stale;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with("tafel-") || !name.ends_with(".html")) continue;
        // The prefix has 6 characters and the ending 5: tafel-12.html has 13, which leaves 2 for
        // the number "12". The two cannot overlap, so the length never goes below zero.
        const std::string_view number = name.substr(6, name.size() - 6 - 5);
        // At most six digits are taken, so std::stoul below can neither fail to parse nor
        // overflow.
        if (number.empty() || number.size() > 6 ||
            number.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        // With a count of 3, tafel-4.html is stale and tafel-3.html stays.
        if (std::stoul(std::string(number)) > count) stale.emplace_back(name);
    }
    ::closedir(listing);
    return stale;
}

}  // namespace

int write_page_directory(const std::string& directory, const LiveState& state, std::string& error) {
    int failed = 0;
    std::string failed_name;
    // After the first failure each later call returns at once, so the old stand.txt stays in place
    // and failed_name keeps the file that caused the error.
    const auto write = [&](const std::string& name, const SharedText& text) {
        if (failed != 0) return;
        failed = text == nullptr ? remove_page(directory, name) : write_whole(directory, name, *text);
        if (failed != 0) failed_name = name;
    };
    for (int c = 0; c < CATEGORY_COUNT; ++c)
        write("kategorie-" + std::to_string(c + 1) + ".html", state.categories[c].html);
    for (std::size_t i = 0; i < state.board.size(); ++i)
        write("tafel-" + std::to_string(i + 1) + ".html", state.board[i].html);
    write("index.html", state.overview.html);
    write("stand.txt", state.token_text);
    // Board pages past the last, left from a longer board.
    if (failed == 0) {
        for (const std::string& name : stale_board_pages(directory, state.board.size())) {
            if (failed == 0) failed = remove_page(directory, name);
            if (failed != 0 && failed_name.empty()) failed_name = name;
        }
    }
    if (failed == 0) return 0;
    error = directory + "/" + failed_name + ": kann nicht geschrieben werden: " + error_text(failed);
    return -1;
}

bool is_page_directory(const std::string& directory, std::string& error) {
    struct stat info {};
    if (::stat(directory.c_str(), &info) != 0) {
        error = directory + ": " + (errno == ENOENT ? "dieses Verzeichnis gibt es nicht" : error_text(errno));
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = directory + ": ist kein Verzeichnis";
        return false;
    }
    // Creating, renaming and removing entries needs both write and search permission on the
    // directory.
    if (::access(directory.c_str(), W_OK | X_OK) != 0) {
        error = directory + ": in dieses Verzeichnis darf die Anzeige nicht schreiben";
        return false;
    }
    return true;
}

}  // namespace mv
