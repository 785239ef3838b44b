/*
 * Drives the main menu with scripted keys on a headless screen and compares the rows and
 * attributes left behind. Keys are queued first; the menu code then reads them until it either
 * returns, as the end screen does on E, or asks for a key that is not there, which raises
 * HeadlessInputExhausted. The tests work on the shared competition and on the process's current
 * directory, so the fixture sets the former up anew before a test and puts the latter back after
 * it. Expected texts are compared over the full 80 columns, which also catches leftovers of an
 * earlier screen.
 */
#include "app/main_menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "competition/competition_state.h"
#include "competition/defaults.h"
#include "datafile/data_file.h"
#include "datafile/journal_trailer.h"
#include "datafile/rescue_record.h"
#include "platform/code_page.h"
#include "platform/file_lock.h"
#include "platform/os_services.h"
#include "screen/headless.h"
#include "support/temp_directory.h"

namespace mv {
namespace {

// Screen rows of the seven items, top to bottom; an index into this array is the item number the
// tests speak of. The items stand two rows apart, and the row below each must stay blank.
constexpr int ITEM_ROWS[] = {6, 8, 10, 12, 14, 16, 18};

class MainMenuTest : public ::testing::Test {
protected:
    // The wholesale reset has to come before set_defaults(), which it would otherwise undo. The
    // directory is noted here, before a test can change it, because TearDown and the tests of the
    // start directory go back to this value.
    void SetUp() override {
        competition = Competition{};
        set_defaults();
        ASSERT_NE(::getcwd(test_directory, sizeof test_directory), nullptr);
    }
    void TearDown() override { ASSERT_EQ(::chdir(test_directory), 0); }

    // Runs the main menu on keys until it waits for one more; the screen then shows that wait.
    void run_menu_until_waiting(std::initializer_list<KeyCode> keys) {
        // The keys must be queued before the menu starts, as nothing can be pressed while it runs.
        // A menu that returns instead of asking for another key fails here. Competition and screen
        // carry over from one call to the next within a test.
        session.keys().press(keys);
        EXPECT_THROW(main_menu(), HeadlessInputExhausted);
    }
    std::string row(int r) { return session.screen().row_text(r); }
    // Looks at column 10, where the item texts begin, on each item row. Returns the item number,
    // for example 5 when row 16 is inverse, or -1 when no item is highlighted. Two inverse rows
    // fail the test, and the lower one is returned.
    int highlighted_item() {
        int found = -1;
        for (int i = 0; i < 7; ++i) {
            if (session.screen().attr_at(ITEM_ROWS[i], 10) == attr_inverse) {
                EXPECT_EQ(found, -1) << "two items highlighted";
                found = i;
            }
        }
        return found;
    }

    HeadlessSession session;
    char test_directory[PATH_MAX]{};
};

// Fills up to the 80 columns of a row. The text must not be longer than that: the subtraction is
// unsigned and would wrap to a huge count. Lengths are in bytes, so a text with umlauts has to be
// converted with _cp first, to one byte per character.
std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

// The package's version is read from the program's source by the build; both must say the same.
TEST_F(MainMenuTest, TitleScreenShowsThePackageVersion) {
    run_menu_until_waiting({});
    EXPECT_EQ(row(1),
              padded(std::string("  Malvetrin                        Version ") + MV_PACKAGE_VERSION));
}

TEST_F(MainMenuTest, TitleScreenShowsVersionFileAndItems) {
    std::strcpy(competition.data_file_name, "KREIS.DAT");
    run_menu_until_waiting({});
    // The version is a literal here, unlike in the test above, so a new version has to be entered
    // in this line too.
    EXPECT_EQ(row(1), padded("  Malvetrin                        Version 2.02"));
    EXPECT_EQ(row(2), std::string(80, '\xC4'));
    EXPECT_EQ(row(3), padded("  Datei : KREIS.DAT"));
    const char* items[] = {
        " Dateiverwaltung (Laden/Speichern) ",    " Eingabe der Bewertungsgrundlage   ",
        " Eingabe der Teilnehmer            ",    " Eingabe der Ergebnisse            ",
        " Ausgabe                           ",    "            E N D E                ",
        " Löschen der Ergebnisse            "_cp,
    };
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row(ITEM_ROWS[i]), padded(std::string(10, ' ') + items[i]));
        EXPECT_EQ(row(ITEM_ROWS[i] + 1), std::string(80, ' '));
    }
    EXPECT_EQ(highlighted_item(), 0);
    // The bar covers exactly the item's text.
    EXPECT_EQ(session.screen().attr_at(6, 44), attr_inverse);
    // The item texts are 35 characters wide and start at column 10, so 44 is the last column of
    // the bar and 45 the first one after it.
    EXPECT_EQ(session.screen().attr_at(6, 45), attr_normal);
}

