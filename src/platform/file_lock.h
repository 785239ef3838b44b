// A lock on a file that the process holds while it works on the file: the kernel's flock on the
// file's inode, taken on a descriptor of its own, so that the kernel lets go of it when the
// process ends in any way, by kill -9 too. No lock file is made, and none can stay behind.
//
// flock and not a POSIX record lock: a record lock goes with the first close of any descriptor
// of the file in the process, and every read of the file closes one. flock and not an OFD lock:
// the kernel tells the holder of a flock in /proc/locks, of an OFD lock nobody (its pid is -1),
// and a second program says which program holds the file.
//
// Locks are advisory: they keep programs that ask for them apart (two of this program), and keep
// nobody from reading. A replaced file (a rename over the name) is a new inode, whose lock is
// taken anew. Shows nothing.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace mv {

enum class [[nodiscard]] LockResult{
    ok,
    held_elsewhere,  // another process holds it; the lock's holder names it
    failed,          // no file to lock under the name (errno tells why)
};

class FileLock {
public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;

    // Takes the lock on the file the name bears now, letting go of the one held before. When
    // another process holds it, holder is that process's id (0 when it cannot be told).
    LockResult take(const char* name, int& holder);
    void release();
    bool held() const { return m_fd >= 0; }
    // True when the lock is on the file the name bears now.
    bool is_on(const char* name) const;

private:
    int m_fd = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

// Whether a process other than this one holds a lock on the file name: true with holder its id
// (0 when it cannot be told). A file this process holds counts as free.
bool locked_elsewhere(const char* name, int& holder);

// The process holding a flock on the inode, from /proc/locks; 0 when none is listed.
int flock_holder(dev_t device, ino_t inode);

// A running process as a file can name it: its id and its start time, which together stay
// unique while the machine runs (an id alone is used again after the process ended).
struct ProcessIdentity {
    std::int32_t pid = 0;
    std::uint64_t start_time = 0;  // clock ticks after boot; 0 when not known
};

// The process pid as it runs now (start time 0 when it does not run), and this process.
ProcessIdentity identity_of(std::int32_t pid);
ProcessIdentity own_process();

// True when the process named runs now (a zombie does not count): the same id with the same
// start time.
bool is_running(const ProcessIdentity& process);

}  // namespace mv
