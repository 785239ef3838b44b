/*
 * Drives the participant entry screen with scripted keys and checks both the stored competition
 * and the text on the screen. The keys are queued first, then participant_entry() runs through
 * title, date and count, makes the table and reads its fields until Esc. The competition and the
 * allocation limit are globals shared by the tests, so the fixture resets them. The script has to
 * match the prompts exactly: each screen that waits needs its key, and a key left over shows that
 * a prompt did not appear.
 */
#include "entry/participant_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "competition/competition_state.h"
#include "entry/participant_table.h"
#include "platform/code_page.h"
#include "screen/headless.h"
#include "screen_rows.h"

namespace mv {
namespace {

using test::row_with;

// Clears the competition before each test, since the screen works on the global one and would
// otherwise show the values of an earlier test as defaults.
class ParticipantEntryTest : public ::testing::Test {
protected:
    void SetUp() override { competition = Competition{}; }
    // The limit is global too; left at 20 by the allocation test, it would make larger tables fail
    // in later tests.
    void TearDown() override { participant_allocation_limit = 32767; }

    // Types text into the field at the cursor and ends the field with end.
    void type(const char* text, KeyCode end = KEY_ENTER) {
        // Nothing is processed here: the keys wait in the script until the screen under test reads
        // them.
        session.keys().press_text(text);
        session.keys().press(end);
    }
    // Leaves title and date as they are and types the count.
    void type_count(const char* count, KeyCode end = KEY_ENTER) {
        session.keys().press({KEY_ENTER, KEY_ENTER});
        type(count, end);
    }
    std::string row(int r) { return session.screen().row_text(r); }

