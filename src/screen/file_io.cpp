/*
 * Wraps the POSIX file calls so that short transfers and interrupted calls are dealt with in one
 * place. Reading goes from open_regular_file through a FileDescriptor to read_up_to; replacing a
 * file goes through a temporary file, write_all, a flush and a rename. errno carries the reason of
 * a failure, so it is copied or set around any cleanup call that could change it.
 */
#include "screen/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "screen/code_page.h"

namespace mv {

// A replacement has to keep write's contract, because write_all relies on it: the count taken, or
// -1 with errno set.
WriteFunction file_write_call = ::write;

namespace {

// Makes a rename durable; a directory that cannot be flushed is no reason to fail.
void flush_directory() {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileDescriptor::~FileDescriptor() {
    // An error from this close is lost; a writer that needs to know calls close() first.
    if (m_fd >= 0) ::close(m_fd);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // Without this test a move onto itself would close the descriptor and then keep its number.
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
    // Forgotten even when closing failed: the number may already belong to another file, and the
    // destructor must not close it again.
    m_fd = -1;
    return result == 0 ? 0 : -1;
}

int open_regular_file(const char* name) {
    // O_NONBLOCK keeps a named pipe without a writer from holding up the open; the type is then
    // checked on the descriptor itself, so what was checked is what gets read.
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}

ssize_t read_up_to(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(data);
    std::size_t done = 0;
    // One read may deliver less than asked, so only 0 counts as the end: 100 bytes wanted from a
    // 60-byte file take a read of 60 and a read of 0, and return 60.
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
        // pread takes its own offset and leaves the descriptor's position alone.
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
    FileDescriptor file(open_regular_file(name));
    if (!file.is_open()) return -1;
    // The buffer takes the full limit up front and is cut to the bytes read below; of a longer
    // file the first limit bytes arrive, and the result is still 0.
    bytes.resize(limit);
    const ssize_t n = read_up_to(file.get(), bytes.data(), bytes.size());
    if (n < 0) {
        const int saved_errno = errno;
        bytes.clear();
        errno = saved_errno;
        return -1;
    }
    bytes.resize(static_cast<std::size_t>(n));
    return 0;
}

bool write_all(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = file_write_call(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 sets no errno, and trying again could loop forever.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

int create_or_truncate(const char* name) {
    // O_TRUNC drops the old content at once, before anything new is written; the umask narrows
    // 0666.
    return ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
}

int open_regular_for_writing(const char* name) {
    // A named pipe without a reader would refuse the open with another reason; a device would
    // take it: both are no file to write a list into.
    struct stat existing {};
    if (::stat(name, &existing) == 0 && !S_ISREG(existing.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) return -1;
    struct stat info {};
    // Checked again on the open descriptor, since the name may have come to mean something else
    // after the stat.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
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
        // Where the open may create the file, a missing file is no error, so ENOENT points to the
        // path leading to it.
        case ENOENT:
            return "das Verzeichnis gibt es nicht"_cp;
        case ENAMETOOLONG:
            return "der Name ist zu lang"_cp;
        default:
            return std::strerror(error);
    }
}

// name must be a plain file name in the working directory: the temporary name puts a dot in front
// of it, and flush_directory flushes ".". error is set only on failure.
WriteResult write_file_replacing(const char* name, const std::vector<unsigned char>& bytes,
                                 const std::function<void()>& before_replacing, int& error) {
    // Beside the target, so that the final rename stays within one file system.
    std::string temporary = std::string(".") + name + ".XXXXXX";
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));  // O_EXCL, owner read/write
    if (!file.is_open()) {
        error = errno;
        return WriteResult::cannot_create;
    }
    // The flush comes before the rename, so that the name cannot pass to content that has not
    // reached the disk.
    bool written = write_all(file.get(), bytes.data(), bytes.size()) && ::fsync(file.get()) == 0;
    if (!written) error = errno;
    // A close error counts only if all went well before; otherwise the first reason stays in
    // error.
    if (file.close() != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return WriteResult::write_failed;
    }

    // Reached only once the new content is on disk, so a failed write never triggers the callback.
    // An empty function is allowed.
    if (before_replacing) before_replacing();
    // A file still under the name (no backup was possible) is replaced only if it could have
    // been overwritten: the rename would pass over a write protection.
    if (::access(name, W_OK) != 0 && errno != ENOENT) {
        error = errno;
        ::unlink(temporary.c_str());
        return WriteResult::cannot_create;
    }
    // The rename swaps the files in one step: a reader opening name finds the old file or the new
    // one, not a mixture.
    if (std::rename(temporary.c_str(), name) != 0) {
        error = errno;
        ::unlink(temporary.c_str());
        return WriteResult::cannot_create;
    }
    flush_directory();
    return WriteResult::ok;
}

}  // namespace mv