// Rescued files of earlier runs, wherever they are: the one in the current directory by its
// name in one line, others by their paths, those of the current directory first and then the
// newest, with the way to load them; not a journal another program that runs keeps.
TEST_F(MainMenuTest, TitleScreenNamesTheRecordedRescues) {
    TempDirectory dir;
    StateHome state;
    std::filesystem::create_directory("anderswo");
    // One byte of content is enough for these files. In particular, wett.jnl carries no trailer
    // that names a running program, so it is listed below, unlike journal.jnl.
    for (const char* name : {"rettung.dat", "anderswo/wett.jnl", "anderswo/rettung.dat"})
        write_file_bytes(name, {'x'});
    // Only this file is recorded so far. The two in anderswo already exist, yet row 22 stays
    // blank: being on the disk does not get a file named, it has to be recorded.
    record_rescue((dir.path() / "rettung.dat").string());
    run_menu_until_waiting({});
    EXPECT_EQ(row(21),
              padded("  Gerettete Daten in rettung.dat: laden mit Dateiverwaltung, Laden der Daten"));
    EXPECT_EQ(row(22), std::string(80, ' '));

    std::string elsewhere;
    // The screen shows paths in drive form with backslashes, so the expected texts are built from
    // the converted directory.
    ASSERT_TRUE(drive_form_of((dir.path() / "anderswo").string(), elsewhere));
    record_rescue((dir.path() / "anderswo/wett.jnl").string());
    record_rescue((dir.path() / "anderswo/rettung.dat").string());
    record_rescue((dir.path() / "weg.dat").string());  // gone: not named
    // Of the two files in anderswo, rettung.dat was recorded after wett.jnl and therefore stands
    // above it. With files of another directory in the list, the hint moves to a row of its own
    // and mentions the change of directory.
    run_menu_until_waiting({});
    EXPECT_EQ(row(21), padded("  Gerettete Daten in rettung.dat"));
    EXPECT_EQ(row(22), padded("  Gerettete Daten in " + elsewhere + "\\rettung.dat"));
    EXPECT_EQ(row(23), padded("  Gerettete Daten in " + elsewhere + "\\wett.jnl"));
    EXPECT_EQ(row(24), padded("  laden mit Dateiverwaltung, Arbeitsverzeichnis wechseln, Laden der Daten"));

    // Five more of other directories, recorded later, and the live journal of a program that
    // runs here (the test's parent stands for it): the current directory's file still comes first.
    for (int i = 0; i < 5; ++i) {
        const std::string name = "anderswo/rettung" + std::to_string(i + 1) + ".dat";
        write_file_bytes(name.c_str(), {'x'});
        record_rescue((dir.path() / name).string());
    }
    // The trailer identifies a program by its process and start time. Without a start time the
    // parent could not stand for a running program, so the test stops here.
    const ProcessIdentity other = identity_of(static_cast<std::int32_t>(::getppid()));
    ASSERT_NE(other.start_time, 0u);
    // This journal lies in the current directory and is recorded last, so it would take a place
    // near the top of the list if it were not left out as belonging to a running program.
    write_file_bytes("journal.jnl", with_journal_trailer(encode_data_file(Competition{}), {"", other}));
    record_rescue((dir.path() / "journal.jnl").string());
    run_menu_until_waiting({});
    EXPECT_EQ(row(21), padded("  Gerettete Daten in rettung.dat"));
    EXPECT_EQ(row(22), padded("  Gerettete Daten in " + elsewhere + "\\rettung5.dat"));
    // Eight recorded files can be named: rettung.dat, the two of the first round and the five new
    // ones. Rows 21 to 23 take three, which leaves 5; weg.dat and the live journal are not
    // counted. The hint is the short one: with the change of directory, this row would need 88
    // columns.
    EXPECT_EQ(row(24), padded("  und 5 weitere; laden mit Dateiverwaltung, Laden der Daten"));
}

