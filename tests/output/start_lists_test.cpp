#include "output/start_lists.h"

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

// The category label of Jugend A männl. in code page 437, with its blanks.
const std::string LABEL = " Jugend A m\x84nnl. ";

std::string padded_right(const std::string& text, std::size_t width) {
    return text + std::string(width - text.size(), ' ');
}
std::string padded_left(const std::string& text, std::size_t width) {
    return std::string(width - text.size(), ' ') + text;
}

// "Name07", "Vor07": the names of participant 7 of a test.
std::string numbered(const char* stem, int n) {
    return stem + std::string(n < 10 ? "0" : "") + std::to_string(n);
}

// One participant line as it reaches the file: position in 2, surname and first name in 13,
// points right-aligned in 5, the dotted result field.
std::string entry_line(int position, int participant, int points) {
    return padded_left(std::to_string(position), 2) + " " + padded_right(numbered("Name", participant), 13) +
           " " + padded_right(numbered("Vor", participant), 13) + "   " +
           padded_left(std::to_string(points), 5) + "         ........\r\n";
}

// The head of a group as it reaches the file, the empty line before it included.
std::string group_head(const char* number, const std::string& person_word, const char* result_word) {
    return "\r\n\r\n" + std::string(number) + " " + person_word + "liste f\x81r " + LABEL +
           "\r\nNr  Name       Vorname         Punkte(z.Zt.)    " + result_word + "\r\n";
}

// The group numbers and positions of a list, in order: "[ 1.] 1 2[ 2.] 1".
std::string group_layout(const std::string& text) {
    std::string layout;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (line.size() > 3 && line[2] == '.' && line.find("liste f\x81r ") != std::string::npos)
            layout += "[" + line.substr(0, 3) + "]";
        if (line.size() > 8 && line.compare(line.size() - 8, 8, "........") == 0) layout += line.substr(0, 2);
        at = end + 2;
    }
    return layout;
}

class StartListTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::strcpy(competition.spool_file_name, "drucker");
        current_category = CATEGORY_A_MALE;
    }

    // count participants of Jugend A männl. named Name01/Vor01 ..., participant n with n * 10
    // points (the first with none), and one of Jugend B after the second, which no list shows.
    void set_participants(int count) {
        std::vector<Participant> records;
        for (int n = 1; n <= count; ++n) {
            Participant p = test::make_participant('A', 'M');
            std::strcpy(p.name, numbered("Name", n).c_str());
            std::strcpy(p.first_name, numbered("Vor", n).c_str());
            p.riding_points = static_cast<std::int16_t>(n == 1 ? 0 : n * 10);
            records.push_back(p);
            if (n == 2) records.push_back(test::make_participant('B', 'M'));
        }
        competition.participants = records;
        competition.participant_count = static_cast<std::int16_t>(records.size());
        competition.capacity = competition.participant_count;
        recount_categories(competition);  // as the output menu does before every list
    }
    std::string spool_file() { return test::file_text("drucker"); }
    std::string row(int r) { return session.screen().row_text(r); }

    TempDirectory dir;
    HeadlessSession session;
};

TEST_F(StartListTest, SeventeenSwimmersInEightLanesSwimInThreeHeats) {
    set_participants(17);
    session.keys().press({KEY_ENTER, KEY_ENTER, KEY_ENTER});  // category, 8 lanes, file name
    EXPECT_EQ(swimming_list_action(), 0);
    EXPECT_EQ(competition.swim_lanes, 8);
    EXPECT_FALSE(session.keys().keys_left());
    EXPECT_EQ(row(1).substr(0, 20), "     Schwimmliste   ");
    EXPECT_EQ(row(5).substr(0, 56),
              "Zur Ausgabe wird zun\x84"
              "chst eine Datei zwischengespeichert");

    std::string expected = TITLE + " Schwimmerlisten f\x81r " + LABEL + "\r\n" +
                           "===================================\r\n" + group_head(" 1.", "Schwimmer", "Zeit");
    // The first line written out: a participant without points shows "    0".
    expected += " 1 Name01        Vor01               0         ........\r\n";
    for (int n = 2; n <= 8; ++n) expected += entry_line(n, n, n * 10);
    expected += group_head(" 2.", "Schwimmer", "Zeit");
    for (int n = 9; n <= 16; ++n) expected += entry_line(n - 8, n, n * 10);
    expected += group_head(" 3.", "Schwimmer", "Zeit") + entry_line(1, 17, 170);
    EXPECT_EQ(spool_file(), expected);
}

