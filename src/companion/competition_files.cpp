#include "companion/competition_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "competition/competition_state.h"
#include "competition/defaults.h"
#include "datafile/data_file.h"
#include "platform/code_page.h"
#include "platform/file_io.h"

namespace mv {

namespace {

std::string failure(const std::string& path, const std::string& what) { return path + ": " + what; }

// Runs write in the directory of path with the file's own name, and comes back.
WriteResult write_in_directory(const std::string& path, int& error,
                               const std::function<WriteResult(const char* name)>& write) {
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        error = EISDIR;
        return WriteResult::cannot_create;
    }
    FileDescriptor here(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!here.is_open()) {
        error = errno;
        return WriteResult::cannot_create;
    }
    if (!directory.empty() && ::chdir(directory.c_str()) != 0) {
        error = errno;
        return WriteResult::cannot_create;
    }
    const WriteResult result = write(name.c_str());
    // Back where the paths of the command line are relative to; should that fail, the file is
    // written all the same, and each command writes its one file last.
    [[maybe_unused]] const int back = ::fchdir(here.get());
    return result;
}

std::string write_failure(const std::string& path, WriteResult result, int error) {
    if (result == WriteResult::backup_failed) {
        return failure(path, "keine Sicherungskopie möglich: " + error_text(error) +
                                 " (die vorhandene Datei ist unverändert)");
    }
    const char* what = result == WriteResult::write_failed ? "konnte nicht geschrieben werden: "
                                                           : "konnte nicht angelegt werden: ";
    return failure(path, what + error_text(error) + " (eine vorhandene Datei ist unverändert)");
}

}  // namespace

std::string error_text(int error) {
    // A path of the command line that is not there; the screen program's wording speaks of the
    // file its prompt named.
    if (error == ENOENT) return "Datei oder Verzeichnis nicht gefunden";
    return utf8_of_cp437(file_error_text(error));
}

void start_new_competition(Competition& c) {
    c = Competition{};
    set_defaults(c);
}

int load_competition(const std::string& path, Competition& c, std::string& error) {
    start_new_competition(c);
    int read_error = 0;
    switch (load_data_file(path.c_str(), c, read_error)) {
        case DecodeResult::ok:
            return 0;
        case DecodeResult::unreadable:
            error = failure(path, "kann nicht gelesen werden: " + error_text(read_error));
            return -1;
        case DecodeResult::no_signature:
            error = failure(path, "ist keine Datendatei von Malvetrin");
            return -1;
        case DecodeResult::too_many_participants:
            error = failure(path, "hat mehr als 200 Teilnehmer und ist beschädigt");
            return -1;
        case DecodeResult::too_short:
        case DecodeResult::no_version:
            error = failure(path, "ist beschädigt (kürzer als ihr Format oder ohne Versionsnummer)");
            return -1;
        case DecodeResult::no_memory:
            error = failure(path, "nicht genug Speicher für die Teilnehmer");
            return -1;
    }
    return -1;
}

int save_competition(const Competition& c, const std::string& path, std::string& error) {
    const std::vector<unsigned char> bytes = encode_data_file(c);
    int write_error = 0;
    const WriteResult result = write_in_directory(path, write_error, [&](const char* name) {
        // Only a file that is there is kept as the backup: the backup step first removes an
        // older backup, which must not happen for nothing.
        const bool replacing = ::access(name, F_OK) == 0;
        return write_data_file(name, bytes, replacing, write_error);
    });
    if (result == WriteResult::ok) return 0;
    error = write_failure(path, result, write_error);
    return -1;
}

int write_output_file(const std::string& path, const std::string& bytes, std::string& error) {
    const std::vector<unsigned char> data(bytes.begin(), bytes.end());
    int write_error = 0;
    const WriteResult result = write_in_directory(path, write_error, [&](const char* name) {
        const WriteResult written = write_file_replacing(name, data, nullptr, write_error);
        // The temporary file was made for the owner alone; a list or a page is for others to
        // read (a web server, a colleague), so it gets the mode any new file would get.
        if (written == WriteResult::ok) {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::chmod(name, 0666 & ~mask);
        }
        return written;
    });
    if (result == WriteResult::ok) return 0;
    error = write_failure(path, result, write_error);
    return -1;
}

int write_private_file(const std::string& path, const std::string& bytes, std::string& error) {
    const std::vector<unsigned char> data(bytes.begin(), bytes.end());
    int write_error = 0;
    const WriteResult result = write_in_directory(path, write_error, [&](const char* name) {
        // The new file takes the old one's mode: the old one is closed to others first (a write
        // protection of the owner's stays and is honoured).
        struct stat info {};
        if (::stat(name, &info) == 0 && S_ISREG(info.st_mode)) ::chmod(name, info.st_mode & 0700);
        const WriteResult written = write_file_replacing(name, data, nullptr, write_error);
        if (written == WriteResult::ok) ::chmod(name, 0600);
        return written;
    });
    if (result == WriteResult::ok) return 0;
    error = write_failure(path, result, write_error);
    return -1;
}

int read_input_file(const std::string& path, std::size_t limit, std::string& bytes, std::string& error) {
    std::vector<unsigned char> data;
    if (read_file(path.c_str(), data, limit + 1) != 0) {
        error = failure(path, "kann nicht gelesen werden: " + error_text(errno));
        return -1;
    }
    if (data.size() > limit) {
        error = failure(path, "ist zu groß (mehr als " + std::to_string(limit / (1024 * 1024)) + " MB)");
        return -1;
    }
    bytes.assign(data.begin(), data.end());
    return 0;
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool file_exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace mv
