#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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
SyncFunction file_sync_call = ::fsync;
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

// A fresh temporary file, held (see remove_stale_temporaries) until it is closed; -1 with errno.
int make_held_temporary(std::string& pattern) {
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);  // O_EXCL, owner read/write
    // A file system without locks still takes the file: only the cleanup's protection is lost.
    if (fd >= 0) ::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

bool is_temporary_random(const char* random) {
    if (std::strlen(random) != TEMPORARY_RANDOM_LENGTH) return false;
    for (const char* c = random; *c != '\0'; ++c) {
        if (!((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9'))) return false;
    }
    return true;
}

}  // namespace

int flush_directory_of(const char* name) {
    const std::string directory = directory_of(name);
    FileDescriptor folder(
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.is_open()) return -1;
    if (file_sync_call(folder.get()) != 0) return -1;
    return folder.close();
}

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
// flushed to disk and held open in held; empty (errno set) when that fails.
std::string copy_beside(const char* name, const char* copy_name, FileDescriptor& held) {
    FileDescriptor source(open_regular_file(name));
    struct stat info {};
    if (!source.is_open() || ::fstat(source.get(), &info) != 0) return {};
    std::string temporary = temporary_pattern(copy_name);
    FileDescriptor copy(make_held_temporary(temporary));
    if (!copy.is_open()) return {};
    // Permissions a file system cannot hold (FAT) are no reason to go without the copy.
    ::fchmod(copy.get(), info.st_mode & 07777);
    const bool copied = copy_content(source.get(), copy.get()) && file_sync_call(copy.get()) == 0;
    if (!copied) {
        discard(temporary);
        return {};
    }
    // Held until renamed: the caller closes it then.
    held = std::move(copy);
    return temporary;
}

// bytes written into a fresh temporary file beside name and flushed to disk, with the
// permissions of like when there is one (owner read/write otherwise); its name in temporary,
// and the file held open in file until the caller has given it its name. On failure nothing is
// left behind and error holds errno.
WriteResult write_temporary_beside(const char* name, const std::vector<unsigned char>& bytes,
                                   const struct stat* like, std::string& temporary, FileDescriptor& file,
                                   int& error) {
    // Beside the target, so that the final rename or link stays within one file system.
    temporary = temporary_pattern(name);
    file = FileDescriptor(make_held_temporary(temporary));
    if (!file.is_open()) {
        error = errno;
        return WriteResult::cannot_create;
    }
    reached(ReplaceStep::temporary_created);
    // The replaced file's users keep their access; a failure leaves the file owner-only.
    if (like != nullptr) ::fchmod(file.get(), like->st_mode & 07777);
    // The flush reports what a write left pending; the close, after the rename, has nothing left.
    const bool written = write_all(file.get(), bytes.data(), bytes.size()) && file_sync_call(file.get()) == 0;
    if (!written) {
        error = errno;
        file.close();
        ::unlink(temporary.c_str());
        return WriteResult::write_failed;
    }
    return WriteResult::ok;
}

}  // namespace

int keep_copy_as(const char* name, const char* copy_name) {
    FileDescriptor held;
    std::string temporary = link_beside(name, copy_name);
    if (temporary.empty()) temporary = copy_beside(name, copy_name, held);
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
    FileDescriptor held;
    if (const WriteResult result =
            write_temporary_beside(name, bytes, exists ? &old : nullptr, temporary, held, error);
        result != WriteResult::ok) {
        return result;
    }
    reached(ReplaceStep::temporary_written);

    // Without its copy the old file is not given up.
    if (exists && keep_as != nullptr && keep_copy_as(name, keep_as) != 0) {
        error = errno;
        discard(temporary);
        return WriteResult::backup_failed;
    }
    if (std::rename(temporary.c_str(), name) != 0) {
        error = errno;
        discard(temporary);
        return WriteResult::cannot_create;
    }
    held.close();
    reached(ReplaceStep::replaced);
    if (flush_directory_of(name) != 0) {
        error = errno;
        return WriteResult::write_failed;
    }
    return WriteResult::ok;
}

WriteResult write_new_file(const char* name, const std::vector<unsigned char>& bytes, int& error) {
    std::string temporary;
    FileDescriptor held;
    if (const WriteResult result = write_temporary_beside(name, bytes, nullptr, temporary, held, error);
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
            } else if (write_all(direct.get(), bytes.data(), bytes.size()) &&
                       file_sync_call(direct.get()) == 0 && direct.close() == 0) {
                result = WriteResult::ok;
            } else {
                error = errno;
                result = WriteResult::write_failed;
                discard(name);
            }
        }
    }
    discard(temporary);
    held.close();
    // A name that may not survive a power cut is no new file: it goes again, as if never made.
    if (result == WriteResult::ok && flush_directory_of(name) != 0) {
        error = errno;
        discard(name);
        result = WriteResult::write_failed;
    }
    return result;
}

