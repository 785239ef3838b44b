#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace mv {
namespace {

// A descriptor of the regular file name for its lock: never blocking on a pipe, and not handed
// to the commands the program runs, which would hold the lock beyond the program's end.
int open_for_lock(const char* name, struct stat& info) {
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}

bool try_flock(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept
    : m_fd(other.m_fd), m_device(other.m_device), m_inode(other.m_inode) {
    other.m_fd = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        m_device = other.m_device;
        m_inode = other.m_inode;
        other.m_fd = -1;
    }
    return *this;
}

LockResult FileLock::take(const char* name, int& holder) {
    holder = 0;
    if (is_on(name)) return LockResult::ok;
    struct stat info {};
    const int fd = open_for_lock(name, info);
    if (fd < 0) return LockResult::failed;
    if (!try_flock(fd)) {
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK) {
            errno = error;
            return LockResult::failed;
        }
        holder = flock_holder(info.st_dev, info.st_ino);
        return LockResult::held_elsewhere;
    }
    release();
    m_fd = fd;
    m_device = info.st_dev;
    m_inode = info.st_ino;
    return LockResult::ok;
}

void FileLock::release() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool FileLock::is_on(const char* name) const {
    struct stat info {};
    return held() && ::stat(name, &info) == 0 && info.st_dev == m_device && info.st_ino == m_inode;
}

bool locked_elsewhere(const char* name, int& holder) {
    holder = 0;
    struct stat info {};
    const int fd = open_for_lock(name, info);
    if (fd < 0) return false;
    const bool free = try_flock(fd);
    const bool blocked = !free && errno == EWOULDBLOCK;
    ::close(fd);  // gives back the lock taken for the test
    if (!blocked) return false;
    holder = flock_holder(info.st_dev, info.st_ino);
    // This process's own lock on the file, through another descriptor.
    return holder != static_cast<int>(::getpid());
}

int flock_holder(dev_t device, ino_t inode) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10952953 0 EOF"; a waiter's line has "->".
        std::istringstream fields(line);
        std::string number, kind, mode, access, file;
        long pid = 0;
        if (!(fields >> number >> kind) || kind != "FLOCK") continue;
        if (!(fields >> mode >> access >> pid >> file)) continue;
        unsigned int major_number = 0;
        unsigned int minor_number = 0;
        unsigned long long inode_number = 0;
        if (std::sscanf(file.c_str(), "%x:%x:%llu", &major_number, &minor_number, &inode_number) != 3)
            continue;
        if (major_number == ::major(device) && minor_number == ::minor(device) &&
            inode_number == static_cast<unsigned long long>(inode) && pid > 0) {
            return static_cast<int>(pid);
        }
    }
    return 0;
}

namespace {

// The start time of process pid from /proc (field 22 of its stat line), 0 when it does not run
// or is a zombie.
std::uint64_t start_time_of(std::int32_t pid) {
    if (pid <= 0) return 0;
    std::ifstream stat_file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat_file, line)) return 0;
    // The command name in parentheses may hold blanks and parentheses itself.
    const std::size_t end_of_name = line.rfind(')');
    if (end_of_name == std::string::npos) return 0;
    std::istringstream fields(line.substr(end_of_name + 1));
    std::string field;
    std::string state;
    fields >> state;
    if (state == "Z" || state == "X" || state == "x") return 0;
    // State was field 3; the start time is field 22.
    for (int number = 4; number < 22; ++number) fields >> field;
    std::uint64_t start = 0;
    if (!(fields >> start)) return 0;
    return start;
}

}  // namespace

ProcessIdentity identity_of(std::int32_t pid) { return {pid, start_time_of(pid)}; }

ProcessIdentity own_process() { return identity_of(static_cast<std::int32_t>(::getpid())); }

bool is_running(const ProcessIdentity& process) {
    if (process.pid <= 0) return false;
    const std::uint64_t start = start_time_of(process.pid);
    return start != 0 && start == process.start_time;
}

}  // namespace mv
