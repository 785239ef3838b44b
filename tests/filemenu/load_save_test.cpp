/*
 * Runs the save and load dialogs against real files in a temporary directory, with a headless
 * screen and keyboard. A test prepares the global competition and the files, queues the keys, and
 * then calls save_data or load_data, which use up the queue as they prompt; the keys must
 * therefore be queued before the call. Afterwards it checks the return code, the text on the
 * screen, the names in the directory and the bytes. Competitions are compared through
 * encode_data_file, which leaves out data_file_name, so the name is checked separately.
 */
#include "filemenu/load_save.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "competition/competition_state.h"
#include "datafile/data_file.h"
#include "datafile/journal_trailer.h"
#include "platform/code_page.h"
#include "platform/file_lock.h"
#include "screen/headless.h"
#include "support/data_file_builder.h"
#include "support/other_program.h"
#include "support/screen_search.h"
#include "support/temp_directory.h"

namespace mv {
namespace {

using test::build_data_file;
using test::row_of;
using test::sample_competition;
using test::trimmed_row;
using Bytes = std::vector<unsigned char>;

// Both the competition and file_write_call are globals that outlive a test, so they are put back
// here; a write function left replaced would make the saves of later tests fail. The directory is
// declared before the session and so is destroyed after it.
class LoadSaveTest : public ::testing::Test {
protected:
    void SetUp() override { competition = Competition{}; }
    void TearDown() override {
        competition = Competition{};
        file_write_call = ::write;
    }

    // Types the file name after clearing the one the prompt shows, then the keys.
    void answer(const char* name, std::initializer_list<KeyCode> keys = {KEY_ENTER}) {
        // The prompt starts with the competition's current name, so one backspace is queued for
        // each of its characters: 8 for wett.dat, none for an empty name. The length is taken now,
        // not when the prompt runs, so the competition must be set before answer is called.
        for (std::size_t i = 0; i < std::strlen(competition.data_file_name); ++i) {
            session.keys().press(KEY_BACKSPACE);
        }
        session.keys().press_text(name);
        session.keys().press(keys);
    }
    bool shows(const std::string& text) { return row_of(session, text) >= 0; }
    // Saves as wett.dat, which the save must refuse on the screen and leave as it is.
    void expect_wett_dat_refused() {
        competition = sample_competition(1);
        answer("wett.dat", {KEY_ENTER, KEY_ENTER});
        EXPECT_EQ(save_data(), -1);
        EXPECT_TRUE(shows("Datei konnte nicht angelegt werden"));
        // Both Enters must be used up, one for the name and one for the message. A further stop,
        // such as a notice about an existing file, would need a third.
        EXPECT_FALSE(session.keys().keys_left());
        // The listing also shows that no temporary file and no backup was left behind.
        EXPECT_EQ(directory_names(), std::vector<std::string>{"wett.dat"});
    }

