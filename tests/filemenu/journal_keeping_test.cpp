#include "filemenu/journal_keeping.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "competition/competition_state.h"
#include "datafile/data_file.h"
#include "datafile/journal.h"
#include "datafile/journal_trailer.h"
#include "datafile/rescue_record.h"
#include "filemenu/load_save.h"
#include "platform/code_page.h"
#include "platform/file_io.h"
#include "platform/file_lock.h"
#include "screen/headless.h"
#include "screen/keyboard.h"
#include "support/data_file_builder.h"
#include "support/flush_faults.h"
#include "support/journal_bytes.h"
#include "support/screen_search.h"
#include "support/temp_directory.h"

namespace mv {
namespace {

using Bytes = std::vector<unsigned char>;
using Names = std::vector<std::string>;

class JournalTest : public ::testing::Test {
protected:
    // Journal paths are reported in full, while the tests otherwise use names relative to the
    // temporary directory.
    std::string path_of(const char* name) const { return (dir.path() / name).string(); }

    TempDirectory dir;
    StateHome state;
};

// Stands in for write through file_write_call and fails as a full disk does, with -1 and the
// reason in errno.
ssize_t disk_full(int, const void*, std::size_t) {
    errno = ENOSPC;
    return -1;
}

using test::directory_flush_fails;
using test::file_flush_fails;
// A USB stick that takes its time over every flush.
constexpr auto SLOW_FLUSH = std::chrono::milliseconds(300);
int slow_flush(int fd) {
    std::this_thread::sleep_for(SLOW_FLUSH);
    return ::fsync(fd);
}

// The record's paths as they stand, without dropping those of files not there (yet).
Names record_as_written() {
    std::vector<unsigned char> bytes;
    if (read_file((state_directory() + "/gerettet").c_str(), bytes, 1 << 20) != 0) return {};
    return parse_rescue_record(std::string(bytes.begin(), bytes.end()));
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
    // The key wait's work and the writer's after it.
    std::int64_t keep_and_settle(std::int64_t now_ms) {
        const std::int64_t wanted = keep_journal(now_ms);
        journal_settle();
        return wanted;
    }
};

TEST_F(JournalKeepingTest, WritesEachChangeWithinASecondAndAtMostOnceASecond) {
    EXPECT_EQ(keep_and_settle(100), -1);
    EXPECT_EQ(directory_names(), Names{}) << "nothing changed";
    std::strcpy(competition.title, "Abendsportfest");
    EXPECT_EQ(keep_and_settle(200), 1200) << "back to see how the write went";
    EXPECT_EQ(test::without_trailer(read_file_bytes("journal.jnl")), now());
    const Bytes first = now();
    competition.swim_lanes = 6;
    EXPECT_EQ(keep_and_settle(700), 1200) << "too soon after the last write";
    EXPECT_EQ(test::without_trailer(read_file_bytes("journal.jnl")), first);
    EXPECT_EQ(keep_and_settle(1200), 2200);
    EXPECT_EQ(test::without_trailer(read_file_bytes("journal.jnl")), now());
    EXPECT_EQ(keep_and_settle(2200), -1) << "written, nothing left to do";
    EXPECT_EQ(journal_path(), path_of("journal.jnl"));
    EXPECT_EQ(directory_names(), Names{"journal.jnl"});
}

TEST_F(JournalKeepingTest, SaveRemovesItLoadKeepsItAndTheEndNamesIt) {
    std::strcpy(competition.title, "Abendsportfest");
    keep_and_settle(100);
    std::strcpy(competition.data_file_name, "wett.dat");
    write_file_bytes("wett.dat", now());
    journal_after_save("wett.dat");
    EXPECT_EQ(directory_names(), Names{"wett.dat"});
    EXPECT_EQ(recorded_rescues(), Names{});

    competition.swim_lanes = 6;
    keep_and_settle(2000);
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
    keep_and_settle(4000);
    EXPECT_EQ(journal_path(), path_of("wett.j01"));

    // The journal of a run that died, loaded, goes on as this run's.
    std::strcpy(competition.data_file_name, "wett.jnl");
    journal_after_load("wett.jnl");
    EXPECT_EQ(journal_path(), path_of("wett.jnl"));
    competition.swim_lanes = 2;
    keep_and_settle(6000);
    EXPECT_EQ(test::without_trailer(read_file_bytes("wett.jnl")), now());
    journal_after_load("wett.j01");
    EXPECT_EQ(journal_path(), path_of("wett.j01"));
    journal_after_save("wett.dat");
    EXPECT_FALSE(std::filesystem::exists("wett.j01")) << "saved, the adopted journal goes";
    EXPECT_EQ(recorded_rescues(), Names{path_of("wett.jnl")});

    competition.swim_lanes = 1;
    keep_and_settle(8000);
    EXPECT_EQ(journal_path(), path_of("wett.j01"));
    competition.swim_lanes = 4;
    EXPECT_EQ(finish_journal(), "malvetrin: was nicht gespeichert ist, steht im Journal " +
                                    path_of("wett.j01") + " (laden mit Dateiverwaltung, Laden der Daten).\n");
    EXPECT_EQ(test::without_trailer(read_file_bytes("wett.j01")), now())
        << "the pending change written at the end";
    EXPECT_EQ(recorded_rescues(), (Names{path_of("wett.jnl"), path_of("wett.j01")}));
}

TEST_F(JournalKeepingTest, AFullDiskOrAFailedFlushCostsOnlyTheJournal) {
    struct Case {
        const char* label;
        WriteFunction write;
        SyncFunction sync;
        const char* problem;
    };
    const Case cases[] = {
        {"a full disk", disk_full, ::fsync, "Journal nicht geschrieben: kein Platz mehr auf dem Datenträger"},
        {"the file's flush", ::write, file_flush_fails,
         "Journal nicht geschrieben: Ein-/Ausgabefehler des Datenträgers"},
        {"the directory's flush", ::write, directory_flush_fails,
         "Journal nicht geschrieben: Ein-/Ausgabefehler des Datenträgers"},
    };
    std::int64_t now_ms = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove("journal.jnl");
        stop_journal();
        start_journal();
        keep_journal(now_ms);
        now_ms += 10000;
        file_write_call = c.write;
        file_sync_call = c.sync;
        competition.swim_lanes = static_cast<std::int16_t>(competition.swim_lanes + 1);
        EXPECT_EQ(keep_and_settle(now_ms + 100), now_ms + 1100);
        EXPECT_EQ(journal_problem(), cp437_of_utf8(c.problem, '?'));
        EXPECT_EQ(directory_names(), Names{}) << "no journal and no temporary file left behind";
        EXPECT_EQ(keep_and_settle(now_ms + 600), now_ms + 1100) << "tried again a second after the last";
        file_write_call = ::write;
        file_sync_call = ::fsync;
        EXPECT_EQ(keep_and_settle(now_ms + 1100), now_ms + 2100);
        EXPECT_EQ(journal_problem(), "");
        EXPECT_EQ(test::without_trailer(read_file_bytes("journal.jnl")), now());
    }
}

// The key wait hands the bytes over and goes on at once, however slowly the disk flushes; a
// save while the writer is busy waits for it and removes the journal after its last write, and
// what the writer had not begun is dropped.
TEST_F(JournalKeepingTest, NoKeyWaitsForASlowDiskAndNoWriteFollowsASave) {
    file_sync_call = slow_flush;
    std::strcpy(competition.title, "Abendsportfest");
    const auto before = std::chrono::steady_clock::now();
    keep_journal(100);
    competition.swim_lanes = 6;
    keep_journal(1100);  // handed over while the first write is under way
    EXPECT_LT(std::chrono::steady_clock::now() - before, SLOW_FLUSH / 3);

    std::strcpy(competition.data_file_name, "wett.dat");
    write_file_bytes("wett.dat", now());
    journal_after_save("wett.dat");
    std::this_thread::sleep_for(3 * SLOW_FLUSH);
    EXPECT_EQ(directory_names(), Names{"wett.dat"});
    EXPECT_EQ(journal_path(), "");
    EXPECT_EQ(recorded_rescues(), Names{});

    // The end of the run waits for the write under way.
    competition.swim_lanes = 7;
    keep_journal(2100);
    EXPECT_EQ(finish_journal(), "malvetrin: was nicht gespeichert ist, steht im Journal " +
                                    path_of("wett.jnl") + " (laden mit Dateiverwaltung, Laden der Daten).\n");
    EXPECT_EQ(test::without_trailer(read_file_bytes("wett.jnl")), now());
}

// The journal is in the record before it bears its name, so that a kill between the two leaves
// no journal the next start would not name; a record that cannot be written is said on the
// title screen's line, and the journal is written all the same.
TEST_F(JournalKeepingTest, TheJournalIsRecordedBeforeItIsNamed) {
    static std::vector<std::string> recorded_when_made;
    recorded_when_made.clear();
    replace_step_call = [](ReplaceStep step) {
        if (step == ReplaceStep::temporary_created) recorded_when_made = record_as_written();
    };
    std::strcpy(competition.title, "Abendsportfest");
    keep_and_settle(100);
    replace_step_call = nullptr;
    EXPECT_EQ(recorded_when_made, Names{path_of("journal.jnl")});
    EXPECT_EQ(journal_problem(), "");

    stop_journal();
    std::filesystem::remove("journal.jnl");
    write_file_bytes("datei", {'x'});
    StateHome blocked(path_of("datei"));
    start_journal();
    keep_journal(0);
    competition.swim_lanes = 6;
    keep_and_settle(100);
    EXPECT_EQ(test::without_trailer(read_file_bytes("journal.jnl")), now());
    EXPECT_EQ(journal_problem(), "Journal nicht vermerkt: ein Teil des Pfades ist kein Verzeichnis");
}

// A save killed between its steps leaves its temporary files; the next start removes those of
// data files and journals, and nothing that only looks like one.
TEST_F(JournalKeepingTest, TheStartRemovesTheTemporariesOfKilledSaves) {
    stop_journal();
    const Bytes data = encode_data_file(competition);
    write_file_bytes(".wett.dat.Ab12Cd", data);
    write_file_bytes(".wett.bak.x9Y8z7", data);
    write_file_bytes(".wett.dat.Empty0", {});
    write_file_bytes(".journal.jnl.QwErTy", data);
    write_file_bytes(".bashrc.backup", {'a', 'l', 'i', 'a', 's'});  // the user's own hidden file
    write_file_bytes(".notiz.txt.Ab12Cd", {'t', 'e', 'x', 't'});
    start_journal();
    EXPECT_EQ(directory_names(), (Names{".bashrc.backup", ".notiz.txt.Ab12Cd"}));
}

// Through the real save: a save whose flush, rename or backup fails says so, and the journal,
// the only other copy of the changes, stays.
TEST_F(JournalKeepingTest, ASaveThatFailsKeepsTheJournal) {
    struct Case {
        const char* label;
        SyncFunction sync;
        bool rename_fails;
        bool backup_blocked;
        const char* says;
    };
    const Case cases[] = {
        {"the directory's flush", directory_flush_fails, false, false,
         "Fehler beim Schreiben der Datei: Ein-/Ausgabefehler des Datenträgers"},
        {"the file's flush", file_flush_fails, false, false,
         "Fehler beim Schreiben der Datei: Ein-/Ausgabefehler des Datenträgers"},
        {"the rename", ::fsync, true, false, "Datei konnte nicht angelegt werden"},
        {"the backup", ::fsync, false, true,
         "Die Sicherungskopie konnte nicht angelegt werden, nichts wurde gespeichert"},
    };
    std::int64_t at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        HeadlessSession session;
        // Long after the last write; the save's key waits come earlier on their clock.
        at += 10000;
        std::filesystem::remove_all("wett.bak");
        const Bytes old_file = encode_data_file(competition);
        write_file_bytes("wett.dat", old_file);
        if (c.backup_blocked) std::filesystem::create_directories("wett.bak/inhalt");
        competition.swim_lanes = static_cast<std::int16_t>(competition.swim_lanes + 1);
        keep_and_settle(at);
        const std::string journal = journal_path();
        ASSERT_FALSE(journal.empty());
        const Bytes changes = now();

        file_sync_call = c.sync;
        // The temporary file taken away just before its rename.
        if (c.rename_fails) {
            replace_step_call = [](ReplaceStep step) {
                if (step != ReplaceStep::temporary_written) return;
                for (const std::string& name : directory_names())
                    if (name.rfind(".wett.dat.", 0) == 0) std::filesystem::remove(name);
            };
        }
        session.keys().press_text("wett.dat");
        session.keys().press({KEY_ENTER, KEY_ENTER, KEY_ENTER});
        EXPECT_EQ(save_data(), -1);
        file_sync_call = ::fsync;
        replace_step_call = nullptr;
        EXPECT_GE(test::row_of(session, cp437_of_utf8(c.says, '?')), 0) << c.says;
        EXPECT_EQ(journal_path(), journal);
        journal_settle();
        EXPECT_EQ(test::without_trailer(read_file_bytes(journal.c_str())), changes);
        EXPECT_EQ(recorded_rescues(), Names{journal});
        if (c.sync != directory_flush_fails) {
            EXPECT_EQ(read_file_bytes("wett.dat"), old_file);
        }
        competition.data_file_name[0] = '\0';
    }
}

// Through the key wait: a change is written while the user thinks, without a key.
TEST_F(JournalKeepingTest, TheKeyWaitWritesWhatIsPending) {
    HeadlessSession session;
    keep_journal(session.keys().now_ms());
    std::strcpy(competition.title, "Abendsportfest");
    session.keys().press('a');
    EXPECT_EQ(read_key(), 'a');
    journal_settle();
    EXPECT_EQ(test::without_trailer(read_file_bytes("journal.jnl")), now());
    const std::int64_t written = session.keys().now_ms();
    competition.swim_lanes = 6;
    session.keys().press('b');
    EXPECT_EQ(read_key(), 'b');
    journal_settle();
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
    keep_and_settle(2000);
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
    keep_and_settle(4000);
    EXPECT_EQ(journal_path(), path_of("abend.jnl"));
    EXPECT_EQ(trailer_of("abend.jnl").kept_for, "abend.dat");
}

}  // namespace
}  // namespace mv