    HeadlessSession session;
};

TEST_F(ParticipantEntryTest, StoresAndShowsEveryColumn) {
    type("Kreismeisterschaft");
    type("07.03.94");
    type("2");
    type("Müller"_cp);
    type("Jürgen"_cp);
    type("w");
    type("82");
    type("c");
    type("4-35");
    type("SC Ölbronn"_cp);
    session.keys().press(KEY_ESC);  // in the second participant's surname

    // Once the table has been opened the screen returns 13, even though Esc ended it. Leaving
    // before the table gives 0, and a failed allocation gives -1.
    EXPECT_EQ(participant_entry(), 13);

    EXPECT_STREQ(competition.title, "Kreismeisterschaft");
    EXPECT_STREQ(competition.date, "07.03.94");
    EXPECT_EQ(competition.participant_count, 2);
    const Participant& p = participant(0);
    EXPECT_STREQ(p.name, "Müller"_cp);
    EXPECT_STREQ(p.first_name, "Jürgen"_cp);
    // Sex and group were typed as small letters and are stored as capitals.
    EXPECT_EQ(p.sex, 'W');
    EXPECT_EQ(p.birth_year, 82);
    EXPECT_EQ(p.group, 'C');
    // Times are kept in hundredths of a second: 4-35 is 4 * 60 + 35 = 275 seconds, hence 27500.
    // The screen shows the same value as 04:35, whichever separator was typed.
    EXPECT_EQ(p.best_run_time, 27500);
    EXPECT_STREQ(p.club, "SC Ölbronn"_cp);

    EXPECT_EQ(row(1), row_with({{0, "    Eingabe der Teilnehmer "}}));
    // The counter shows 2 because the first participant's last field moved the cursor on to the
    // second row before Esc was read.
    EXPECT_EQ(row(3), row_with({{0, "Anzahl der Teilnehmer : 2       Teilnehmernr.:"}, {47, "   2"}}));
    EXPECT_EQ(row(5),
              row_with({{0, "Name         Vorname    Geschlecht Jahrgang Gruppe Laufbestzeit  Verein"}}));
    EXPECT_EQ(row(6), row_with({{0, "Müller"_cp},
                                {14, "Jürgen"_cp},
                                {28, "W"},
                                {37, " 82"},
                                {46, "C"},
                                {51, "04:35"},
                                {65, "SC Ölbronn"_cp}}));
    EXPECT_EQ(row(21),
              row_with({{1, "Folgende Kürzel zur Eingruppierung :"_cp}, {45, " Eingabe der Zeit :"}}));
    EXPECT_EQ(row(22), row_with({{2, " m = Mini"}, {20, " C = Jugend C"}}));
    EXPECT_EQ(row(23),
              row_with({{2, " J = Junioren"}, {20, " B = Jugend B"}, {46, " Std:Min:Sek,Hunderstel oder"}}));
    EXPECT_EQ(row(24),
              row_with({{2, " S = Senioren"}, {20, " A = Jugend A"}, {46, " Std-Min-Sek,Hunderstel"}}));
}

TEST_F(ParticipantEntryTest, PromptsStandBelowTheHeading) {
    type("Pokal", KEY_ENTER);
    type("", KEY_ENTER);
    type("0");
    EXPECT_EQ(participant_entry(), 0);
    EXPECT_EQ(row(3), row_with({{0, "Titel des Wettkampfes               : Pokal"}}));
    // The comparison stops after the 38 columns of the prompt, so the content of the date field is
    // left open.
    EXPECT_EQ(row(5).substr(0, 38), "Welches Datum                       : ");
    EXPECT_EQ(row(7), row_with({{0, "Anzahl der Teilnehmer (maximal 200) :  0"}}));
}

TEST_F(ParticipantEntryTest, CountIsClampedBeforeTheTableIsMade) {
    struct Case {
        const char* typed;
        int count;
        int capacity;
        int result;
        const char* count_line;  // row 3 once the table is shown; the counter always starts at 47
    };
    // A negative count loses its sign and anything above 200 becomes 200; the capacity is then the
    // count plus five, so 250 gives 200 and 205. With three digits the heading is one column
    // longer and its colon lands in column 47, where the four-wide counter overwrites it. That is
    // why the lines for 200 have no colon after "Teilnehmernr.".
    const Case cases[] = {
        {"-12", 12, 17, 13, "Anzahl der Teilnehmer : 12       Teilnehmernr.:   1"},
        {"250", 200, 205, 13, "Anzahl der Teilnehmer : 200       Teilnehmernr.   1"},
        {"200", 200, 205, 13, "Anzahl der Teilnehmer : 200       Teilnehmernr.   1"},
        {"0", 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        competition = Competition{};
        // A new session per case gives an empty screen; otherwise the table of the case before
        // would still be visible when the count is 0.
        HeadlessSession local;
        local.keys().press({KEY_ENTER, KEY_ENTER});
        local.keys().press_text(c.typed);
        local.keys().press(KEY_ENTER);
        // With a count of 0 no table opens to read this Esc, and it would remain in the script and
        // fail the check below.
        if (c.count > 0) local.keys().press(KEY_ESC);

        EXPECT_EQ(participant_entry(), c.result);
        EXPECT_EQ(competition.participant_count, c.count);
        EXPECT_EQ(competition.capacity, c.capacity);
        EXPECT_FALSE(local.keys().keys_left());
        const bool table_shown = local.screen().row_text(5).starts_with("Name ");
        EXPECT_EQ(table_shown, c.count > 0);
        if (c.count_line != nullptr) {
            EXPECT_EQ(local.screen().row_text(3), row_with({{0, c.count_line}}));
        }
    }
}

TEST_F(ParticipantEntryTest, EscOnTitleOrDateKeepsWhatWasTypedAndEnds) {
    type("Stadtmeister", KEY_ESC);
    EXPECT_EQ(participant_entry(), 0);
    EXPECT_STREQ(competition.title, "Stadtmeister");
    EXPECT_EQ(row(5), std::string(SCREEN_COLS, ' ')) << "no date prompt after Esc on the title";

    // The title typed above has to go, so that the second pass starts from empty fields again.
    competition = Competition{};
    session.keys().press(KEY_ENTER);
    type("1.4.", KEY_ESC);
    EXPECT_EQ(participant_entry(), 0);
    EXPECT_STREQ(competition.date, "1.4.");
    EXPECT_EQ(row(7), std::string(SCREEN_COLS, ' ')) << "no count prompt after Esc on the date";
}

TEST_F(ParticipantEntryTest, EscOnTheCountStillOpensTheTable) {
    // Esc on the count takes over the typed number just as Enter does; the second Esc is the one
    // that leaves the table.
    type_count("3", KEY_ESC);
    session.keys().press(KEY_ESC);
    EXPECT_EQ(participant_entry(), 13);
    EXPECT_EQ(competition.participant_count, 3);
    EXPECT_TRUE(row(3).starts_with("Anzahl der Teilnehmer : 3 "));
}

// 15 rows fit the region; the 16th participant needs a page line and a second page.
TEST_F(ParticipantEntryTest, SixteenParticipantsPageWithTheCounterAtColumn47) {
    competition.participant_count = 16;
    // The table must exist before participant(i) is written to, and its size follows from the
    // count set just before.
    ASSERT_EQ(ensure_capacity(), 0);
    for (int i = 0; i < 16; ++i) std::snprintf(participant(i).name, 14, "Name%02d", i + 1);

    type_count("", KEY_ENTER);  // the count field already holds 16
    session.keys().press({KEY_PGDN, KEY_ESC});
    EXPECT_EQ(participant_entry(), 13);

    // The page line takes one of the 15 rows, leaving 14 participants on the first page. Page down
    // therefore lands on number 15, and the second page holds just 15 and 16.
    EXPECT_EQ(row(3), row_with({{0, "Anzahl der Teilnehmer : 16       Teilnehmernr.:"}, {47, "  15"}}));
    EXPECT_EQ(row(6), row_with({{0, "Seite   2 /   2"}}));
    EXPECT_TRUE(row(7).starts_with("Name15 "));
    EXPECT_TRUE(row(8).starts_with("Name16 "));
    EXPECT_EQ(row(9), std::string(SCREEN_COLS, ' '));
}

TEST_F(ParticipantEntryTest, FailedAllocationEndsTheScreen) {
    // A count of 30 asks for 35 records, more than the limit of 20, so no table is made and the
    // count falls back to 0.
    participant_allocation_limit = 20;
    type_count("30");
    session.keys().press('x');  // the key after "Nicht genug Speicher"
    EXPECT_EQ(participant_entry(), -1);
    EXPECT_EQ(competition.participant_count, 0);
    EXPECT_FALSE(session.keys().keys_left());
    EXPECT_EQ(row(8), row_with({{0, "Nicht genug Speicher"}}));
}

}  // namespace
}  // namespace mv