TEST_F(MainMenuTest, HighlightsTheFixedNextItemAfterEachAction) {
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        int highlighted;
    };
    // Esc moves the bar to item 5, the end, and Enter then opens its question; a key other than E
    // or e leads back to the menu with item 0 highlighted. Up from item 0 wraps round to item 6,
    // the deletion, which stays highlighted whether or not the results were deleted.
    const Case cases[] = {
        {"first menu of the run", {}, 0},
        {"Esc", {KEY_ESC}, 5},
        {"Esc twice", {KEY_ESC, KEY_ESC}, 5},
        {"end refused with J", {KEY_ESC, KEY_ENTER, 'J'}, 0},
        {"end refused with Enter", {KEY_ESC, KEY_ENTER, KEY_ENTER}, 0},
        {"end refused with Esc", {KEY_ESC, KEY_ENTER, KEY_ESC}, 0},
        {"deletion refused", {KEY_UP, KEY_ENTER, 'l'}, 6},
        {"results deleted", {KEY_UP, KEY_ENTER, 'L'}, 6},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        for (KeyCode key : test.keys) session.keys().press(key);
        EXPECT_THROW(main_menu(), HeadlessInputExhausted);
        // The end and deletion screens also wait for keys, so the exception alone does not prove
        // that the menu was reached again. The title row does.
        EXPECT_EQ(row(1).substr(0, 11), "  Malvetrin");
        EXPECT_EQ(highlighted_item(), test.highlighted);
    }
}

TEST_F(MainMenuTest, EndScreenAsksForTheKeyE) {
    run_menu_until_waiting({KEY_ESC, KEY_ENTER});
    EXPECT_EQ(row(1), padded("    BEENDEN des Programms"));
    const std::string rule(60, '\xCD');
    EXPECT_EQ(row(4), padded("\xC9" + rule + "\xBB"));
    EXPECT_EQ(row(5), padded("\xBA  Wirklich beenden, sind den die Daten schon gespeichert ?  \xBA"));
    EXPECT_EQ(row(6), padded("\xC8" + rule + "\xBC"));
    EXPECT_EQ(row(9), padded("         Zum Beenden die Taste 'E' betätigen : "_cp));
    // The frame is 62 columns wide, 60 of rule and two corners, so it runs from 0 to 61. Both
    // corners and one column of the rule are sampled; the question inside must not blink.
    for (int col : {0, 30, 61}) {
        EXPECT_EQ(session.screen().attr_at(4, col), attr_blink) << col;
        EXPECT_EQ(session.screen().attr_at(6, col), attr_blink) << col;
    }
    EXPECT_EQ(session.screen().attr_at(5, 0), attr_blink);
    EXPECT_EQ(session.screen().attr_at(5, 61), attr_blink);
    EXPECT_EQ(session.screen().attr_at(5, 3), attr_normal);
    EXPECT_EQ(session.screen().attr_at(9, 10), attr_normal);
}

TEST_F(MainMenuTest, EndReturnsToTheStartDirectory) {
    for (KeyCode key : {KeyCode{'E'}, KeyCode{'e'}}) {
        SCOPED_TRACE(key);
        std::string start;
        ASSERT_TRUE(drive_form_of(test_directory, start));
        std::snprintf(competition.start_directory, sizeof competition.start_directory, "%s", start.c_str());
        // Leaves the start directory on purpose, so that finding it current again can only be the
        // work of main_menu(). The second round starts from here as well, since start is derived
        // from test_directory and not from the current directory.
        ASSERT_EQ(::chdir("/"), 0);

        session.keys().press({KEY_ESC, KEY_ENTER, key});
        main_menu();  // returns: the program ends
        // The three keys must be used up exactly: the end asks no further question after E.
        EXPECT_FALSE(session.keys().keys_left());
        char now[PATH_MAX];
        ASSERT_NE(::getcwd(now, sizeof now), nullptr);
        EXPECT_STREQ(now, test_directory);
    }
}

