/*
 * Runs the file menu and the working-directory dialog against a headless screen and keyboard. A
 * test queues its keys first, calls the function, and then looks at the rows left on the screen,
 * the process's current directory and the global competition. The keys must be queued beforehand
 * because the call runs to its end in the same thread; asking for one key too many throws
 * HeadlessInputExhausted, which the listing tests use to stop at a page. The menu, listing and
 * directory tests share one fixture, which resets the competition around a test.
 */
#include "filemenu/file_menu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "competition/competition_state.h"
#include "datafile/data_file.h"
#include "filemenu/working_directory.h"
#include "platform/code_page.h"
#include "platform/os_services.h"
#include "screen/headless.h"
#include "support/data_file_builder.h"
#include "support/screen_search.h"
#include "support/temp_directory.h"

namespace mv {
namespace {

using test::row_of;
using test::sample_competition;
using test::trimmed_row;

// Sets an environment variable for the length of a scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name) {
        // The old value is copied before setenv runs, since the pointer from getenv may no longer
        // be valid afterwards.
        if (const char* old = std::getenv(name)) m_old = old;
        ::setenv(name, value, 1);
    }
    // A variable that did not exist before is removed again rather than set to an empty text,
    // because programs can tell the two apart.
    ~ScopedEnvironment() {
        if (m_old) {
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name.c_str());
        }
    }
    // A copy would restore the variable a second time, possibly over a newer value.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    // Empty means that the variable was not set when the scope began.
    std::optional<std::string> m_old;
};

// Turns a host path into the form the program shows and stores, as /tmp becomes C:\tmp. A failed
// conversion marks the test as failed but does not stop it, so the comparison that uses the result
// still runs.
std::string drive_form(const std::filesystem::path& path) {
    std::string form;
    EXPECT_TRUE(drive_form_of(path.string(), form));
    return form;
}

class FileMenuTest : public ::testing::Test {
protected:
    // The fixture's members are built before SetUp runs, so the current directory read here is
    // already the temporary one. Start and working directory begin equal; tests that need a
    // different start directory change it themselves.
    void SetUp() override {
        competition = Competition{};
        get_cwd(competition.start_directory, 78);
        std::memcpy(competition.working_directory, competition.start_directory, 80);
    }
    // The competition is global and outlives the fixture, so what one test puts in is cleared
    // before the next.
    void TearDown() override { competition = Competition{}; }

    // Row 0 is a valid hit; a text that is not on the screen gives a negative row.
    bool shows(const std::string& text) { return row_of(session, text) >= 0; }

    TempDirectory dir;
    HeadlessSession session;
};

// The single Esc leaves the menu, and the screen still holds the menu as it was last drawn.
TEST_F(FileMenuTest, ShowsItsItemsAndTheDataFileName) {
    std::strcpy(competition.data_file_name, "wett.dat");
    session.keys().press(KEY_ESC);
    file_menu();

    EXPECT_EQ(trimmed_row(session, 1), "  Dateiverwaltung");
    EXPECT_EQ(trimmed_row(session, 3), "  Datei : wett.dat");
    // The texts with umlauts go through _cp so that they compare equal to what is on the screen;
    // the others are plain ASCII and need no conversion.
    const char* items[] = {" Laden der Daten",
                           " Speichern der Daten",
                           " Übersicht über alle Dateien"_cp,
                           " Arbeitsverzeichnis wechseln",
                           " Zurück"_cp,
                           " Ins DOS gehen (für Notfälle)"_cp};
    // Items stand on every second row from row 8, indented by ten columns: item 3, the change of
    // directory, is expected on row 14.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(trimmed_row(session, 8 + 2 * i), std::string(10, ' ') + items[i]);
    }
}

// Two keys are enough: Enter takes the item the menu opens on, and Esc ends both the prompt and,
// without a further key, the menu. The title left on row 1 therefore belongs to the load screen.
TEST_F(FileMenuTest, OpensOnLoadWithoutParticipantsAndReturnsAfterIt) {
    session.keys().press({KEY_ENTER, KEY_ESC});  // Esc at the file name
    file_menu();
    EXPECT_EQ(trimmed_row(session, 1), "   Laden der Daten");
    EXPECT_FALSE(session.keys().keys_left());
}

TEST_F(FileMenuTest, OpensOnSaveWithParticipantsAndHighlightsBackAfterIt) {
    competition = sample_competition(2);
    // The assignment above replaced the directories from SetUp too; this makes start and working
    // directory equal again.
    std::memcpy(competition.start_directory, competition.working_directory, 80);
    session.keys().press(KEY_ENTER);
    session.keys().press_text("wett.dat");
    session.keys().press({KEY_ENTER, KEY_ENTER});  // the second Enter on " Zurück "
    file_menu();

    // Encoding the competition after the save gives the bytes the file must hold, so the test
    // needs no stored sample file.
    EXPECT_EQ(read_file_bytes("wett.dat"), encode_data_file(competition));
    EXPECT_EQ(trimmed_row(session, 1), "  Dateiverwaltung");
    EXPECT_EQ(trimmed_row(session, 3), "  Datei : wett.dat");
    EXPECT_FALSE(session.keys().keys_left());
}

