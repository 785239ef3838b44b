// Files as the program reads and writes them: whole files read at once, a window read at an
// offset, a file written from the start, and a file replaced safely beside a copy of the old one.
// Every write goes through one call that tests can replace to make a disk fill up, every flush
// to disk through another, every hard link through a third, and a replacement reports its steps
// to a fourth, so that tests can stop it between them.
//
// The functions report failures through their results and errno; they show nothing.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mv {

// The write call all file output goes through; tests replace it to make a write fail.
using WriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size);
extern WriteFunction file_write_call;

// The flush call every file and directory is made durable with; tests replace it to make a
// flush fail (a disk that reports an input/output error only when it is asked to keep data).
using SyncFunction = int (*)(int fd);
extern SyncFunction file_sync_call;

// The hard-link call a copy of a file goes through; tests replace it to stand for a file
// system without hard links (a FAT stick).
using LinkFunction = int (*)(const char* existing, const char* new_name);
extern LinkFunction file_link_call;

// The points between the steps of replacing a file, where a kill or a power cut may stop it.
enum class ReplaceStep {
    temporary_created,  // an empty temporary file stands beside the name
    temporary_written,  // the new content is complete in it and flushed to disk
    copy_made,          // the old file is complete under a temporary name beside its copy's name
    copy_in_place,      // the old file is complete under its copy's name as well as its own
    replaced,           // the new file bears the name
};
using ReplaceStepFunction = void (*)(ReplaceStep step);
// Told of every step as it is reached; none when null. Tests stop a save here.
extern ReplaceStepFunction replace_step_call;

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

// Opens name for writing, creating it when it does not exist, without emptying it and without
// ever blocking; -1 with errno set when it cannot be opened or is no regular file (a named
// pipe, a device or a directory is never written into).
int open_regular_for_writing(const char* name);

// The reason of a failed file operation in German, for the failures an evening meets (a full
// disk, a write protection, missing rights); errno's own text for the others.
const char* file_error_text(int error);

// What writing a file came to: the file layer's one result for what can fail.
enum class [[nodiscard]] WriteResult{
    ok,
    cannot_create,  // the new file could not be made or put in place
    write_failed,   // writing or flushing it or its directory to disk failed (a full disk)
    backup_failed,  // the copy of the old file could not be made: nothing was replaced
};

// Makes copy_name a complete copy of the file name, which keeps its name: a hard link to it,
// or where the file system has none a copy flushed to disk, under a temporary name first and
// then renamed over copy_name, so that copy_name holds the old or the new copy at every
// moment. 0, or -1 with errno set (name and copy_name are then as they were). The directory is
// not flushed: the replacement that follows in it flushes both names at once.
int keep_copy_as(const char* name, const char* copy_name);

// True when name is a regular file without any write permission bit: the user's protection of
// it, which the program honours for root too.
bool is_write_protected(const char* name);
bool is_write_protected(const struct stat& info);

// Writes bytes as the file name without ever leaving the name without a complete file: a
// temporary file beside it is written and flushed to disk first; then (with keep_as) the old
// file is kept as keep_as by keep_copy_as (backup_failed when it cannot be, the name and its
// old file untouched); then the new file is renamed over the name and the directory flushed.
// A directory that cannot be flushed is write_failed: the new file bears the name, but a power
// cut could still take it. Only a
// regular file is replaced (anything else under the name is cannot_create), and the new file
// takes its permissions; a new name is owner read/write. A file that is write-protected
// (is_write_protected) or that the user may not write is never replaced, and nothing is written
// (cannot_create, EACCES). On failure the temporary file is removed, the old file keeps its
// name, and error holds errno. name may have a directory part; the temporary file stands in it.
WriteResult write_file_replacing(const char* name, const std::vector<unsigned char>& bytes,
                                 const char* keep_as, int& error);

// Writes bytes as the new file name, never over a file that is there: a temporary file beside
// it is written and flushed, then linked to the name, which fails when the name is taken (on a
// file system without hard links the name is created exclusively and written), and the
// directory is flushed. cannot_create with error EEXIST when the name is taken; the name then
// stays as it was. When the directory cannot be flushed the new name is removed again
// (write_failed).
WriteResult write_new_file(const char* name, const std::vector<unsigned char>& bytes, int& error);

// Flushes the directory of name (its directory part, the current one without) to disk, so that
// a name made or changed in it stays; 0, or -1 with errno set.
int flush_directory_of(const char* name);

// A temporary file stays held by the program writing it (a lock the kernel releases when the
// process ends, by kill -9 too) until it bears its final name: a temporary no process holds was
// left by a stopped write.

// Removes what stopped replacements of name left behind: the regular files named as their
// temporary files (".", name, ".", six letters or digits) that no running program holds, and
// nothing else.
void remove_stale_temporaries(const char* name);

// True when a temporary file of name (see remove_stale_temporaries) is held by a running
// program: the name is being written and may not be there yet.
bool is_being_written(const char* name);

// The same in directory ("" for the current one) for every temporary file whose name, without
// the leading point and the random part, is_wanted_name takes, and whose content (the file
// open for reading at its start) is_wanted_content takes. A link, a pipe, a directory or a file
// with a second hard link (a copy of a file still under its own name) is never removed.
using NameCheck = bool (*)(const char* name);
using ContentCheck = bool (*)(int fd);
void remove_stale_temporaries_in(const char* directory, NameCheck is_wanted_name,
                                 ContentCheck is_wanted_content);

}  // namespace mv
