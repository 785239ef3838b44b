// A second program as the tests need it: a child process that holds the lock on a file until it
// is ended, by kill -9 too.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file_lock.h"

namespace mv::test {

class OtherProgram {
public:
    explicit OtherProgram(const char* name) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(m_stop), 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(m_stop[1]);
            FileLock lock;
            int holder = 0;
            const char taken = lock.take(name, holder) == LockResult::ok ? 'y' : 'n';
            (void)!::write(ready[1], &taken, 1);
            char byte = 0;
            (void)!::read(m_stop[0], &byte, 1);  // until the test closes its end, or kills it
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(m_stop[0]);
        char taken = 'n';
        EXPECT_EQ(::read(ready[0], &taken, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(taken, 'y') << "the other program could not lock " << name;
    }
    ~OtherProgram() { end(); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    pid_t pid() const { return m_pid; }
    // Ends it with SIGKILL, as a crash or kill -9 would, and waits until it is gone.
    void kill() {
        if (m_pid > 0) ::kill(m_pid, SIGKILL);
        end();
    }

private:
    void end() {
        if (m_pid <= 0) return;
        ::close(m_stop[1]);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = 0;
    }

    pid_t m_pid = 0;
    int m_stop[2] = {-1, -1};
};

}  // namespace mv::test