// Checks where the highlight stands after an item returns, by counting the Down keys needed to
// reach the next one. A wrong position would open another item and leave keys over or run out of
// them.
TEST_F(FileMenuTest, ListingDirectoryAndShellEachLeadToTheirNextItem) {
    write_file_bytes("wett.dat", {});
    {
        // The inner scope closes the stream, which flushes the script and ends the write access; a
        // file still open for writing may be refused for execution.
        std::ofstream script("shell.sh");
        script << "#!/bin/sh\npwd > shell-ran\n";
    }
    std::filesystem::permissions("shell.sh", std::filesystem::perms::owner_all);
    // The temporary path string lives until the end of this statement, which is long enough
    // because setenv copies the value.
    ScopedEnvironment shell("SHELL", (dir.path() / "shell.sh").c_str());

    // From the first item, three Downs reach the directory change; its Enter keeps the drive and
    // its Esc leaves the path. The highlight is then on the listing, which opens with Enter alone.
    // After it one Down reaches the shell, and after the shell two Downs reach the way back.
    session.keys().press({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_ENTER, KEY_ESC});  // directory
    session.keys().press({KEY_ENTER, 'x'});                                               // listing
    session.keys().press({KEY_DOWN, KEY_ENTER});                                          // shell
    session.keys().press({KEY_DOWN, KEY_DOWN, KEY_ENTER});                                // " Zurück "
    file_menu();

    EXPECT_FALSE(session.keys().keys_left());
    EXPECT_EQ(session.keys().suspends(), 1);  // only the shell needs the terminal
    const auto ran_in = read_file_bytes("shell-ran");
    // The script's pwd wrote the file, so this shows both that the shell ran and that it ran in
    // the working directory; the newline comes from pwd.
    EXPECT_EQ(std::string(ran_in.begin(), ran_in.end()), dir.path().string() + "\n");
}

// The listing stands on the program's own screen, a screenful at a time, and its last page
// stays until a key is pressed.
class ListingTest : public FileMenuTest {
protected:
    // The base SetUp has to come first because it resets the competition that the menu reads. The
    // keys queued here open the listing, so a test adds only those that follow.
    void SetUp() override {
        FileMenuTest::SetUp();
        // Thirty files do not fit on one page. Counting from 100 to 129 gives names of equal
        // length, so their order as text is also their order by number.
        for (int i = 0; i < 30; ++i) write_file_bytes("wett" + std::to_string(100 + i) + ".dat", {});
        session.keys().press({KEY_DOWN, KEY_DOWN, KEY_ENTER});
    }
};

// With no key queued for the pause, the exception leaves the menu at that moment and the first
// page can be examined: the first file is on it, the last is not.
TEST_F(ListingTest, PausesAfterAScreenful) {
    EXPECT_THROW(file_menu(), HeadlessInputExhausted);
    EXPECT_EQ(trimmed_row(session, 24), "Weiter mit einer beliebigen Taste . . .");
    EXPECT_GE(row_of(session, "wett100.dat"), 0);
    EXPECT_LT(row_of(session, "wett129.dat"), 0);
    EXPECT_EQ(session.keys().suspends(), 0);
}

// The one key passes the pause, so the input runs out only at the last page. If that page did not
// wait, the menu would have been drawn over it before the exception.
TEST_F(ListingTest, LeavesItsLastPageStandingUntilAKey) {
    session.keys().press('x');
    EXPECT_THROW(file_menu(), HeadlessInputExhausted);
    EXPECT_GE(row_of(session, "wett129.dat"), 0);
    EXPECT_LT(row_of(session, "Weiter mit"), 0);
    EXPECT_LT(row_of(session, "Dateiverwaltung"), 0);
}

// The first Esc ends the listing and the second the menu. No key is needed for a last page, as it
// is not reached.
TEST_F(ListingTest, EscAtAPauseEndsIt) {
    session.keys().press({KEY_ESC, KEY_ESC});
    file_menu();
    EXPECT_EQ(trimmed_row(session, 1), "  Dateiverwaltung");
    EXPECT_FALSE(session.keys().keys_left());
}

class WorkingDirectoryTest : public FileMenuTest {
protected:
    // Only queues the keys; the dialog reads them once the test calls it.
    void type(const char* text, KeyCode end = KEY_ENTER) {
        session.keys().press_text(text);
        session.keys().press(end);
    }
    std::filesystem::path current() { return std::filesystem::current_path(); }
};

