#include "filemenu/journal_keeping.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "competition/competition_state.h"
#include "datafile/data_file.h"
#include "datafile/journal.h"
#include "datafile/journal_trailer.h"
#include "datafile/rescue_record.h"
#include "platform/code_page.h"
#include "platform/file_io.h"
#include "platform/file_lock.h"
#include "screen/headless.h"
#include "screen/keyboard.h"
#include "support/data_file_builder.h"
#include "support/journal_bytes.h"
#include "support/temp_directory.h"

namespace mv {
namespace {

using Bytes = std::vector<unsigned char>;
using Names = std::vector<std::string>;

class JournalTest : public ::testing::Test {
protected:
    std::string path_of(const char* name) const { return (dir.path() / name).string(); }

    TempDirectory dir;
    StateHome state;
};

ssize_t disk_full(int, const void*, std::size_t) {
    errno = ENOSPC;
    return -1;
}

// The keeping as the program runs it, on the backend's clock.
class JournalKeepingTest : public JournalTest {
protected:
    void SetUp() override {
        competition = Competition{};
        start_journal();
        EXPECT_EQ(keep_journal(0), -1);  // the fresh start counts as safe
    }
    void TearDown() override { stop_journal(); }
    Bytes now() const { return encode_data_file(competition); }
};

TEST_F(JournalKeepingTest, WritesEachChangeWithinASecondAndAtMostOnceASecond) {
    EXPECT_EQ(keep_journal(100), -1);
    EXPECT_EQ(directory_names(), Names{}) << "nothing changed";
    std::strcpy(competition.title, "Abendsportfest");
    EXPECT_EQ(keep_journal(200), -1);
    EXPECT_EQ(test::without_trailer(read_file_bytes("journal.jnl")), now());
    const Bytes first = now();
    competition.swim_lanes = 6;
    EXPECT_EQ(keep_journal(700), 1200) << "too soon after the last write";
    EXPECT_EQ(test::without_trailer(read_file_bytes("journal.jnl")), first);
    EXPECT_EQ(keep_journal(1200), -1);
    EXPECT_EQ(test::without_trailer(read_file_bytes("journal.jnl")), now());
    EXPECT_EQ(journal_path(), path_of("journal.jnl"));
    EXPECT_EQ(directory_names(), Names{"journal.jnl"});
}

TEST_F(JournalKeepingTest, SaveRemovesItLoadKeepsItAndTheEndNamesIt) {
    std::strcpy(competition.title, "Abendsportfest");
    keep_journal(100);
    std::strcpy(competition.data_file_name, "wett.dat");
    write_file_bytes("wett.dat", now());
    journal_after_save("wett.dat");
    EXPECT_EQ(directory_names(), Names{"wett.dat"});
    EXPECT_EQ(recorded_rescues(), Names{});

    competition.swim_lanes = 6;
    keep_journal(2000);
    EXPECT_EQ(test::without_trailer(read_file_bytes("wett.jnl")), now());
    const Bytes kept = now();
    competition.swim_lanes = 7;  // pending: written before the load replaces it
    journal_before_load();
    competition = Competition{};
    std::strcpy(competition.data_file_name, "wett.dat");
    journal_after_load("wett.dat");
    EXPECT_EQ(journal_path(), "");
    EXPECT_NE(test::without_trailer(read_file_bytes("wett.jnl")), kept);
    EXPECT_EQ(recorded_rescues(), Names{path_of("wett.jnl")}) << "the previous competition's changes";

    competition.swim_lanes = 3;
    keep_journal(4000);
    EXPECT_EQ(journal_path(), path_of("wett.j01"));

    // The journal of a run that died, loaded, goes on as this run's.
    std::strcpy(competition.data_file_name, "wett.jnl");
    journal_after_load("wett.jnl");
    EXPECT_EQ(journal_path(), path_of("wett.jnl"));
    competition.swim_lanes = 2;
    keep_journal(6000);
    EXPECT_EQ(test::without_trailer(read_file_bytes("wett.jnl")), now());
    journal_after_load("wett.j01");
    EXPECT_EQ(journal_path(), path_of("wett.j01"));
    journal_after_save("wett.dat");
    EXPECT_FALSE(std::filesystem::exists("wett.j01")) << "saved, the adopted journal goes";
    EXPECT_EQ(recorded_rescues(), Names{path_of("wett.jnl")});

    competition.swim_lanes = 1;
    keep_journal(8000);
    EXPECT_EQ(journal_path(), path_of("wett.j01"));
    competition.swim_lanes = 4;
    EXPECT_EQ(finish_journal(), "malvetrin: was nicht gespeichert ist, steht im Journal " +
                                    path_of("wett.j01") + " (laden mit Dateiverwaltung, Laden der Daten).\n");
    EXPECT_EQ(test::without_trailer(read_file_bytes("wett.j01")), now())
        << "the pending change written at the end";
    EXPECT_EQ(recorded_rescues(), (Names{path_of("wett.jnl"), path_of("wett.j01")}));
}

TEST_F(JournalKeepingTest, AFullDiskCostsOnlyTheJournal) {
    file_write_call = disk_full;
    std::strcpy(competition.title, "Abendsportfest");
    EXPECT_EQ(keep_journal(100), 1100);
    EXPECT_EQ(journal_problem(), "Journal nicht geschrieben: kein Platz mehr auf dem Datenträger"_cp);
    EXPECT_EQ(directory_names(), Names{}) << "no temporary file left behind";
    file_write_call = ::write;
    EXPECT_EQ(keep_journal(1100), -1);
    EXPECT_EQ(journal_problem(), "");
    EXPECT_EQ(test::without_trailer(read_file_bytes("journal.jnl")), now());
}

// Through the key wait: a change is written while the user thinks, without a key.
TEST_F(JournalKeepingTest, TheKeyWaitWritesWhatIsPending) {
    HeadlessSession session;
    keep_journal(session.keys().now_ms());
    std::strcpy(competition.title, "Abendsportfest");
    session.keys().press('a');
    EXPECT_EQ(read_key(), 'a');
    EXPECT_EQ(test::without_trailer(read_file_bytes("journal.jnl")), now());
    const std::int64_t written = session.keys().now_ms();
    competition.swim_lanes = 6;
    session.keys().press('b');
    EXPECT_EQ(read_key(), 'b');
    EXPECT_EQ(test::without_trailer(read_file_bytes("journal.jnl")), now());
    EXPECT_EQ(session.keys().now_ms() - written, 1000) << "the second write waited for its second";
}

// The journal is named after the data file last loaded or saved, and names it in its trailer,
// whatever a name prompt left with Esc put in the competition; it is locked while it is kept.
TEST_F(JournalKeepingTest, NamesTheDataFileLastLoadedOrSavedAndIsLocked) {
    const auto trailer_of = [](const char* name) {
        const Bytes bytes = read_file_bytes(name);
        JournalTrailer trailer;
        std::size_t data_size = 0;
        EXPECT_EQ(check_journal_trailer(bytes.data(), bytes.size(), trailer, data_size), TrailerCheck::ok);
        return trailer;
    };
    journal_after_save("wett.dat");
    std::strcpy(competition.data_file_name, "neu.dat");
    competition.swim_lanes = 6;
    keep_journal(2000);
    EXPECT_EQ(journal_path(), path_of("wett.jnl"));
    EXPECT_EQ(trailer_of("wett.jnl").kept_for, "wett.dat");
    EXPECT_EQ(trailer_of("wett.jnl").writer.pid, ::getpid());
    FileLock probe;
    int holder = 0;
    EXPECT_EQ(probe.take("wett.jnl", holder), LockResult::held_elsewhere);
    EXPECT_EQ(holder, ::getpid());
    EXPECT_EQ(journal_kept_for(), "wett.dat");

    // A rescue file of abend.dat loaded: the journal from then on is abend's.
    journal_after_load("rettung.dat", "abend.dat");
    EXPECT_EQ(probe.take("wett.jnl", holder), LockResult::ok) << "the released journal is nobody's";
    probe.release();
    competition.swim_lanes = 7;
    keep_journal(4000);
    EXPECT_EQ(journal_path(), path_of("abend.jnl"));
    EXPECT_EQ(trailer_of("abend.jnl").kept_for, "abend.dat");
}

}  // namespace
}  // namespace mv
