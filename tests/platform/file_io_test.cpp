// Files as the program reads and writes them, on their own: whole and windowed reads, the safe
// replacement beside a copy of the old file, the new file that never replaces one, and what
// stopped replacements leave behind.
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/flush_faults.h"
#include "support/temp_directory.h"

namespace mv {
namespace {

using Bytes = std::vector<unsigned char>;

const Bytes OLD = {'a', 'l', 't'};
const Bytes NEW = {'n', 'e', 'u', '!'};

// Put in place of the write call: it fails as write(2) does on a full disk, with -1 and the cause
// in errno, and writes no byte.
ssize_t disk_full(int, const void*, std::size_t) {
    errno = ENOSPC;
    return -1;
}

// EPERM is what link(2) gives where the file system has no hard links, so the copy of the old file
// has to come about in another way.
int no_hard_links(const char*, const char*) {
    errno = EPERM;
    return -1;
}

using test::directory_flush_fails;
using test::file_flush_fails;

TEST(FileIo, ReadsWholeFilesUpToTheLimitAndWindowsAtAnOffset) {
    TempDirectory dir;
    write_file_bytes("f.dat", {'0', '1', '2', '3', '4', '5'});
    Bytes bytes;
    ASSERT_EQ(read_file("f.dat", bytes, 100), 0);
    EXPECT_EQ(bytes.size(), 6u);
    // The same vector again, still holding six bytes: the four read now must replace them, not
    // follow them.
    ASSERT_EQ(read_file("f.dat", bytes, 4), 0);
    EXPECT_EQ(bytes, (Bytes{'0', '1', '2', '3'}));

    FileDescriptor file(open_regular_file("f.dat"));
    ASSERT_TRUE(file.is_open());
    char window[4] = {};
    // Only two of the six bytes lie at or after offset 4, so a window of four comes back short
    // with a count of 2 and no error.
    EXPECT_EQ(read_at(file.get(), 4, window, sizeof window), 2);
    EXPECT_EQ(std::string(window, 2), "45");

    std::filesystem::create_directory("verz");
    struct Case {
        const char* name;
        int error;
    };
    for (const Case& c : {Case{"fehlt.dat", ENOENT}, Case{"verz", EISDIR}}) {
        SCOPED_TRACE(c.name);
        // Cleared so that the code checked below comes from this call and not from the round
        // before.
        errno = 0;
        EXPECT_EQ(read_file(c.name, bytes, 100), -1);
        EXPECT_EQ(errno, c.error);
    }
}

TEST(FileIo, ReplacingKeepsTheOldFileAsTheCopyAndItsPermissions) {
    for (bool hard_links : {true, false}) {
        SCOPED_TRACE(hard_links ? "hard links" : "no hard links");
        // A fresh directory for each round, so the second cannot find the w.bak of the first.
        TempDirectory dir;
        file_link_call = hard_links ? ::link : no_hard_links;
        write_file_bytes("w.dat", OLD);
        // Under the common umask 022 a new file gets 0644, so 0640 shows that the mode was taken
        // over from the old file.
        ASSERT_EQ(::chmod("w.dat", 0640), 0);
        int error = 0;
        ASSERT_EQ(write_file_replacing("w.dat", NEW, "w.bak", error), WriteResult::ok);
        EXPECT_EQ(read_file_bytes("w.dat"), NEW);
        EXPECT_EQ(read_file_bytes("w.bak"), OLD);
        struct stat info {};
        ASSERT_EQ(::stat("w.dat", &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0640u);
        EXPECT_EQ(directory_names(), (std::vector<std::string>{"w.bak", "w.dat"}));
        file_link_call = ::link;
    }
}

TEST(FileIo, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    TempDirectory dir;
    write_file_bytes("w.dat", OLD);
    file_write_call = disk_full;
    int error = 0;
    EXPECT_EQ(write_file_replacing("w.dat", NEW, nullptr, error), WriteResult::write_failed);
    EXPECT_EQ(error, ENOSPC);
    // The real call must be back before the directory case, which is to fail because of its target
    // and not because of a full disk.
    file_write_call = ::write;
    EXPECT_EQ(read_file_bytes("w.dat"), OLD);
    EXPECT_EQ(directory_names(), std::vector<std::string>{"w.dat"});
    std::filesystem::create_directory("ordner");
    EXPECT_EQ(write_file_replacing("ordner", NEW, nullptr, error), WriteResult::cannot_create);
}

// A flush that fails is a write that fails: the file or the name may not survive a power cut.
TEST(FileIo, AFailedFlushOfTheFileOrItsDirectoryIsAFailedWrite) {
    struct Case {
        const char* label;
        SyncFunction sync;
        Bytes replaced;  // what the name holds after the failed replacement
    };
    const Case cases[] = {{"the file's flush", file_flush_fails, OLD},
                          {"the directory's flush", directory_flush_fails, NEW}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDirectory dir;
        write_file_bytes("w.dat", OLD);
        file_sync_call = c.sync;
        int error = 0;
        EXPECT_EQ(write_file_replacing("w.dat", NEW, "w.bak", error), WriteResult::write_failed);
        EXPECT_EQ(error, EIO);
        EXPECT_EQ(read_file_bytes("w.dat"), c.replaced);
        error = 0;
        EXPECT_EQ(write_new_file("n.dat", NEW, error), WriteResult::write_failed);
        EXPECT_EQ(error, EIO);
        EXPECT_FALSE(std::filesystem::exists("n.dat")) << "a new name that may not stay goes again";
        file_sync_call = ::fsync;
        for (const std::string& name : directory_names()) EXPECT_NE(name[0], '.') << name;
    }
}

// The old file is given up only when its copy stands: a copy that cannot be made leaves the
// name, the old file and the old copy as they were.
TEST(FileIo, ABackupThatCannotBeMadeStopsTheReplacement) {
    for (bool hard_links : {true, false}) {
        SCOPED_TRACE(hard_links ? "hard links" : "no hard links");
        TempDirectory dir;
        file_link_call = hard_links ? ::link : no_hard_links;
        write_file_bytes("w.dat", OLD);
        std::filesystem::create_directories("w.bak/inhalt");  // no file can take its name
        int error = 0;
        EXPECT_EQ(write_file_replacing("w.dat", NEW, "w.bak", error), WriteResult::backup_failed);
        EXPECT_NE(error, 0);
        EXPECT_EQ(read_file_bytes("w.dat"), OLD);
        EXPECT_EQ(directory_names(), (std::vector<std::string>{"w.bak", "w.dat"}));
        file_link_call = ::link;
    }
}

TEST(FileIo, ANewFileNeverReplacesOne) {
    TempDirectory dir;
    int error = 0;
    ASSERT_EQ(write_new_file("r.dat", NEW, error), WriteResult::ok);
    // Different bytes on the second try, so that the content check below would show an overwrite.
    EXPECT_EQ(write_new_file("r.dat", OLD, error), WriteResult::cannot_create);
    EXPECT_EQ(error, EEXIST);
    EXPECT_EQ(read_file_bytes("r.dat"), NEW);
    EXPECT_EQ(directory_names(), std::vector<std::string>{"r.dat"});
}

TEST(FileIo, RemovesOnlyTheTemporariesOfStoppedReplacements) {
    TempDirectory dir;
    // The first two go: the file's name between dots and six letters or digits. Of the others, abc
    // is too short, a-b2c3 has a hyphen, .x.dat belongs to another file and w.dat is the file
    // itself.
    for (const char* name :
         {".w.dat.a1B2c3", ".w.dat.zzzzzz", ".w.dat.abc", ".w.dat.a-b2c3", ".x.dat.a1B2c3", "w.dat"}) {
        write_file_bytes(name, OLD);
    }
    // The name fits the pattern, but a directory has to stay.
    std::filesystem::create_directory(".w.dat.Verz01");
    remove_stale_temporaries("w.dat");
    EXPECT_EQ(directory_names(), (std::vector<std::string>{".w.dat.Verz01", ".w.dat.a-b2c3", ".w.dat.abc",
                                                           ".x.dat.a1B2c3", "w.dat"}));
}

bool any_name(const char*) { return true; }
bool begins_with_d(int fd) {
    char first = 0;
    return read_up_to(fd, &first, 1) == 1 && first == 'd';
}

// In a whole directory, as at the start: only a regular file with one link that no running
// program holds and whose content is the kind wanted goes. A link, a pipe or a directory under
// a temporary's name never goes, nor what it points to.
TEST(FileIo, StaleTemporariesOfADirectoryGoOnlyWhenNobodyHoldsThem) {
    TempDirectory dir;
    write_file_bytes("ziel.dat", {'d'});
    for (const char* name : {".a.dat.Stale1", ".b.dat.Held01", ".c.dat.Other1", ".d.dat.Linked"})
        write_file_bytes(name, {'d'});
    write_file_bytes(".c.dat.Other1", {'x'});
    ASSERT_EQ(::link(".d.dat.Linked", "zweiter.dat"), 0);
    ASSERT_EQ(::symlink("ziel.dat", ".e.dat.Symlnk"), 0);
    ASSERT_EQ(::mkfifo(".f.dat.Pipe01", 0600), 0);
    std::filesystem::create_directory(".g.dat.Verz01");
    FileDescriptor writer(::open(".b.dat.Held01", O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(writer.get(), LOCK_EX | LOCK_NB), 0);  // a save under way in a program

    remove_stale_temporaries_in("", any_name, begins_with_d);
    EXPECT_EQ(directory_names(),
              (std::vector<std::string>{".b.dat.Held01", ".c.dat.Other1", ".d.dat.Linked", ".e.dat.Symlnk",
                                        ".f.dat.Pipe01", ".g.dat.Verz01", "ziel.dat", "zweiter.dat"}));
    EXPECT_EQ(read_file_bytes("ziel.dat"), Bytes{'d'});
    writer.close();  // the program ended
    remove_stale_temporaries_in("", any_name, begins_with_d);
    EXPECT_FALSE(std::filesystem::exists(".b.dat.Held01"));
    EXPECT_TRUE(std::filesystem::is_symlink(".e.dat.Symlnk"));
}

// A whole file is read as it is, never past the limit, and its buffer holds what the file
// holds rather than the limit: a list or a spreadsheet of a few kilobytes takes a few
// kilobytes, however high the limit.
TEST(ReadFile, ReadsWhatTheFileHoldsUpToTheLimit) {
    char pattern[] = "/tmp/malvetrin-read-XXXXXX";
    // Only the unique name is wanted: the descriptor is closed and each case writes the file anew.
    const int fd = ::mkstemp(pattern);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const std::string name = pattern;
    constexpr std::size_t LIMIT = 64 * 1024 * 1024;
    struct Case {
        std::size_t size;
        std::size_t limit;
        std::size_t read;
    };
    const Case cases[] = {
        {0, LIMIT, 0},
        {1, LIMIT, 1},
        {4096, LIMIT, 4096},
        {300000, LIMIT, 300000},
        {300000, 300000, 300000},
        {300000, 299999, 299999},
        {300000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, limit " + std::to_string(c.limit));
        std::string content(c.size, '\0');
        // The block size 4096 is no multiple of 26, so a block lost or read twice shifts the
        // letters and shows in the comparison.
        for (std::size_t i = 0; i < c.size; ++i) content[i] = static_cast<char>('a' + i % 26);
        std::ofstream(name, std::ios::binary | std::ios::trunc) << content;
        // The x must be gone afterwards, also when the file is empty or the limit is 0.
        std::vector<unsigned char> bytes = {'x'};
        ASSERT_EQ(read_file(name.c_str(), bytes, c.limit), 0);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content.substr(0, c.read));
        // For 300000 bytes this allows 604096, room for a buffer that grows by doubling but far
        // below the 64 MiB limit. The vector is new in each round, so it brings no capacity from a
        // larger case.
        EXPECT_LE(bytes.capacity(), 2 * c.size + 4096);
    }
    std::vector<unsigned char> bytes = {'x'};
    EXPECT_EQ(read_file((name + "-fehlt").c_str(), bytes, LIMIT), -1);
    // A failed read also empties the vector, so old bytes cannot pass for the file's content.
    EXPECT_TRUE(bytes.empty());
    std::filesystem::remove(name);
}

}  // namespace
}  // namespace mv