// A relay and its two lines below the heading must fit the page's 55 lines. Relays of 6 take
// 10 lines each after the 4 of the list head: the heading of relay 5 ends on line 48, and 48 +
// 8 is one line too many. Relays of 3 take 7: relay 7's heading ends on line 50, and 50 + 5
// just fits.
TEST_F(StartListTest, GroupThatDoesNotFitBelowItsHeadingStartsTheNextPage) {
    struct Case {
        int stands;
        int shooters;
        int relay_on_page_two;  // 0: all on page 1
    };
    const std::string shooters = "Sch\x81tzen";
    for (const Case c : {Case{6, 26, 5}, Case{3, 21, 0}}) {
        SCOPED_TRACE(c.stands);
        set_participants(c.shooters);
        competition.shooting_stands = static_cast<std::int16_t>(c.stands);
        session.keys().press({KEY_ENTER, KEY_ENTER, KEY_ENTER});
        EXPECT_EQ(shooting_list_action(), 0);

        std::string expected = TITLE + " " + shooters + "listen f\x81r " + LABEL + "\r\n" +
                               "===================================\r\n";
        for (int n = 1; n <= c.shooters; ++n) {
            const int relay = (n - 1) / c.stands + 1;
            const int position = (n - 1) % c.stands + 1;
            if (position == 1) {
                const std::string head =
                    group_head(padded_left(std::to_string(relay) + ".", 3).c_str(), shooters, "Ringe");
                expected += head;
                // The heading stays at the foot of page 1; page 2 repeats it under the title,
                // its empty first line included.
                if (relay == c.relay_on_page_two) expected += BREAK + TITLE + head.substr(2);
            }
            expected += entry_line(position, n, n == 1 ? 0 : n * 10);
        }
        EXPECT_EQ(spool_file(), expected);
    }
}

TEST_F(StartListTest, FiveRunnersWithTenPerStartRunInOneHeat) {
    set_participants(5);
    session.keys().press({KEY_ENTER, KEY_ENTER, KEY_ENTER});
    EXPECT_EQ(running_list_action(), 0);
    EXPECT_EQ(competition.runners_per_start, 10);
    const std::string runners = "L\x84ufer";
    std::string expected = TITLE + " " + runners + "listen f\x81r " + LABEL + "\r\n" +
                           "===================================\r\n" + group_head(" 1.", runners, "Zeit") +
                           entry_line(1, 1, 0);
    for (int n = 2; n <= 5; ++n) expected += entry_line(n, n, n * 10);
    EXPECT_EQ(spool_file(), expected);
}

