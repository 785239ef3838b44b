/*
 * Checks the journal's file names, its writing and removal, and the record of rescued files kept
 * in the state directory. The fixture gives each of its tests a temporary directory and a state
 * home, and the tests compare the files on disk with the paths recorded. A journal write picks a
 * free name, leaves files of others alone and records its path; remove takes back both file and
 * record, release leaves both. The record itself is tested as text, as a filtered list and during
 * the clean-up at the start.
 */
#include "datafile/journal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "competition/competition_state.h"
#include "datafile/data_file.h"
#include "datafile/rescue_record.h"
#include "platform/code_page.h"
#include "platform/file_io.h"
#include "support/data_file_builder.h"
#include "support/journal_bytes.h"
#include "support/temp_directory.h"

namespace mv {
namespace {

using Bytes = std::vector<unsigned char>;
using Names = std::vector<std::string>;

// The record as it stands, every path in it.
std::string record_text() {
    // Read straight from the file, because recorded_rescues leaves out paths whose file does not
    // exist. A record that cannot be read gives an empty text.
    std::vector<unsigned char> bytes;
    if (read_file((state_directory() + "/gerettet").c_str(), bytes, 1 << 20) != 0) return "";
    return std::string(bytes.begin(), bytes.end());
}

TEST(JournalName, FollowsTheDataFileAndFitsTheLoadPrompt) {
    struct Case {
        const char* data_file_name;
        int number;
        const char* expected;
    };
    // Number 0 gives .jnl, others .j with two digits. The stem is cut to eight characters, so
    // wettkampf2024 becomes wettkamp, a blank becomes an underscore, and an empty name becomes
    // journal.
    const Case cases[] = {
        {"wett.dat", 0, "wett.jnl"}, {"wett.dat", 1, "wett.j01"},           {"wett.bak", 99, "wett.j99"},
        {"", 0, "journal.jnl"},      {"wettkampf2024.", 0, "wettkamp.jnl"}, {"a b.dat", 0, "a_b.jnl"},
        {"kreis", 3, "kreis.j03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.data_file_name) + " " + std::to_string(c.number));
        const std::string name = journal_name(c.data_file_name, c.number);
        EXPECT_EQ(name, c.expected);
        EXPECT_LE(name.size(), static_cast<std::size_t>(Competition::DATA_FILE_NAME_LENGTH));
        EXPECT_TRUE(is_journal_name(name.c_str()));
    }
    // Each differs from a journal name in one point, such as the number 00, an empty stem, a stem
    // of nine characters, a single digit or a dot within the stem.
    for (const char* other :
         {"wett.dat", "wett.j00", ".jnl", "wettkampf.jnl", "wett.j1", "wett.jnlx", "w.t.jnl"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(is_journal_name(other));
    }
}

class JournalTest : public ::testing::Test {
protected:
    std::string path_of(const char* name) const { return (dir.path() / name).string(); }

    // Members are built in this order and destroyed in reverse, so dir is there before state and
    // outlives it.
    TempDirectory dir;
    StateHome state;
};

// The journal replaces its own file and nothing else: a file under its name that it did not
// write stays, and the journal goes on under the next free name.
TEST_F(JournalTest, ReplacesOnlyTheFileItWroteItself) {
    const Bytes first = encode_data_file(test::sample_competition(1));
    const Bytes second = encode_data_file(test::sample_competition(2));
    const Bytes foreign = {'f', 'r', 'e', 'm', 'd'};
    write_file_bytes("wett.jnl", foreign);

    JournalFile journal;
    int error = 0;
    // wett.jnl is taken by the foreign file, so the journal moves on to number 1. The second write
    // finds its own file there and replaces it under the same name.
    ASSERT_EQ(journal.write(dir.path().string(), "wett.dat", first, error), WriteResult::ok);
    EXPECT_EQ(journal.path(), path_of("wett.j01"));
    ASSERT_EQ(journal.write(dir.path().string(), "wett.dat", second, error), WriteResult::ok);
    EXPECT_EQ(journal.path(), path_of("wett.j01"));
    EXPECT_EQ(test::without_trailer(read_file_bytes("wett.j01")), second);
    EXPECT_EQ(recorded_rescues(), Names{path_of("wett.j01")});

    // Another file put in its place meanwhile, as a copy over it would.
    std::filesystem::remove("wett.j01");
    write_file_bytes("wett.j01", foreign);
    ASSERT_EQ(journal.write(dir.path().string(), "wett.dat", first, error), WriteResult::ok);
    EXPECT_EQ(journal.path(), path_of("wett.j02"));
    journal.remove();
    EXPECT_EQ(directory_names(), (Names{"wett.j01", "wett.jnl"}));
    EXPECT_EQ(test::without_trailer(read_file_bytes("wett.j01")), foreign);
    EXPECT_EQ(test::without_trailer(read_file_bytes("wett.jnl")), foreign);
    // wett.j01 still exists, but it holds foreign bytes now. Its record had to go when the journal
    // moved on to wett.j02.
    EXPECT_EQ(recorded_rescues(), Names{}) << "the file under its name is no longer the journal's";

    // Released, the file and its record stay for the next start.
    std::filesystem::remove("wett.jnl");
    // The name is chosen afresh from number 0, which is free again, although wett.j01 is still
    // taken.
    ASSERT_EQ(journal.write(dir.path().string(), "wett.dat", first, error), WriteResult::ok);
    EXPECT_EQ(journal.path(), path_of("wett.jnl"));
    journal.release();
    EXPECT_FALSE(journal.exists());
    EXPECT_EQ(test::without_trailer(read_file_bytes("wett.jnl")), first);
    EXPECT_EQ(recorded_rescues(), Names{path_of("wett.jnl")});
}

TEST_F(JournalTest, StaleTemporariesOfJournalsAndNothingElseGo) {
    // A temporary file is named with a dot, a journal name, a dot and six characters. Only the
    // first two fit: the third belongs to a data file, the fourth has a suffix of three, and the
    // last is a journal itself.
    for (const char* name :
         {".wett.jnl.AbC123", ".journal.j07.x0Y9zQ", ".wett.dat.AbC123", ".wett.jnl.abc", "wett.jnl"})
        write_file_bytes(name, {'x'});
    // The name fits the pattern, but a directory is left alone.
    std::filesystem::create_directory(".kreis.jnl.ABCDEF");
    remove_stale_journal_temporaries(dir.path().string());
    EXPECT_EQ(directory_names(),
              (Names{".kreis.jnl.ABCDEF", ".wett.dat.AbC123", ".wett.jnl.abc", "wett.jnl"}));
}

TEST_F(JournalTest, RecordKeepsAbsolutePathsOnceAndDropsFilesThatAreGone) {
    struct Case {
        std::string text;
        Names paths;
    };
    const Case cases[] = {
        {"", {}},
        {"/a/rettung.dat\n/b/wett.jnl\n", {"/a/rettung.dat", "/b/wett.jnl"}},
        {"/a/x\n\nrelativ\n/a/x\n/b/y", {"/a/x", "/b/y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_rescue_record(c.text), c.paths);
        EXPECT_EQ(parse_rescue_record(format_rescue_record(c.paths)), c.paths);
    }
    // The record holds one path to a line, so a path with a newline in it would read back as two
    // and is left out, as are relative and repeated ones.
    EXPECT_EQ(format_rescue_record({"/a/x", "rel", "/a\nb", "/a/x"}), "/a/x\n");

    write_file_bytes("rettung.dat", {'x'});
    write_file_bytes("rettung1.dat", {'y'});
    EXPECT_EQ(record_rescue(path_of("rettung.dat")), 0);
    EXPECT_EQ(record_rescue(path_of("rettung1.dat")), 0);
    // Recording a path again succeeds, adds no second line and keeps the order.
    EXPECT_EQ(record_rescue(path_of("rettung.dat")), 0);
    EXPECT_EQ(record_rescue("relativ.dat"), -1);
    EXPECT_EQ(recorded_rescues(), (Names{path_of("rettung.dat"), path_of("rettung1.dat")}));
    std::filesystem::remove("rettung.dat");
    EXPECT_EQ(recorded_rescues(), Names{path_of("rettung1.dat")});
    EXPECT_EQ(forget_rescue(path_of("rettung1.dat")), 0);
    EXPECT_EQ(recorded_rescues(), Names{});
}

// The start drops the records of files that are gone, but not that of a journal being written
// by a program that recorded it first: its file comes when its temporary file is flushed.
TEST_F(JournalTest, TheStartDropsGoneFilesButNotThoseBeingWritten) {
    write_file_bytes("da.dat", {'x'});
    write_file_bytes(".kommt.jnl.AbC123", {'x'});
    FileDescriptor writer(::open(".kommt.jnl.AbC123", O_RDONLY | O_CLOEXEC));
    // The lock belongs to this open file, not to the process, so the clean-up meets it as it would
    // another program's. Without it, kommt.jnl would count as gone.
    ASSERT_EQ(::flock(writer.get(), LOCK_EX), 0);
    for (const char* name : {"weg.dat", "kommt.jnl", "da.dat"}) EXPECT_EQ(record_rescue(path_of(name)), 0);
    EXPECT_EQ(drop_gone_rescues(), 0);
    EXPECT_EQ(parse_rescue_record(record_text()), (Names{path_of("kommt.jnl"), path_of("da.dat")}));
    // Closing gives up the lock. The temporary file is still there, which shows that the lock and
    // not the file keeps the record.
    writer.close();
    EXPECT_EQ(drop_gone_rescues(), 0);
    EXPECT_EQ(parse_rescue_record(record_text()), Names{path_of("da.dat")});
    EXPECT_EQ(std::filesystem::status(state.folder()).permissions(), std::filesystem::perms::owner_all);
}

// file_sync_call takes a plain function that cannot carry state of its own, so the inodes are
// collected here and must be cleared before use.
std::vector<ino_t> flushed_directories;
int note_flushed_directory(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) flushed_directories.push_back(info.st_ino);
    // The real flush still runs, so the code under test gets a true result.
    return ::fsync(fd);
}

// Every level of the state directory that is made is flushed into its parent, so that a power
// cut after the first record keeps it.
TEST_F(JournalTest, TheStateDirectoryMadeIsFlushedIntoItsParent) {
    StateHome fresh(path_of("zustand/tief"));
    std::filesystem::create_directory("zustand");
    flushed_directories.clear();
    file_sync_call = note_flushed_directory;
    EXPECT_EQ(make_state_directory(), 0);
    // The hook is global and has to be put back for later tests. The check before it is an EXPECT,
    // which carries on after a failure, so this line is still reached.
    file_sync_call = ::fsync;
    const auto inode = [](const std::string& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_ino;
    };
    EXPECT_EQ(flushed_directories,
              (std::vector<ino_t>{inode(path_of("zustand")), inode(path_of("zustand/tief"))}));
}

TEST_F(JournalTest, StateDirectoryThatCannotBeWrittenCostsOnlyTheRecord) {
    write_file_bytes("datei", {'x'});
    // The state home is a plain file, so no directory can be made below it, whatever the user's
    // rights.
    StateHome blocked(path_of("datei"));
    EXPECT_EQ(make_state_directory(), -1);
    EXPECT_EQ(record_rescue(path_of("datei")), -1);
    EXPECT_EQ(recorded_rescues(), Names{});
    JournalFile journal;
    int error = 0;
    EXPECT_EQ(journal.write(dir.path().string(), "", {'a'}, error), WriteResult::ok);
    EXPECT_EQ(test::without_trailer(read_file_bytes("journal.jnl")), Bytes{'a'});
}

}  // namespace
}  // namespace mv
