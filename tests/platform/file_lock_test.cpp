// The lock on a file: held by one process at a time, its holder named, and let go by the kernel
// when the holder ends, by kill -9 too.
#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/other_program.h"
#include "support/temp_directory.h"

namespace mv {
namespace {

TEST(FileLock, OneProgramAtATimeAndTheKernelLetsGoAtItsEnd) {
    TempDirectory dir;
    write_file_bytes("wett.dat", {'x'});
    int holder = -1;
    {
        test::OtherProgram other("wett.dat");
        FileLock lock;
        EXPECT_EQ(lock.take("wett.dat", holder), LockResult::held_elsewhere);
        EXPECT_EQ(holder, other.pid());
        EXPECT_FALSE(lock.held());
        EXPECT_TRUE(locked_elsewhere("wett.dat", holder));
        EXPECT_EQ(holder, other.pid());
        other.kill();
        EXPECT_FALSE(locked_elsewhere("wett.dat", holder)) << "gone with the program";
        EXPECT_EQ(lock.take("wett.dat", holder), LockResult::ok);
        EXPECT_TRUE(lock.is_on("wett.dat"));
        EXPECT_FALSE(locked_elsewhere("wett.dat", holder)) << "this process's own lock";
    }
    // Not a file: nothing to lock, and never a wait on a pipe.
    FileLock lock;
    EXPECT_EQ(lock.take("fehlt.dat", holder), LockResult::failed);
    ASSERT_EQ(::mkfifo("rohr", 0600), 0);
    EXPECT_EQ(lock.take("rohr", holder), LockResult::failed);
    EXPECT_FALSE(locked_elsewhere("fehlt.dat", holder));

    // A file put in place of the locked one (a save renames a new file over the name) is free
    // until its own lock is taken; a failed take keeps the lock held.
    write_file_bytes("a.dat", {'a'});
    write_file_bytes("b.dat", {'b'});
    ASSERT_EQ(lock.take("a.dat", holder), LockResult::ok);
    {
        test::OtherProgram other("b.dat");
        EXPECT_EQ(lock.take("b.dat", holder), LockResult::held_elsewhere);
        EXPECT_TRUE(lock.is_on("a.dat"));
    }
    std::filesystem::rename("b.dat", "a.dat");
    EXPECT_FALSE(lock.is_on("a.dat"));
    EXPECT_EQ(lock.take("a.dat", holder), LockResult::ok);
    EXPECT_TRUE(lock.is_on("a.dat"));
}

TEST(ProcessIdentity, NamesARunningProcessAndNoOtherWithItsId) {
    const ProcessIdentity self = own_process();
    EXPECT_EQ(self.pid, static_cast<std::int32_t>(::getpid()));
    EXPECT_NE(self.start_time, 0u);
    EXPECT_TRUE(is_running(self));
    EXPECT_FALSE(is_running({self.pid, self.start_time + 1})) << "the same id used again later";
    ProcessIdentity ended;
    {
        TempDirectory dir;
        write_file_bytes("x", {'x'});
        test::OtherProgram other("x");
        ended = identity_of(other.pid());
        EXPECT_TRUE(is_running(ended));
        other.kill();
    }
    EXPECT_FALSE(is_running(ended));
    EXPECT_FALSE(is_running({}));
}

}  // namespace
}  // namespace mv
