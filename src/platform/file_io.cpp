#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/code_page.h"

namespace mv {

WriteFunction file_write_call = ::write;
LinkFunction file_link_call = ::link;
ReplaceStepFunction replace_step_call = nullptr;

namespace {

// The pattern mkostemp fills in: the name hidden, six characters after it.
constexpr char TEMPORARY_SUFFIX[] = ".XXXXXX";
constexpr std::size_t TEMPORARY_RANDOM_LENGTH = sizeof TEMPORARY_SUFFIX - 2;

// The directory part of a name (with its final slash; "" for a name in the current directory)
// and the name within it.
std::string directory_of(const char* name) {
    const char* slash = std::strrchr(name, '/');
    return slash == nullptr ? std::string() : std::string(name, static_cast<std::size_t>(slash - name) + 1);
}
const char* base_of(const char* name) {
    const char* slash = std::strrchr(name, '/');
    return slash == nullptr ? name : slash + 1;
}

// Hidden beside the name, in its directory.
std::string temporary_pattern(const char* name) {
    return directory_of(name) + "." + base_of(name) + TEMPORARY_SUFFIX;
}

void reached(ReplaceStep step) {
    if (replace_step_call != nullptr) replace_step_call(step);
}

// Removes a temporary file without disturbing the errno a failure is reported with.
void discard(const std::string& temporary) {
    const int saved_errno = errno;
    ::unlink(temporary.c_str());
    errno = saved_errno;
}

// Makes a rename of name durable; a directory that cannot be flushed is no reason to fail.
void flush_directory(const char* name) {
    const std::string directory = directory_of(name);
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileDescriptor::~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = other.release();
    }
    return *this;
}

int FileDescriptor::release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

int FileDescriptor::close() {
    if (m_fd < 0) return 0;
    const int result = ::close(m_fd);
    m_fd = -1;
    return result == 0 ? 0 : -1;
}

namespace {

// fd when it is open on a regular file; otherwise it is closed and -1 returned with EISDIR.
int only_regular(int fd) {
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}

}  // namespace

int open_regular_file(const char* name) {
    return only_regular(::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
}

ssize_t read_up_to(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

ssize_t read_at(int fd, std::int64_t offset, void* data, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n =
            ::pread(fd, bytes + done, size - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

int read_file(const char* name, std::vector<unsigned char>& bytes, std::size_t limit) {
    bytes.clear();
    FileDescriptor file(open_regular_file(name));
    if (!file.is_open()) return -1;
    // Room for what the file holds now and one byte more, which tells a file that grew since
    // from one that ended; the buffer grows only while the file goes on, never past the limit.
    struct stat info {};
    std::size_t room = 0;
    if (::fstat(file.get(), &info) == 0 && info.st_size >= 0)
        room = std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_size) + 1, limit);
    constexpr std::size_t SMALLEST_ROOM = 4096;
    room = std::min(std::max(room, SMALLEST_ROOM), limit);
    std::size_t filled = 0;
    for (;;) {
        bytes.resize(room);
        const ssize_t n = read_up_to(file.get(), bytes.data() + filled, room - filled);
        if (n < 0) {
            const int saved_errno = errno;
            bytes.clear();
            errno = saved_errno;
            return -1;
        }
        filled += static_cast<std::size_t>(n);
        if (filled < room || room == limit) break;
        room = room > limit / 2 ? limit : room * 2;
    }
    bytes.resize(filled);
    return 0;
}

bool write_all(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = file_write_call(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

int open_regular_for_writing(const char* name) {
    // A named pipe without a reader would refuse the open with another reason; a device would
    // take it: both are no file to write a list into.
    struct stat existing {};
    if (::stat(name, &existing) == 0 && !S_ISREG(existing.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    return only_regular(::open(name, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
}

const char* file_error_text(int error) {
    switch (error) {
        case ENOSPC:
            return "kein Platz mehr auf dem Datenträger"_cp;
        case EDQUOT:
            return "das Speicherkontingent ist erschöpft"_cp;
        case EROFS:
            return "der Datenträger ist schreibgeschützt"_cp;
        case EACCES:
        case EPERM:
            return "keine Berechtigung"_cp;
        case EIO:
            return "Ein-/Ausgabefehler des Datenträgers"_cp;
        case EISDIR:
            return "das ist keine gewöhnliche Datei"_cp;
        case ENOENT:
            return "die Datei oder ihr Verzeichnis gibt es nicht"_cp;
        case ENOTDIR:
            return "ein Teil des Pfades ist kein Verzeichnis"_cp;
        case ENAMETOOLONG:
            return "der Name ist zu lang"_cp;
        case EFBIG:
            return "die Datei ist zu groß"_cp;
        default:
            return std::strerror(error);
    }
}

namespace {

// The file name hard-linked under a fresh temporary name beside copy_name: nothing is written,
// so neither a full disk nor a kill can leave half a copy. Empty where no link can be made.
std::string link_beside(const char* name, const char* copy_name) {
    std::string temporary = temporary_pattern(copy_name);
    // mkostemp finds a name no file bears; the link takes the place of its empty file.
    FileDescriptor placeholder(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!placeholder.is_open()) return {};
    placeholder.close();
    if (::unlink(temporary.c_str()) != 0) return {};
    if (file_link_call(name, temporary.c_str()) != 0) return {};
    return temporary;
}

bool copy_content(int from, int to) {
    unsigned char buffer[65536];
    for (;;) {
        const ssize_t n = read_up_to(from, buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) return true;
        if (!write_all(to, buffer, static_cast<std::size_t>(n))) return false;
    }
}

// The file name copied into a fresh temporary file beside copy_name, with its permissions,
// flushed to disk; empty (errno set) when that fails.
std::string copy_beside(const char* name, const char* copy_name) {
    FileDescriptor source(open_regular_file(name));
    struct stat info {};
    if (!source.is_open() || ::fstat(source.get(), &info) != 0) return {};
    std::string temporary = temporary_pattern(copy_name);
    FileDescriptor copy(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!copy.is_open()) return {};
    // Permissions a file system cannot hold (FAT) are no reason to go without the copy.
    ::fchmod(copy.get(), info.st_mode & 07777);
    bool copied = copy_content(source.get(), copy.get()) && ::fsync(copy.get()) == 0;
    if (copy.close() != 0) copied = false;
    if (!copied) {
        discard(temporary);
        return {};
    }
    return temporary;
}

// bytes written into a fresh temporary file beside name and flushed to disk, with the
// permissions of like when there is one (owner read/write otherwise); its name in temporary.
// On failure nothing is left behind and error holds errno.
WriteResult write_temporary_beside(const char* name, const std::vector<unsigned char>& bytes,
                                   const struct stat* like, std::string& temporary, int& error) {
    // Beside the target, so that the final rename or link stays within one file system.
    temporary = temporary_pattern(name);
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));  // O_EXCL, owner read/write
    if (!file.is_open()) {
        error = errno;
        return WriteResult::cannot_create;
    }
    reached(ReplaceStep::temporary_created);
    // The replaced file's users keep their access; a failure leaves the file owner-only.
    if (like != nullptr) ::fchmod(file.get(), like->st_mode & 07777);
    bool written = write_all(file.get(), bytes.data(), bytes.size()) && ::fsync(file.get()) == 0;
    if (!written) error = errno;
    if (file.close() != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return WriteResult::write_failed;
    }
    return WriteResult::ok;
}

}  // namespace

int keep_copy_as(const char* name, const char* copy_name) {
    std::string temporary = link_beside(name, copy_name);
    if (temporary.empty()) temporary = copy_beside(name, copy_name);
    if (temporary.empty()) return -1;
    reached(ReplaceStep::copy_made);
    const int moved = std::rename(temporary.c_str(), copy_name);
    // A rename between two links of one file does nothing and succeeds, and a stopped save can
    // leave copy_name linked to name: the temporary link must go in any case.
    discard(temporary);
    if (moved != 0) return -1;
    reached(ReplaceStep::copy_in_place);
    return 0;
}

bool is_write_protected(const struct stat& info) {
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool is_write_protected(const char* name) {
    struct stat info {};
    return ::stat(name, &info) == 0 && S_ISREG(info.st_mode) && is_write_protected(info);
}

WriteResult write_file_replacing(const char* name, const std::vector<unsigned char>& bytes,
                                 const char* keep_as, int& error) {
    struct stat old {};
    const bool exists = ::stat(name, &old) == 0;
    // A pipe or a device under the name is no file of the program; a rename would drop it.
    if (exists && !S_ISREG(old.st_mode)) {
        error = EISDIR;
        return WriteResult::cannot_create;
    }
    // A file is replaced only if it could have been overwritten: the rename would pass over a
    // write protection, and root passes over every one but the mode's own.
    if (exists && is_write_protected(old)) {
        error = EACCES;
        return WriteResult::cannot_create;
    }
    if (exists && ::access(name, W_OK) != 0) {
        error = errno;
        return WriteResult::cannot_create;
    }
    std::string temporary;
    if (const WriteResult result =
            write_temporary_beside(name, bytes, exists ? &old : nullptr, temporary, error);
        result != WriteResult::ok) {
        return result;
    }
    reached(ReplaceStep::temporary_written);

    if (exists && keep_as != nullptr) keep_copy_as(name, keep_as);
    if (std::rename(temporary.c_str(), name) != 0) {
        error = errno;
        ::unlink(temporary.c_str());
        return WriteResult::cannot_create;
    }
    reached(ReplaceStep::replaced);
    flush_directory(name);
    return WriteResult::ok;
}

WriteResult write_new_file(const char* name, const std::vector<unsigned char>& bytes, int& error) {
    std::string temporary;
    if (const WriteResult result = write_temporary_beside(name, bytes, nullptr, temporary, error);
        result != WriteResult::ok) {
        return result;
    }
    WriteResult result = WriteResult::ok;
    if (file_link_call(temporary.c_str(), name) != 0) {
        error = errno;
        result = WriteResult::cannot_create;
        if (error != EEXIST) {
            // A file system without hard links: the name made exclusively, then written.
            FileDescriptor direct(::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            if (!direct.is_open()) {
                error = errno;
            } else if (write_all(direct.get(), bytes.data(), bytes.size()) && ::fsync(direct.get()) == 0 &&
                       direct.close() == 0) {
                result = WriteResult::ok;
            } else {
                error = errno;
                result = WriteResult::write_failed;
            }
        }
    }
    discard(temporary);
    if (result == WriteResult::ok) flush_directory(name);
    return result;
}

void remove_stale_temporaries(const char* name) {
    const std::string prefix = std::string(".") + base_of(name) + ".";
    const std::string directory_name = directory_of(name);
    const auto is_temporary = [&prefix](const char* entry) {
        if (std::strncmp(entry, prefix.c_str(), prefix.size()) != 0) return false;
        const char* random = entry + prefix.size();
        if (std::strlen(random) != TEMPORARY_RANDOM_LENGTH) return false;
        for (const char* c = random; *c != '\0'; ++c) {
            if (!((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9'))) {
                return false;
            }
        }
        return true;
    };
    DIR* directory = ::opendir(directory_name.empty() ? "." : directory_name.c_str());
    if (directory == nullptr) return;
    while (const dirent* entry = ::readdir(directory)) {
        if (!is_temporary(entry->d_name)) continue;
        struct stat info {};
        // A link or a directory of that name is not one the program made.
        if (::fstatat(::dirfd(directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode)) {
            continue;
        }
        ::unlinkat(::dirfd(directory), entry->d_name, 0);
    }
    ::closedir(directory);
}

}  // namespace mv