    TempDirectory dir;
    HeadlessSession session;
};

// The working directory removed from outside while the program runs: both say why on a line
// of their own, and the competition in memory is kept.
TEST_F(LoadSaveTest, VanishedWorkingDirectoryIsReported) {
    // An absolute path, since relative ones lead nowhere once the working directory is removed.
    const std::filesystem::path gone = dir.path() / "weg";
    std::filesystem::create_directory(gone);
    std::filesystem::current_path(gone);
    std::filesystem::remove(gone);
    competition = sample_competition(2);
    const Bytes before = encode_data_file(competition);

    answer("wett.dat", {KEY_ENTER, 'x'});
    EXPECT_EQ(save_data(), -1);
    const int row = row_of(session, "Datei konnte nicht angelegt werden");
    ASSERT_GE(row, 0);
    // Found at column 0, the message stands at the start of its own row and not behind the prompt.
    EXPECT_EQ(session.screen().text_at(row, 0, 5), "Datei");
    EXPECT_TRUE(shows("Grund: die Datei oder ihr Verzeichnis gibt es nicht"));

    answer("wett.dat", {KEY_ENTER, 'x'});
    EXPECT_EQ(load_data(), -1);
    EXPECT_TRUE(shows("Datei konnte nicht geladen werden"));
    EXPECT_EQ(encode_data_file(competition), before);
    EXPECT_FALSE(session.keys().keys_left());
    // Back to a directory that exists, so that nothing after this runs in the removed one.
    std::filesystem::current_path(dir.path());
}

// A name of the 14 characters the prompt takes saves and loads back; with its base longer than
// 8 characters it has no backup name, so the second save replaces it without one.
TEST_F(LoadSaveTest, DataFileNameAtItsLengthLimit) {
    // The base kreis-2026 has 10 characters and .dat adds 4, which makes the 14 the prompt takes.
    // The second save meets the file written by the first, hence its extra Enter for the notice.
    competition = sample_competition(3);
    const Bytes saved = encode_data_file(competition);
    answer("kreis-2026.dat");
    ASSERT_EQ(save_data(), 0);
    answer("kreis-2026.datx", {KEY_ENTER, KEY_ENTER});  // the 15th character is not taken
    ASSERT_EQ(save_data(), 0);
    EXPECT_EQ(directory_names(), std::vector<std::string>{"kreis-2026.dat"});
    competition = Competition{};
    answer("kreis-2026.dat");
    ASSERT_EQ(load_data(), 0);
    EXPECT_EQ(encode_data_file(competition), saved);
}

TEST_F(LoadSaveTest, SaveWritesTheCompetitionUnderTheTypedName) {
    competition = sample_competition(3);
    answer("wett.dat");
    EXPECT_EQ(save_data(), 0);

    EXPECT_EQ(read_file_bytes("wett.dat"), encode_data_file(competition));
    EXPECT_STREQ(competition.data_file_name, "wett.dat");
    EXPECT_EQ(trimmed_row(session, 1), "    Speichern der Daten");
    // The directory is shown in DOS spelling, with a drive and backslashes. rfind with position 0
    // tests only for this beginning, as the rest of the temporary directory's name differs from
    // run to run.
    EXPECT_EQ(trimmed_row(session, 3).rfind("   C:\\tmp\\malvetrin-test-", 0), 0u);
    // The + 2 steps over the drive letter and its colon.
    EXPECT_STREQ(competition.working_directory + 2, ("\\tmp\\" + dir.path().filename().string()).c_str());
}

TEST_F(LoadSaveTest, SaveOverADataFileShowsItsHeaderAndEscKeepsIt) {
    // The old file has 7 participants and the heading numbered 2, the competition in memory 3
    // participants, so the header on the screen can only come from the file.
    const Bytes old_file = encode_data_file(sample_competition(7, 2));
    write_file_bytes("wett.dat", old_file);
    competition = sample_competition(3);
    answer("wett.dat", {KEY_ENTER, KEY_ESC});
    // Esc at the notice gives -3, distinct from the -1 of a failed save and from the 0 that Esc at
    // the name prompt gives.
    EXPECT_EQ(save_data(), -3);

    EXPECT_TRUE(shows("Eine Datei dieses Namens existiert schon"));
    EXPECT_TRUE(shows("Kenndaten alten schon vorhandenen Datei :"));
    EXPECT_TRUE(shows(" Überschrift     : Kreismeisterschaft 2"_cp));
    EXPECT_TRUE(shows(" Datum           : 03.03.94         Anzahl der Teilnehmer 7"));
    EXPECT_TRUE(shows(" Programmversion : 2.02 "));
    EXPECT_TRUE(shows("Mit der ESC- bzw Abbruch-Taste wird erstmal noch nicht gespeichert"));
    EXPECT_EQ(directory_names(), std::vector<std::string>{"wett.dat"});
    EXPECT_EQ(read_file_bytes("wett.dat"), old_file);
}

TEST_F(LoadSaveTest, StayingAfterCtrlCAtTheNoticeIsNoAnswer) {
    const Bytes old_file = encode_data_file(sample_competition(7, 2));
    write_file_bytes("wett.dat", old_file);
    competition = sample_competition(3);
    // Ctrl-C at the notice opens a question of its own, where Down and Enter choose to stay. If
    // that Enter also answered the notice, the save would go through; instead the notice waits
    // again and takes the Esc.
    answer("wett.dat", {KEY_ENTER, KEY_CTRL_C, KEY_DOWN, KEY_ENTER, KEY_ESC});  // "nein", then Esc
    EXPECT_EQ(save_data(), -3);
    EXPECT_FALSE(session.keys().keys_left());
    EXPECT_EQ(directory_names(), std::vector<std::string>{"wett.dat"});
    EXPECT_EQ(read_file_bytes("wett.dat"), old_file);
}

TEST_F(LoadSaveTest, SaveOverAFileMakesItTheBackup) {
    struct Case {
        const char* label;
        Bytes old_file;
        const char* notice;
    };
    const Case cases[] = {
        {"data file of 1.5", build_data_file(1.5, sample_competition(2, 2), 2), " Programmversion : 1.50 "},
        {"another program's file", {'t', 'e', 'x', 't'}, "Sie ist jedoch nicht von diesem Programm,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The backup of the previous case must go, or it could be mistaken for this one's.
        std::filesystem::remove("wett.bak");
        write_file_bytes("wett.dat", c.old_file);
        competition = sample_competition(3);
        answer("wett.dat", {KEY_ENTER, 'j'});
        EXPECT_EQ(save_data(), 0);
        EXPECT_TRUE(shows(c.notice));
        // The old file becomes the backup byte for byte, whether it is of an earlier program
        // version or not a data file at all.
        EXPECT_EQ(read_file_bytes("wett.bak"), c.old_file);
        EXPECT_EQ(read_file_bytes("wett.dat"), encode_data_file(competition));
    }
}

// Stands in for write and fails in its way, with -1 and the reason in errno; the message on the
// screen is made from that reason.
ssize_t disk_full(int, const void*, std::size_t) {
    errno = ENOSPC;
    return -1;
}

TEST_F(LoadSaveTest, WriteFailureIsReportedAndTheOldFileSurvives) {
    const Bytes old_file = encode_data_file(sample_competition(2, 2));
    write_file_bytes("wett.dat", old_file);
    file_write_call = disk_full;
    competition = sample_competition(3);
    // Three Enters: for the name, for the notice about the existing file and for the error
    // message.
    answer("wett.dat", {KEY_ENTER, KEY_ENTER, KEY_ENTER});

    EXPECT_EQ(save_data(), -1);
    EXPECT_TRUE(shows("Fehler beim Schreiben der Datei: kein Platz mehr auf dem Datenträger"_cp));
    EXPECT_FALSE(session.keys().keys_left());  // the message waited for its key
    // The half-made new file is gone, and no wett.bak appears for a save that did not happen.
    EXPECT_EQ(directory_names(), std::vector<std::string>{"wett.dat"});
    EXPECT_EQ(read_file_bytes("wett.dat"), old_file);
}

TEST_F(LoadSaveTest, NameThatCannotBeCreatedIsReported) {
    std::filesystem::create_directories("wett.dat/inhalt");  // a directory no file can replace
    expect_wett_dat_refused();
}

// A pipe or a device is "no file" to the probe, so no notice stands before the refusal.
TEST_F(LoadSaveTest, NameThatIsNoRegularFileIsRefused) {
    for (const OtherThanAFile& c : OTHER_THAN_A_FILE) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove("wett.dat");
        c.make("wett.dat");
        expect_wett_dat_refused();
        // The type is compared as well as the name: a save that put a regular file in place of the
        // pipe or device would leave the same directory listing.
        EXPECT_EQ(std::filesystem::status("wett.dat").type(), c.type);
    }
}

TEST_F(LoadSaveTest, SaveKeepsThePermissionsOfTheFileItReplaces) {
    using std::filesystem::perms;
    write_file_bytes("alt.dat", encode_data_file(sample_competition(2, 2)));
    // 0644 differs from the owner-only mode that a new file gets, as neu.dat shows below, so a
    // mode that was not carried over would be noticed.
    std::filesystem::permissions("alt.dat", perms(0644));
    competition = sample_competition(3);
    answer("alt.dat", {KEY_ENTER, 'j'});
    EXPECT_EQ(save_data(), 0);
    // The name is now alt.dat, so answer first clears those 7 characters.
    answer("neu.dat");
    EXPECT_EQ(save_data(), 0);

    EXPECT_EQ(std::filesystem::status("alt.dat").permissions(), perms(0644));
    EXPECT_EQ(std::filesystem::status("alt.bak").permissions(), perms(0644));
    EXPECT_EQ(std::filesystem::status("neu.dat").permissions(), perms::owner_read | perms::owner_write);
    EXPECT_EQ(read_file_bytes("alt.dat"), encode_data_file(competition));
}

// Any mode without a write bit protects the file, as root too: it, its backup and their
// modes stay, and one line says how to save anyway.
TEST_F(LoadSaveTest, WriteProtectedFileIsNotReplaced) {
    using std::filesystem::perms;
    const Bytes old_file = encode_data_file(sample_competition(2, 2));
    const Bytes old_backup = encode_data_file(sample_competition(1, 1));
    for (const perms mode : {perms(0444), perms(0400), perms(0)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // Both files are made anew for each mode, with different contents, so that a backup
        // overwritten by the protected file would show.
        for (const char* name : {"wett.dat", "wett.bak"}) {
            std::filesystem::remove(name);
            write_file_bytes(name, std::string(name) == "wett.dat" ? old_file : old_backup);
        }
        std::filesystem::permissions("wett.dat", mode);
        std::filesystem::permissions("wett.bak", perms(0640));
        competition = sample_competition(3);
        answer("wett.dat", {KEY_ENTER, 'j'});
        EXPECT_EQ(save_data(), -1);
        EXPECT_TRUE(shows("Die Datei ist schreibgeschützt: zum Speichern einen anderen Namen eingeben"_cp));
        EXPECT_FALSE(session.keys().keys_left());
        EXPECT_EQ(directory_names(), (std::vector<std::string>{"wett.bak", "wett.dat"}));
        EXPECT_EQ(std::filesystem::status("wett.dat").permissions(), mode);
        EXPECT_EQ(std::filesystem::status("wett.bak").permissions(), perms(0640));
        // With mode 0 an ordinary user could not read the file back, so it is opened up again, but
        // only after its mode has been checked.
        std::filesystem::permissions("wett.dat", perms(0600));
        EXPECT_EQ(read_file_bytes("wett.dat"), old_file);
        EXPECT_EQ(read_file_bytes("wett.bak"), old_backup);
    }
}

TEST_F(LoadSaveTest, EscAtTheSaveNameWritesNothing) {
    competition = sample_competition(1);
    answer("wett.dat", {KEY_ESC});
    // Leaving at the name prompt counts as no error, so the caller gets 0 although nothing was
    // saved.
    EXPECT_EQ(save_data(), 0);
    EXPECT_TRUE(directory_names().empty());
}

TEST_F(LoadSaveTest, LoadReplacesTheCompetitionAndWarnsFirst) {
    // The file and the competition in memory differ both in the number of participants and in the
    // sample number, so the comparison below fails unless the load really replaced the data.
    const Competition file = sample_competition(3, 5);
    write_file_bytes("wett.dat", encode_data_file(file));
    competition = sample_competition(2, 1);
    answer("wett.dat");
    EXPECT_EQ(load_data(), 0);

    EXPECT_EQ(encode_data_file(competition), encode_data_file(file));
    EXPECT_STREQ(competition.data_file_name, "wett.dat");
    EXPECT_EQ(trimmed_row(session, 1), "   Laden der Daten");
    const int warning = row_of(session, "ACHTUNG die vorhanden Daten werden gelöscht !"_cp);
    ASSERT_GE(warning, 0);
    EXPECT_EQ(session.screen().attr_at(warning, 0), attr_blink);
}

// SetUp leaves the competition empty, so there is nothing to lose and no warning; row_of gives a
// negative number for text that is not on the screen.
TEST_F(LoadSaveTest, LoadWithoutParticipantsDoesNotWarn) {
    write_file_bytes("wett.dat", encode_data_file(sample_competition(1)));
    answer("wett.dat");
    EXPECT_EQ(load_data(), 0);
    EXPECT_LT(row_of(session, "ACHTUNG"), 0);
}

TEST_F(LoadSaveTest, FailedLoadsChangeNothingNotEvenTheName) {
    // Text that merely begins with the program's name is still refused as a foreign format.
    write_file_bytes("fremd.txt", {'M', 'A', 'L', 'V', 'E', 'T', 'R', 'I', 'N', 'E'});
    Bytes damaged = encode_data_file(sample_competition(4, 2));
    // Cutting off the last 10 bytes leaves a correct beginning with an incomplete end; the load
    // must notice before it changes the competition.
    damaged.resize(damaged.size() - 10);
    write_file_bytes("kaputt.dat", damaged);
    struct Case {
        const char* name;
        int expected;
        const char* message;
    };
    // A file that cannot be opened gives -1, one whose contents are refused gives -2.
    const Case cases[] = {
        {"fehlt.dat", -1, "Datei konnte nicht geladen werden"},
        {"fremd.txt", -2, "Dies ist kein geeignetes Datenformat"},
        {"kaputt.dat", -2, "Dies ist kein geeignetes Datenformat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        competition = sample_competition(2, 1);
        std::strcpy(competition.data_file_name, "wett.dat");
        const Bytes before = encode_data_file(competition);
        answer(c.name, {KEY_ENTER, KEY_ENTER});
        EXPECT_EQ(load_data(), c.expected);
        EXPECT_TRUE(shows(c.message));
        EXPECT_FALSE(session.keys().keys_left());
        EXPECT_EQ(encode_data_file(competition), before);
        // The typed name is dropped with the failed load. Otherwise the next save would offer the
        // name of a file whose data is not in memory.
        EXPECT_STREQ(competition.data_file_name, "wett.dat");
    }
}

TEST_F(LoadSaveTest, EscAtTheLoadNameKeepsTheEditedName) {
    write_file_bytes("wett.dat", encode_data_file(sample_competition(1, 5)));
    competition = sample_competition(2, 1);
    std::strcpy(competition.data_file_name, "wett.dat");
    const Bytes before = encode_data_file(competition);
    // The keys go in directly, because answer would clear the name first. One backspace and an x
    // turn wett.dat into wett.dax, and unlike after a failed load, Esc keeps this edit.
    session.keys().press({KEY_BACKSPACE, 'x', KEY_ESC});
    EXPECT_EQ(load_data(), 0);
    EXPECT_STREQ(competition.data_file_name, "wett.dax");
    EXPECT_EQ(encode_data_file(competition), before);
}

// A journal as a run that died left it: kept for the data file kept_for, its writer gone.
Bytes journal_of(const Competition& c, const char* kept_for) {
    // The empty writer identity stands for no running program. With that of a live process the
    // load would be refused as in use.
    return with_journal_trailer(encode_data_file(c), {kept_for, {}});
}

// After a kill the journal loads as the data file it was kept for: the save offers that file,
// and the previous one becomes its backup, not the backup of some other file.
TEST_F(LoadSaveTest, AJournalLoadsAsTheDataFileItWasKeptFor) {
    const Competition saved = sample_competition(2, 3);
    const Competition typed = sample_competition(3, 4);
    write_file_bytes("wett.dat", encode_data_file(saved));
    write_file_bytes("wett.jnl", journal_of(typed, "wett.dat"));
    answer("wett.jnl");
    EXPECT_EQ(load_data(), 0);
    EXPECT_EQ(encode_data_file(competition), encode_data_file(typed));
    EXPECT_STREQ(competition.data_file_name, "wett.dat");

    // Nothing is typed at the name prompt, so this save goes where the load has set the name: to
    // wett.dat, not to wett.jnl.
    session.keys().press({KEY_ENTER, KEY_ENTER});  // the name offered, then past the notice
    EXPECT_EQ(save_data(), 0);
    // The 2 is the count in the file on disk; the competition loaded from the journal has 3.
    EXPECT_TRUE(shows("Anzahl der Teilnehmer 2"));
    EXPECT_EQ(read_file_bytes("wett.dat"), encode_data_file(typed));
    EXPECT_EQ(read_file_bytes("wett.bak"), encode_data_file(saved));

    // Of a competition never saved: a rescue file keeps its own name, a journal offers none.
    write_file_bytes("rettung.dat", journal_of(typed, ""));
    answer("rettung.dat");
    EXPECT_EQ(load_data(), 0);
    EXPECT_STREQ(competition.data_file_name, "rettung.dat");
    write_file_bytes("journal.jnl", journal_of(typed, ""));
    answer("journal.jnl");
    EXPECT_EQ(load_data(), 0);
    // An empty name makes the user type one at the next save, so the data does not end up under
    // the journal's name.
    EXPECT_STREQ(competition.data_file_name, "");
    // A name no prompt could type (a path out of the directory) is not taken.
    write_file_bytes("rettung.dat", journal_of(typed, "../wett.dat"));
    answer("rettung.dat");
    EXPECT_EQ(load_data(), 0);
    EXPECT_STREQ(competition.data_file_name, "rettung.dat");
}

// A journal's damage is told by its checksum, or by bytes behind its data without a trailer; a
// journal of a program that wrote no trailer still loads.
TEST_F(LoadSaveTest, DamagedJournalsAndThoseOfOtherFilesAreNotLoadedUnasked) {
    const Competition abend = sample_competition(3, 4);
    Bytes overwritten = journal_of(abend, "kaputt.dat");
    // Overwrites 34 bytes and leaves the length and the trailer as they were, so only the checksum
    // can tell.
    std::fill(overwritten.begin() + 150, overwritten.begin() + 184, 'x');
    write_file_bytes("kaputt.jnl", overwritten);
    Bytes tag_hit = journal_of(abend, "ohne.dat");
    // Counted from the end, this is the third byte of the trailer. One flipped bit there keeps the
    // trailer from being recognised, and its bytes then count as surplus behind the data.
    tag_hit[tag_hit.size() - JOURNAL_TRAILER_SIZE + 2] ^= 0x20;
    write_file_bytes("ohne.jnl", tag_hit);
    write_file_bytes("alt.jnl", encode_data_file(abend));  // of a program that wrote no trailer
    // The same damaged bytes under a data file's name: the message then speaks of a file instead
    // of a journal.
    write_file_bytes("rettung.dat", overwritten);
    write_file_bytes("wett.jnl", journal_of(abend, "abend.dat"));
    write_file_bytes("journal.jnl", journal_of(abend, "abend.dat"));
    struct Case {
        const char* name;
        KeyCode answer;
        int expected;
        const char* message;
        bool loads;
    };
    // A journal kept for another file is loaded only after a j. Enter declines, which gives 0 like
    // a load but leaves the competition as it was. KEY_NONE marks the case that asks nothing.
    const Case cases[] = {
        {"kaputt.jnl", KEY_ENTER, -2, "Das Journal ist beschädigt und wird nicht geladen", false},
        {"ohne.jnl", KEY_ENTER, -2, "Das Journal ist beschädigt und wird nicht geladen", false},
        {"rettung.dat", KEY_ENTER, -2, "Die Datei ist beschädigt und wird nicht geladen", false},
        {"wett.jnl", KEY_ENTER, 0, "Dieses Journal gehört zu abend.dat", false},
        {"journal.jnl", 'j', 0, "Dieses Journal gehört zu abend.dat", true},
        {"alt.jnl", KEY_NONE, 0, "Laden der Daten", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        competition = sample_competition(2, 1);
        std::strcpy(competition.data_file_name, "wett.dat");
        const Bytes before = encode_data_file(competition);
        // No second key is queued where no question comes, since it would be left over and fail
        // the check of the queue below.
        if (c.answer == KEY_NONE) {
            answer(c.name);
        } else {
            answer(c.name, {KEY_ENTER, c.answer});
        }
        EXPECT_EQ(load_data(), c.expected);
        EXPECT_TRUE(shows(cp437_of_utf8(c.message, '?')));
        EXPECT_FALSE(session.keys().keys_left());
        EXPECT_EQ(encode_data_file(competition), c.loads ? encode_data_file(abend) : before);
        const bool named = std::strcmp(c.name, "alt.jnl") != 0;
        // Without a load the previous name stays. With one, the name comes from the trailer,
        // abend.dat for journal.jnl; alt.jnl has no trailer to name a file, so its name is empty.
        EXPECT_STREQ(competition.data_file_name, !c.loads ? "wett.dat" : named ? "abend.dat" : "");
    }
    EXPECT_EQ(read_file_bytes("kaputt.jnl"), overwritten) << "a refused file stays as it is";
}

// Two programs on one file: the second neither loads it nor saves over it while the first runs,
// and loads it once the first has ended, by kill -9 too.
TEST_F(LoadSaveTest, AFileAnotherProgramWorksOnIsNeitherLoadedNorSavedOver) {
    const Bytes file = encode_data_file(sample_competition(3, 5));
    write_file_bytes("wett.dat", file);
    test::OtherProgram other("wett.dat");
    const std::string in_use = "Die Datei wird schon in einem anderen Fenster bearbeitet (Prozess " +
                               std::to_string(other.pid()) + ")";
    competition = sample_competition(2, 1);
    const Bytes before = encode_data_file(competition);
    answer("wett.dat", {KEY_ENTER, KEY_ENTER});
    EXPECT_EQ(load_data(), -1);
    EXPECT_TRUE(shows(in_use));
    EXPECT_EQ(encode_data_file(competition), before);
    // The sample competition has no name, and the refused load does not leave the typed one
    // behind.
    EXPECT_STREQ(competition.data_file_name, "");

    answer("wett.dat", {KEY_ENTER, KEY_ENTER});
    EXPECT_EQ(save_data(), -1);
    EXPECT_TRUE(shows(in_use));
    EXPECT_EQ(directory_names(), std::vector<std::string>{"wett.dat"});
    EXPECT_EQ(read_file_bytes("wett.dat"), file);

    // A journal that a running program writes: its trailer names it between its locks.
    write_file_bytes("neu.jnl", with_journal_trailer(file, {"neu.dat", identity_of(other.pid())}));
    answer("neu.jnl", {KEY_ENTER, KEY_ENTER});
    EXPECT_EQ(load_data(), -1);
    EXPECT_TRUE(shows("Die Datei wird schon in einem anderen Fenster bearbeitet"));

    // The other process ends without any chance to tidy up, and still its hold on wett.dat must be
    // gone for the load that follows.
    other.kill();
    answer("wett.dat");
    EXPECT_EQ(load_data(), 0);
    EXPECT_EQ(encode_data_file(competition), file);
    int holder = 0;
    FileLock probe;
    // The probe is a second FileLock in the same process and is turned away all the same, with
    // this process's own pid as the holder. The lock thus belongs to the FileLock that took it,
    // not to the process as a whole.
    EXPECT_EQ(probe.take("wett.dat", holder), LockResult::held_elsewhere) << "held by the program now";
    EXPECT_EQ(holder, ::getpid());
    answer("wett.dat");
    EXPECT_EQ(load_data(), 0) << "its own file loads again";

    // Saved, the new file under the name is the one locked.
    session.keys().press({KEY_ENTER, KEY_ENTER});
    EXPECT_EQ(save_data(), 0);
    // The save put a new file under this name, so the lock taken at the load would not cover it;
    // it has to be taken again on the new file.
    EXPECT_EQ(probe.take("wett.dat", holder), LockResult::held_elsewhere);
    EXPECT_EQ(probe.take("wett.bak", holder), LockResult::ok) << "the backup is nobody's";
}

TEST_F(LoadSaveTest, NoSaveUnderAJournalsName) {
    competition = sample_competition(1);
    std::strcpy(competition.data_file_name, "wett.dat");
    write_file_bytes("abend.jnl", journal_of(sample_competition(2), "abend.dat"));
    answer("abend.jnl", {KEY_ENTER, KEY_ENTER});
    EXPECT_EQ(save_data(), -1);
    EXPECT_TRUE(shows("Das ist der Name eines Journals: zum Speichern den Namen der Datei eingeben"));
    EXPECT_EQ(directory_names(), std::vector<std::string>{"abend.jnl"});
    // The refused name is not kept, so the next save offers wett.dat again.
    EXPECT_STREQ(competition.data_file_name, "wett.dat");
}

}  // namespace
}  // namespace mv
