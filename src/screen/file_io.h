// Files as the program reads and writes them: whole files read at once, a window read at an
// offset, a file written from the start, and a file replaced safely. Every write goes through
// one call that tests can replace to make a disk fill up.
//
// The functions report failures through their results and errno; they show nothing.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace mv {

// The write call all file output goes through; tests replace it to make a write fail.
using WriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size);
extern WriteFunction file_write_call;

// An open file descriptor that is closed when it goes out of scope.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;

    int get() const { return m_fd; }
    bool is_open() const { return m_fd >= 0; }
    int release();
    // Closes now; 0, or -1 with errno set when closing reported an error (a delayed write).
    int close();

private:
    int m_fd = -1;
};

// Opens a regular file for reading; -1 with errno set for anything else (a directory, a device
// or a pipe would not read as a file of the program, or would block).
int open_regular_file(const char* name);

// Reads up to size bytes from the current offset; the count read (less at the end of the
// file), or -1 on a read error.
ssize_t read_up_to(int fd, void* data, std::size_t size);

// Reads up to size bytes from offset; the count read, or -1 on a read error.
ssize_t read_at(int fd, std::int64_t offset, void* data, std::size_t size);

// Reads a whole regular file, but never more than limit bytes; 0, or -1 with errno set.
int read_file(const char* name, std::vector<unsigned char>& bytes, std::size_t limit);

// Writes all bytes through file_write_call; false with errno set (ENOSPC when the system
// took nothing).
bool write_all(int fd, const void* data, std::size_t size);

// Creates name for writing or empties it; -1 with errno set when that is not possible.
int create_or_truncate(const char* name);

// Opens name for writing, creating it when it does not exist, without emptying it and without
// ever blocking; -1 with errno set when it cannot be opened or is no regular file (a named
// pipe, a device or a directory is never written into).
int open_regular_for_writing(const char* name);

// The reason of a failed file operation in German, for the failures an evening meets (a full
// disk, a write protection, missing rights); errno's own text for the others.
const char* file_error_text(int error);

enum class WriteResult {
    ok,
    cannot_create,  // the new file could not be made or put in place
    write_failed,   // writing or flushing it to disk failed (a full disk, for instance)
};

// Writes bytes as the file name without ever leaving a half-written file under that name: a
// temporary file beside it is written and flushed to disk first; then before_replacing runs
// (the data file makes its backup there); then the new file takes the name. A write-protected
// file left under the name is not replaced (cannot_create). On failure the temporary file is
// removed, the old file keeps its name, and error holds errno.
WriteResult write_file_replacing(const char* name, const std::vector<unsigned char>& bytes,
                                 const std::function<void()>& before_replacing, int& error);

}  // namespace mv