TEST_F(MainMenuTest, RunProgramRemembersTheStartDirectoryAndSetsTheDefaults) {
    // Takes back the defaults from SetUp, so that the values checked below can only come from
    // run_program().
    competition = Competition{};
    session.keys().press({KEY_ESC, KEY_ENTER, 'E'});
    run_program();
    std::string start;
    ASSERT_TRUE(drive_form_of(test_directory, start));
    EXPECT_EQ(competition.start_directory, start);
    EXPECT_EQ(competition.working_directory, start);
    EXPECT_STREQ(competition.spool_file_name, "drucker");
    EXPECT_EQ(competition.rating_basis.run_reference[10], 85500);
}

// Participants with results, and a competition that was loaded from a file.
class DeleteResultsTest : public MainMenuTest {
protected:
    // The base class goes first because it replaces the whole competition. Five records are
    // allocated but only three are counted, so indexes 3 and 4 can show whether the deletion goes
    // beyond participant_count.
    void SetUp() override {
        MainMenuTest::SetUp();
        std::strcpy(competition.title, "Kreismeisterschaft");
        std::strcpy(competition.date, "01.01.90");
        std::strcpy(competition.data_file_name, "KREIS.DAT");
        competition.participant_count = 3;
        competition.participants.assign(5, Participant{});
        struct Times {
            Hundredths run;
            Hundredths best;
        };
        // One pair for each outcome of the best time: the run beats the old best, a missing run
        // meets a negative best, and the old best beats the run.
        const Times times[] = {{91000, 89000}, {0, -5}, {30000, 40000}};
        for (int i = 0; i < 3; ++i) {
            Participant& p = participant(i);
            std::snprintf(p.name, sizeof p.name, "Name%d", i);
            std::strcpy(p.first_name, "Anna");
            std::strcpy(p.club, "SV Ort");
            std::strcpy(p.horse, "Blitz");
            p.birth_year = 82;
            p.sex = 'W';
            p.group = 'B';
            // The reserved bytes get values other than zero, so that a deletion that clears whole
            // records instead of the result fields is noticed.
            p.reserved = 7;
            p.reserved_tail[2] = 9;
            p.run_time = times[i].run;
            p.best_run_time = times[i].best;
            p.swim_time = 7000;
            p.ride_time = 12000;
            p.shooting_rings = 150;
            p.fencing_wins = 4;
            p.riding_points = 1100;
        }
        competition.participants[3].run_time = 5;  // behind the count: not a participant
        // The first two values differ from the defaults, 9000 and 2, so their return to them is
        // visible. The third must outlive the deletion.
        competition.rating_basis.swim_reference[0] = 1;
        competition.rating_basis.bouts_per_pairing[4] = 9;
        competition.rating_basis.fencers[3] = 7;
    }
};

TEST_F(DeleteResultsTest, OnlyTheKeyLDeletes) {
    const Competition before = competition;
    // Only the capital letter confirms here, whereas the end screen takes both E and e.
    for (KeyCode key : {KeyCode{'l'}, KeyCode{KEY_ENTER}, KeyCode{KEY_ESC}, KeyCode{'x'}}) {
        SCOPED_TRACE(key);
        session.keys().press(key);
        delete_results();
        EXPECT_STREQ(competition.data_file_name, "KREIS.DAT");
        // Compares the bytes of all five records, including the two behind the count.
        EXPECT_EQ(
            std::memcmp(competition.participants.data(), before.participants.data(), 5 * sizeof(Participant)),
            0);
        EXPECT_EQ(competition.rating_basis.swim_reference[0], 1);
    }
}