// The size typed, what is stored and the groups the list is cut into, for 9 participants.
TEST_F(StartListTest, GroupSizeTypedIsCorrectedAndUsed) {
    struct Case {
        const char* label;
        int (*action)();
        std::int16_t* size;
        std::initializer_list<KeyCode> typed;  // from the size shown
        int stored;
        const char* layout;
    };
    const Case cases[] = {
        {"lanes 0",
         swimming_list_action,
         &competition.swim_lanes,
         {KEY_BACKSPACE, '0', KEY_ENTER},
         8,
         "[ 1.] 1 2 3 4 5 6 7 8[ 2.] 1"},
        {"lanes -3",
         swimming_list_action,
         &competition.swim_lanes,
         {'-', KEY_BACKSPACE, '3', KEY_ENTER},
         8,
         "[ 1.] 1 2 3 4 5 6 7 8[ 2.] 1"},
        // Esc ends the field like Enter, and the list is written.
        {"lanes 4 and Esc",
         swimming_list_action,
         &competition.swim_lanes,
         {KEY_BACKSPACE, '4', KEY_ESC},
         4,
         "[ 1.] 1 2 3 4[ 2.] 1 2 3 4[ 3.] 1"},
        {"stands -6",
         shooting_list_action,
         &competition.shooting_stands,
         {'-', KEY_ENTER},
         8,
         "[ 1.] 1 2 3 4 5 6 7 8[ 2.] 1"},
        {"runners 0",
         running_list_action,
         &competition.runners_per_start,
         {KEY_BACKSPACE, KEY_BACKSPACE, '0', KEY_ENTER},
         0,
         "[ 1.] 1 2 3 4 5 6[ 2.] 1 2 3"},
        {"runners -5",
         running_list_action,
         &competition.runners_per_start,
         {'-', KEY_BACKSPACE, KEY_BACKSPACE, '5', KEY_ENTER},
         -5,
         "[ 1.] 1 2 3 4 5 6[ 2.] 1 2 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        set_participants(9);
        session.keys().press(KEY_ENTER);
        session.keys().press(c.typed);
        session.keys().press(KEY_ENTER);
        EXPECT_EQ(c.action(), 0);
        EXPECT_EQ(*c.size, c.stored);
        EXPECT_EQ(group_layout(spool_file()), c.layout);
        EXPECT_FALSE(session.keys().keys_left());
    }
}

TEST_F(StartListTest, ShootingStandsTypedAsZeroAreEightAlsoInTheNextQuestion) {
    set_participants(9);
    session.keys().press({KEY_ENTER, KEY_BACKSPACE, '0', KEY_ENTER, KEY_ENTER});
    EXPECT_EQ(shooting_list_action(), 0);
    EXPECT_EQ(competition.shooting_stands, 8);
    EXPECT_EQ(group_layout(spool_file()), "[ 1.] 1 2 3 4 5 6 7 8[ 2.] 1");
    session.keys().press(KEY_ENTER);
    EXPECT_THROW(shooting_list_action(), HeadlessInputExhausted);
    EXPECT_EQ(row(3).substr(0, 23), "Anzahl der St\x84nde :  8 ");
}

TEST_F(StartListTest, QuestionScreens) {
    struct Case {
        int (*action)();
        const char* chooser;
        const char* heading;
        const char* question;  // with the size as its field shows it
    };
    const Case cases[] = {
        {swimming_list_action, "     Schwimmliste : ", "     Schwimmliste   ", "Anzahl der Bahnen :  8 "},
        {shooting_list_action, "     Schie\xE1liste : ", "    Schie\xE1liste    ",
         "Anzahl der St\x84nde :  6 "},
        {running_list_action, "     Laufliste : ", "    Laufliste    ",
         "Anzahl der L\x84ufer je Start :  10 "},
    };
    set_participants(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        session.keys().press({});
        EXPECT_THROW(c.action(), HeadlessInputExhausted);
        EXPECT_EQ(row(1).substr(0, std::strlen(c.chooser)), c.chooser);
        session.keys().press(KEY_ENTER);
        EXPECT_THROW(c.action(), HeadlessInputExhausted);
        EXPECT_EQ(row(1).substr(0, std::strlen(c.heading)), c.heading);
        EXPECT_EQ(row(3).substr(0, std::strlen(c.question)), c.question);
    }
}

// An empty category, Esc in the chooser and Esc at the file name: -1 and no spool file.
TEST_F(StartListTest, ListsThatAreNotWrittenLeaveNoFile) {
    struct Case {
        const char* label;
        int (*action)();
        Category category;
        std::initializer_list<KeyCode> keys;
        int message_row;  // -1: no message
    };
    const Case cases[] = {
        {"swimming, empty", swimming_list_action, CATEGORY_C_MALE, {KEY_ENTER, 'x'}, 4},
        {"shooting, empty", shooting_list_action, CATEGORY_C_MALE, {KEY_ENTER, 'x'}, 4},
        {"running, empty", running_list_action, CATEGORY_C_MALE, {KEY_ENTER, 'x'}, 4},
        {"swimming, Esc in the chooser", swimming_list_action, CATEGORY_A_MALE, {KEY_ESC}, -1},
        {"shooting, Esc at the file name",
         shooting_list_action,
         CATEGORY_A_MALE,
         {KEY_ENTER, KEY_ENTER, KEY_ESC},
         -1},
        {"running, Esc at the file name",
         running_list_action,
         CATEGORY_A_MALE,
         {KEY_ENTER, KEY_ENTER, KEY_ESC},
         -1},
    };
    set_participants(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        clear_screen();
        current_category = c.category;
        session.keys().press(c.keys);
        EXPECT_EQ(c.action(), -1);
        EXPECT_FALSE(session.keys().keys_left());
        EXPECT_TRUE(directory_names().empty());
        if (c.message_row >= 0) {
            EXPECT_EQ(row(c.message_row).substr(0, 30), " Da gibt's soviel Teilnehmer  ");
        }
    }
}

}  // namespace
}  // namespace mv