// The typed text is added to the directory already in the editor, so "/sub" leads below the
// temporary directory. The forward slash is accepted although the stored result is in drive form.
TEST_F(WorkingDirectoryTest, EntersATypedSubdirectory) {
    std::filesystem::create_directory("sub");
    session.keys().press(KEY_ENTER);  // keeps the drive
    type("/sub");
    change_working_directory();

    EXPECT_EQ(current(), dir.path() / "sub");
    EXPECT_STREQ(competition.working_directory, drive_form(dir.path() / "sub").c_str());
    EXPECT_EQ(trimmed_row(session, 1), "   Arbeitsverzeichnis wechseln");
    EXPECT_EQ(trimmed_row(session, 4), "Bitte die Bezeichnung für das Laufwerk angeben (A, B, C ...): C"_cp);
}

// A directory whose path is too long to show still gives the editor its drive part.
TEST_F(WorkingDirectoryTest, DirectoryTooLongToShowStartsTheEditorAtTheRoot) {
    // The two long names alone make 80 characters, more than the 78 that SetUp passes to get_cwd.
    std::filesystem::path deep = dir.path() / std::string(40, 'a') / std::string(40, 'b');
    std::filesystem::create_directories(deep);
    std::filesystem::current_path(deep);
    competition.start_directory[0] = '\0';
    session.keys().press(KEY_ENTER);  // keeps the drive
    type("tmp", KEY_ENTER);           // C:\tmp
    change_working_directory();

    EXPECT_EQ(trimmed_row(session, 4), "Bitte die Bezeichnung für das Laufwerk angeben (A, B, C ...): C"_cp);
    EXPECT_EQ(current(), std::filesystem::path("/tmp"));
    EXPECT_STREQ(competition.working_directory, "C:\\tmp");
    // The dialog has left the process in /tmp; this goes back to where the fixture began.
    std::filesystem::current_path(dir.path());
}

TEST_F(WorkingDirectoryTest, DriveLetters) {
    struct Case {
        KeyCode key;
        const char* shown;
        bool refused;
    };
    // Small letters are shown as capitals, and a drive other than C is refused. A digit is not
    // taken as a drive, so the C already there stays and no message appears.
    const Case cases[] = {
        {'c', "C", false}, {'C', "C", false}, {'d', "D", true}, {'A', "A", true}, {'1', "C", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A new session for each case keeps an earlier case's message from being found on the
        // screen.
        HeadlessSession fresh;
        fresh.keys().press({c.key, KEY_ESC});
        change_working_directory();
        EXPECT_EQ(trimmed_row(fresh, 4),
                  std::string("Bitte die Bezeichnung für das Laufwerk angeben (A, B, C ...): "_cp) + c.shown);
        const std::string message =
            std::string("Ein Wechsel auf das Laufwerk ") + c.shown + ": war nicht möglich !"_cp;
        // Checked in both directions: the message must appear for D and A, and must be absent for
        // the others.
        EXPECT_EQ(row_of(fresh, message) >= 0, c.refused);
        EXPECT_EQ(current(), dir.path());
        EXPECT_STREQ(competition.working_directory, drive_form(dir.path()).c_str());
    }
}

TEST_F(WorkingDirectoryTest, FailedChangeKeepsTheTypedTextOrOffersTheStartDirectory) {
    std::filesystem::create_directory("start");
    const std::string start = drive_form(dir.path() / "start");
    std::strcpy(competition.start_directory, start.c_str());
    // The sequence fails twice: 'x' at the first message returns to the editor with "/fehlt" still
    // there, so a bare Enter tries it again. Esc at the second message puts the start directory in
    // the editor, and the last Enter goes there.
    session.keys().press(KEY_ENTER);
    type("/fehlt");
    session.keys().press('x');  // keeps the typed text
    session.keys().press(KEY_ENTER);
    session.keys().press(KEY_ESC);    // the start directory
    session.keys().press(KEY_ENTER);  // is entered
    change_working_directory();

    EXPECT_TRUE(shows("Achtung das Wechseln zum angegebenen Verzeichnis war nicht möglich"_cp));
    EXPECT_TRUE(shows("Mit ESC zum Anfangsverzeichnis"));
    EXPECT_FALSE(session.keys().keys_left());
    EXPECT_EQ(current(), dir.path() / "start");
    EXPECT_STREQ(competition.working_directory, start.c_str());
}

TEST_F(WorkingDirectoryTest, EscAfterAFailedChangeKeepsTheWorkingDirectory) {
    session.keys().press(KEY_ENTER);
    type("/fehlt");
    // Here 'x' answers the message and Esc comes only in the editor, where it gives up the change
    // instead of fetching the start directory.
    session.keys().press({'x', KEY_ESC});
    change_working_directory();

    EXPECT_TRUE(shows("Mit ESC zum Anfangsverzeichnis"));
    EXPECT_EQ(current(), dir.path());
    EXPECT_STREQ(competition.working_directory, drive_form(dir.path()).c_str());
}

}  // namespace
}  // namespace mv