TEST_F(DeleteResultsTest, ShowsTheQuestion) {
    // With no key queued, the call ends at its question and leaves it on the screen to be read.
    EXPECT_THROW(delete_results(), HeadlessInputExhausted);
    EXPECT_EQ(row(1), padded("    Löschen der Ergebnisse "_cp));
    EXPECT_EQ(row(3), padded(" Wollen sie die Ergebnisse wirklich löschen ?"_cp));
    EXPECT_EQ(row(4), padded(" (Die Namen der Teilnehmer bleiben erhalten)"));
    EXPECT_EQ(row(8), padded("Zum Löschen geben Sie bitte <L> ein : "_cp));
    EXPECT_EQ(session.screen().attr_at(3, 1), attr_blink);
    EXPECT_EQ(session.screen().attr_at(4, 1), attr_normal);
}

TEST_F(DeleteResultsTest, ClearsResultsKeepsNamesAndRestoresTheDefaults) {
    session.keys().press('L');
    delete_results();

    EXPECT_STREQ(competition.data_file_name, "");
    EXPECT_STREQ(competition.title, "Kreismeisterschaft");
    char today[16];
    today_text(today);
    EXPECT_STREQ(competition.date, today);
    EXPECT_EQ(competition.rating_basis.swim_reference[0], 9000);
    EXPECT_EQ(competition.rating_basis.bouts_per_pairing[4], 2);
    // Not all of the rating basis goes back to defaults: the number of fencers is kept, like the
    // names.
    EXPECT_EQ(competition.rating_basis.fencers[3], 7);

    // The best time becomes the larger of the two; a negative one gives way to a missing run.
    const Hundredths best[] = {91000, 0, 40000};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Participant& p = participant(i);
        EXPECT_EQ(static_cast<int>(p.best_run_time), best[i]);
        for (Hundredths result : {p.run_time, p.swim_time, p.ride_time}) EXPECT_EQ(result, 0);
        for (std::int16_t result : {p.shooting_rings, p.fencing_wins, p.riding_points}) EXPECT_EQ(result, 0);
        EXPECT_EQ(std::string(p.name), "Name" + std::to_string(i));
        EXPECT_STREQ(p.first_name, "Anna");
        EXPECT_STREQ(p.club, "SV Ort");
        EXPECT_STREQ(p.horse, "Blitz");
        EXPECT_EQ(static_cast<int>(p.birth_year), 82);
        EXPECT_EQ(p.sex, 'W');
        EXPECT_EQ(p.group, 'B');
        EXPECT_EQ(static_cast<int>(p.reserved), 7);
        EXPECT_EQ(static_cast<int>(p.reserved_tail[2]), 9);
    }
    EXPECT_EQ(static_cast<int>(competition.participants[3].run_time), 5);
}

TEST_F(DeleteResultsTest, MainScreenShowsNoFileAfterwards) {
    run_menu_until_waiting({KEY_UP, KEY_ENTER, 'L'});
    EXPECT_EQ(row(3), padded("  Datei : "));
}

// The notice of a window too small names the file the rescue writes: the first free name.
TEST_F(MainMenuTest, TheRescueFileToWriteIsTheFirstFreeName) {
    TempDirectory dir;
    StateHome state;
    EXPECT_EQ(rescue_file_to_write(), "") << "nothing to rescue";
    // A title is enough to make the competition worth rescuing; the defaults that SetUp entered
    // are not.
    std::strcpy(competition.title, "Abendsportfest");
    EXPECT_EQ(rescue_file_to_write(), "rettung.dat");
    write_file_bytes("rettung.dat", {'x'});
    // A name counts as taken as soon as a file has it, whatever the content. The first candidate
    // has no number, the next one has 1.
    EXPECT_EQ(rescue_file_to_write(), "rettung1.dat");
    // The rescue writes to the very name announced before. That name is still free because
    // rescue_file_to_write() only looks for it and creates nothing.
    EXPECT_EQ(rescue_competition(),
              "malvetrin: die Daten sind in " + (dir.path() / "rettung1.dat").string() + " gerettet.\n");
}

}  // namespace
}  // namespace mv