namespace {

struct StaleCheck {
    NameCheck is_wanted_name = nullptr;
    ContentCheck is_wanted_content = nullptr;
    const char* only_name = nullptr;  // instead of is_wanted_name: the temporaries of one name
    bool links_too = false;           // a second hard link is a stopped copy's, not a live one's
};

bool is_stale_name(const char* entry, const StaleCheck& check) {
    if (entry[0] != '.') return false;
    const std::size_t length = std::strlen(entry);
    if (length < 3 + TEMPORARY_RANDOM_LENGTH || entry[length - TEMPORARY_RANDOM_LENGTH - 1] != '.')
        return false;
    if (!is_temporary_random(entry + length - TEMPORARY_RANDOM_LENGTH)) return false;
    const std::string base(entry + 1, length - TEMPORARY_RANDOM_LENGTH - 2);
    return check.only_name != nullptr ? base == check.only_name : check.is_wanted_name(base.c_str());
}

// Removes the temporary entry of folder when it is a regular file no program holds.
void remove_if_stale(int folder, const char* entry, const StaleCheck& check) {
    // Never follows a link, never waits for a pipe's writer.
    FileDescriptor file(::openat(folder, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!file.is_open() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    const bool link = info.st_nlink > 1;
    if (link && !check.links_too) return;
    // Held by a running program: its write is still under way. A link is never written into,
    // and its lock would be the other name's.
    if (!link && ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return;
    if (check.is_wanted_content != nullptr && !check.is_wanted_content(file.get())) return;
    // Still the file that was checked under the name.
    struct stat now {};
    if (::fstatat(folder, entry, &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != info.st_dev ||
        now.st_ino != info.st_ino) {
        return;
    }
    ::unlinkat(folder, entry, 0);
}

void remove_stale(const std::string& directory_name, const StaleCheck& check) {
    DIR* directory = ::opendir(directory_name.empty() ? "." : directory_name.c_str());
    if (directory == nullptr) return;
    while (const dirent* entry = ::readdir(directory)) {
        if (is_stale_name(entry->d_name, check)) remove_if_stale(::dirfd(directory), entry->d_name, check);
    }
    ::closedir(directory);
}

}  // namespace

void remove_stale_temporaries(const char* name) {
    StaleCheck check;
    check.only_name = base_of(name);
    check.links_too = true;
    remove_stale(directory_of(name), check);
}

bool is_being_written(const char* name) {
    StaleCheck check;
    check.only_name = base_of(name);
    const std::string directory_name = directory_of(name);
    DIR* directory = ::opendir(directory_name.empty() ? "." : directory_name.c_str());
    if (directory == nullptr) return false;
    bool held = false;
    while (const dirent* entry = ::readdir(directory)) {
        if (held || !is_stale_name(entry->d_name, check)) continue;
        FileDescriptor file(::openat(::dirfd(directory), entry->d_name,
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        held = file.is_open() && ::flock(file.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    }
    ::closedir(directory);
    return held;
}

void remove_stale_temporaries_in(const char* directory, NameCheck is_wanted_name,
                                 ContentCheck is_wanted_content) {
    StaleCheck check;
    check.is_wanted_name = is_wanted_name;
    check.is_wanted_content = is_wanted_content;
    remove_stale(directory, check);
}

}  // namespace mv
