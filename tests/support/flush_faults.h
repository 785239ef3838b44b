// Flushes that fail with EIO, for the file writer's flush hook: one for directories only, one for
// files only, so that a test can make either step of a safe write fail.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mv::test {

inline bool is_directory(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

inline int directory_flush_fails(int fd) {
    if (!is_directory(fd)) return ::fsync(fd);
    errno = EIO;
    return -1;
}

inline int file_flush_fails(int fd) {
    if (is_directory(fd)) return ::fsync(fd);
    errno = EIO;
    return -1;
}

}  // namespace mv::test
