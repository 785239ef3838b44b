/*
 * Each test queues keys in a headless session, runs riding_list_action through its whole dialog
 * and compares the spool file with a text put together from the constants and helpers below. The
 * dialog takes the category, the number of jumps, the jump names and the file name in that order,
 * so the queued keys must follow it. Fixture and action share the global competition state and
 * current_category. Where a screen has to be inspected, the keys run out on purpose and the
 * resulting exception stops the action there.
 */
#include "output/riding_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "competition/category.h"
#include "competition/competition_state.h"
#include "output/choosers.h"
#include "output/spool_text.h"
#include "screen/headless.h"
#include "support/participants.h"
#include "support/temp_directory.h"

namespace mv {
namespace {

using test::BREAK;
using test::file_text;
using test::TITLE;

// Holds the category that SetUp selects, so a list for another category would not match it. The
// underline is as long as the heading, 32 characters.
const std::string HEAD = " Reitliste f\x81r  Jugend A m\x84nnl. \r\n================================\r\n\r\n";
// The column header: Pferd at 17, Sprung at 26, Zeit at 61, Fehler at 66, Gesamt at 73.
const std::string HEADER = "Name" + std::string(13, ' ') + "Pferd" + std::string(4, ' ') + "Sprung" +
                           std::string(29, ' ') + "Zeit Fehler Gesamt\r\n";
// Begins at column 61 of a rider's line: 6 characters for the time, 5 for the faults, then a blank
// and the '=' at column 73.
const std::string RESULT_SLOTS = " ..... .... =.....\r\n";

// Zero times gives an empty string, which jump_slots(9) needs for its blank part.
std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// The nine jump slots of a rider's line for that many scored jumps.
std::string jump_slots(int jumps) { return repeated(" ...", jumps) + repeated("    ", 9 - jumps); }

// Puts the rider in the category that SetUp selects. The texts must fit the record's arrays, as
// strcpy does not check their length.
Participant rider(const char* name, const char* first_name, const char* horse) {
    Participant p = test::make_participant('A', 'M');
    std::strcpy(p.name, name);
    std::strcpy(p.first_name, first_name);
    std::strcpy(p.horse, horse);
    return p;
}

class RidingListTest : public ::testing::Test {
protected:
    // With these two values preset, a plain Enter accepts Jugend A männl. in the chooser and
    // "drucker" at the file name, the file that spool_file() reads.
    void SetUp() override {
        std::strcpy(competition.spool_file_name, "drucker");
        current_category = CATEGORY_A_MALE;
    }
    void set_participants(const std::vector<Participant>& records) { test::set_table(records); }
    std::string spool_file() { return test::file_text("drucker"); }
    std::string row(int r) { return session.screen().row_text(r); }

    // Declared before session, so the directory is made first and removed last.
    TempDirectory dir;
    HeadlessSession session;
};

TEST_F(RidingListTest, FiveJumpsNamedAsTypedAndRidersCutToTheirSlots) {
    // The Jugend B record between the two riders must not appear in the list.
    set_participants({rider("Schulze-Meyer", "Maximiliane", "Blitzeis"), test::make_participant('B', 'M'),
                      rider("Lutz", "Ina", "")});
    // Category, 5 jumps, the names of jumps 1 and 2, Esc leaves the table, the file name.
    session.keys().press(
        {KEY_ENTER, KEY_BACKSPACE, '5', KEY_ENTER, 'A', KEY_ENTER, 'B', '2', KEY_ENTER, KEY_ESC, KEY_ENTER});
    EXPECT_EQ(riding_list_action(), 0);
    EXPECT_FALSE(session.keys().keys_left());
    EXPECT_EQ(competition.riding_jump_count, 5);
    EXPECT_STREQ(competition.riding_jump_labels[0], "A");
    EXPECT_STREQ(competition.riding_jump_labels[1], "B2");
    EXPECT_STREQ(competition.riding_jump_labels[2], "");
    EXPECT_EQ(row(1).substr(0, 18), "    Reitliste     ");
    // The literal is split because 'c' is a hex digit and would otherwise become part of the \x84
    // escape.
    EXPECT_EQ(row(5).substr(0, 23),
              "Zur Ausgabe wird zun\x84"
              "ch");

    // Surname cut to 10, first name to 5 and horse to 8, with a blank between them, make 25
    // columns. Nine jump slots of 4 follow, five dotted and four blank, so the results start at 25
    // + 36 = 61. A shorter first name stands at the right of its slot, as "Ina" does below.
    const std::string first_rider =
        "Schulze-Me Maxim Blitzeis ... ... ... ... ...                 ..... .... =.....\r\n";
    // Unnamed jumps print four blanks; the empty horse 8.
    const std::string expected = TITLE + HEAD + "\r\n" + HEADER + " A  " + " B2 " + repeated("    ", 3) +
                                 "\r\n" + first_rider + "Lutz         Ina " + std::string(8, ' ') +
                                 jump_slots(5) + RESULT_SLOTS;
    EXPECT_EQ(spool_file(), expected);
    // Jump slots have just three dots, so the first match for five is the time slot.
    EXPECT_EQ(first_rider.find(" ....."), 61u);
    EXPECT_EQ(first_rider[73], '=');
    EXPECT_EQ(first_rider.size(), 79u + 2u);
    // The sheet cuts the names; the record keeps them.
    EXPECT_STREQ(participant(0).name, "Schulze-Meyer");
    EXPECT_STREQ(participant(0).first_name, "Maximiliane");
}

// Values out of range become 9 on either side, so 0 does not turn into 1. Esc at the count keeps
// the typed number and goes on to the names.
TEST_F(RidingListTest, JumpCountOutsideOneToNineBecomesNine) {
    struct Case {
        const char* label;
        std::initializer_list<KeyCode> typed;  // from the 8 shown
        int stored;
    };
    const Case cases[] = {
        {"12", {KEY_BACKSPACE, '1', '2', KEY_ENTER}, 9},
        {"0", {KEY_BACKSPACE, '0', KEY_ENTER}, 9},
        {"-8", {'-', KEY_ENTER}, 9},
        {"9", {KEY_BACKSPACE, '9', KEY_ENTER}, 9},
        {"1 and Esc", {KEY_BACKSPACE, '1', KEY_ESC}, 1},
    };
    set_participants({rider("Lutz", "Ina", "Pony")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The action stores its count, so without this reset the "-8" case would start from the 9
        // left by the case before it.
        competition.riding_jump_count = 8;
        session.keys().press(KEY_ENTER);
        session.keys().press(c.typed);
        session.keys().press({KEY_ESC, KEY_ENTER});  // leave the names, the file name
        EXPECT_EQ(riding_list_action(), 0);
        EXPECT_EQ(competition.riding_jump_count, c.stored);
        const std::string expected = TITLE + HEAD + "\r\n" + HEADER + repeated("    ", c.stored) + "\r\n" +
                                     "Lutz         Ina Pony    " + jump_slots(c.stored) + RESULT_SLOTS;
        EXPECT_EQ(spool_file(), expected);
    }
}

TEST_F(RidingListTest, JumpNamesAreEditedBesideTheirLabels) {
    set_participants({rider("Lutz", "Ina", "Pony")});
    std::strcpy(competition.riding_jump_labels[0], "W1");
    std::strcpy(competition.riding_jump_labels[2], "Ox");
    session.keys().press({KEY_ENTER, KEY_ENTER});  // category, 8 jumps; then the names
    // No key is left for the name table, so the action stops there and its screen can be read.
    EXPECT_THROW(riding_list_action(), HeadlessInputExhausted);
    EXPECT_EQ(row(1).substr(0, 18), "    Reitliste     ");
    EXPECT_EQ(row(3).substr(0, 32), "Anzahl der Sprungwertungen :  8 ");
    EXPECT_EQ(row(5).substr(0, 26), "Bezeichnung der Spr\x81nge : ");
    const char* labels[] = {"   1. Sprung :", "   2. Sprung :", "   3. Sprung :", "   4. Sprung :",
                            "   5. Sprung :", "   6. Sprung :", "   7. Sprung :", "   8. Sprung :"};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // Label and blanks fill columns 0 to 19; the name field starts at 20.
        EXPECT_EQ(row(6 + i).substr(0, 20), std::string(labels[i]) + std::string(6, ' '));
    }
    // Eight jumps take rows 6 to 13, so there must be no line for a ninth.
    EXPECT_EQ(row(14), std::string(80, ' '));
    EXPECT_EQ(row(6).substr(20, 3), "W1 ");
    EXPECT_EQ(session.screen().attr_at(6, 20), attr_inverse);  // the first name is being typed
    EXPECT_EQ(row(8).substr(20, 3), "Ox ");
    EXPECT_EQ(session.screen().attr_at(8, 20), attr_normal);
}

// 48 riders fill page 1 (its 54 lines after the title end with the break); the 49th stands on
// page 2 under the title and the column header, without the jump names.
TEST_F(RidingListTest, SecondPageRepeatsTheColumnHeaderButNotTheJumpNames) {
    std::vector<Participant> records;
    for (int n = 1; n <= 49; ++n) {
        // The leading zero keeps every name at 8 characters, so one fixed gap before "Rita" suits
        // all riders.
        const std::string name = "Reiter" + std::string(n < 10 ? "0" : "") + std::to_string(n);
        records.push_back(rider(name.c_str(), "Rita", "Pony"));
    }
    set_participants(records);
    // A name on the last jump makes the names line more than blanks, so a repeat on page 2 would
    // show.
    std::strcpy(competition.riding_jump_labels[7], "W");
    session.keys().press({KEY_ENTER, KEY_ENTER, KEY_ESC, KEY_ENTER});
    EXPECT_EQ(riding_list_action(), 0);

    // Three lines of HEAD, the empty line, the column header and the names line are 6; with 48
    // riders that gives the 54 lines of page 1.
    std::string expected = TITLE + HEAD + "\r\n" + HEADER + repeated("    ", 7) + " W  \r\n";
    for (int n = 1; n <= 49; ++n) {
        const std::string name = "Reiter" + std::string(n < 10 ? "0" : "") + std::to_string(n);
        expected += name + "    Rita Pony    " + jump_slots(8) + " ..... .... =.....";
        // The break takes the place of rider 48's line end, which is why RESULT_SLOTS with its own
        // CR LF is not used above.
        expected += n == 48 ? BREAK + TITLE + HEADER : std::string("\r\n");
    }
    EXPECT_EQ(spool_file(), expected);
}

// An empty category, Esc in the chooser and Esc at the file name: -1 and no spool file.
TEST_F(RidingListTest, ListsThatAreNotWrittenLeaveNoFile) {
    struct Case {
        const char* label;
        Category category;
        std::initializer_list<KeyCode> keys;
    };
    // The 'x' dismisses the message of the empty category, which comes before any question about
    // jumps. In the last case the first Esc leaves the names and the second cancels the file name.
    const Case cases[] = {
        {"empty", CATEGORY_C_MALE, {KEY_ENTER, 'x'}},
        {"Esc in the chooser", CATEGORY_A_MALE, {KEY_ESC}},
        {"Esc at the file name", CATEGORY_A_MALE, {KEY_ENTER, KEY_ENTER, KEY_ESC, KEY_ESC}},
    };
    set_participants({rider("Lutz", "Ina", "Pony")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        current_category = c.category;
        session.keys().press(c.keys);
        EXPECT_EQ(riding_list_action(), -1);
        // A leftover key would mean the dialog ended early, and it would also slip into the next
        // case.
        EXPECT_FALSE(session.keys().keys_left());
        EXPECT_TRUE(directory_names().empty());
    }
    // The message of the empty category stays until the key.
    current_category = CATEGORY_C_MALE;
    // Without the 'x' the action is still waiting at the message when the keys run out.
    session.keys().press(KEY_ENTER);
    EXPECT_THROW(riding_list_action(), HeadlessInputExhausted);
    EXPECT_EQ(row(4).substr(0, 30), " Da gibt's soviel Teilnehmer  ");
}

}  // namespace
}  // namespace mv
