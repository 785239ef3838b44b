/*
 * Drives edit_table as a user would: a script of keys is queued, the table runs until Esc or a
 * final Enter ends it, and the outcome is read from the records, the screen cells and the cursor.
 * Tests either call run(), which sets up fresh records, a fixed region and a three-field format,
 * or choose their own region and format. The script has to be queued before the call and has to
 * end the table, because a field still waiting when the keys run out throws
 * HeadlessInputExhausted. navigation_mode and edit_region outlive a single test, so the fixture
 * resets them.
 */
#include "fields/table_editor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "competition/participant.h"
#include "screen/headless.h"

namespace mv {
namespace {

// Name, year of birth and running time of participants, in a region of rows 6 to 20 from
// column 2, with the record counter at row 22, column 70.
class TableEditorTest : public ::testing::Test {
protected:
    // Starting from an empty EditRegion matters to the test without a region, which would
    // otherwise depend on the region an earlier test had set.
    void SetUp() override {
        navigation_mode = 0;
        edit_region = EditRegion{};
    }
    void TearDown() override { navigation_mode = 0; }

    // Replaces all records, so values typed in an earlier case are gone. It may also move the
    // storage: addresses of fields must be taken after this call, as run() does.
    void make_records(int count) {
        records.assign(static_cast<std::size_t>(count), Participant{});
        for (int i = 0; i < count; ++i)
            std::snprintf(records[static_cast<std::size_t>(i)].name, 14, "R%d", i);
    }
    // The 92 is the stride taken by "%j", so record i's name is read 92 * i bytes after
    // records[0].name; it has to match the distance between two Participants. Needs a count of at
    // least 1, since the addresses come from records[0]. Columns count from the region's left
    // edge: name at 2, year at 8, time at 13.
    int run(int count) {
        make_records(count);
        set_edit_region(6, 2, 20, 79, 22, 70);
        return edit_table(count, "%j%5s %4d %8z",
                          {92, records[0].name, &records[0].birth_year, &records[0].run_time});
    }
    // Uses press, not type_ahead: name and year fields drop keys typed ahead before they read, so
    // a script queued that way would be lost.
    void press(std::initializer_list<KeyCode> keys) { session.keys().press(keys); }
    std::string text(int row, int col, int length) { return session.screen().text_at(row, col, length); }
    // The record whose name got the mark typed into it, or -1.
    int marked_record(const char* mark = "X") {
        // Fresh names are "R0", "R1" and so on, without an X, so a match tells which record the
        // cursor was on when the mark was typed.
        for (std::size_t i = 0; i < records.size(); ++i) {
            const char* name = records[i].name;
            if (std::strstr(name, mark) != nullptr) return static_cast<int>(i);
        }
        return -1;
    }

    HeadlessSession session;
    std::vector<Participant> records;
};

TEST_F(TableEditorTest, PagesOnlyWhenTheRecordsDoNotFit) {
    struct Case {
        int count;
        const char* page_line;  // at row 6, or nullptr when every record has a row of its own
        int first_row;          // the row of record 0
        int last_shown;         // the last record on the first page
    };
    // Rows 6 to 20 hold 15 records. From 16 on, the page line takes row 6 and leaves 14 rows, 7 to
    // 20, so 28 records make two pages and the 29th opens a third.
    const Case cases[] = {
        {15, nullptr, 6, 14},
        {16, "Seite   1 /   2", 7, 13},
        {28, "Seite   1 /   2", 7, 13},
        {29, "Seite   1 /   3", 7, 13},
        {1, nullptr, 6, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.count);
        // The screen is kept between cases; rows left by a longer table would spoil the check that
        // the row after the last record is blank.
        clear_screen();
        press({KEY_ESC});
        EXPECT_EQ(run(test.count), 13);
        if (test.page_line != nullptr) {
            EXPECT_EQ(text(6, 0, 20), std::string("  ") + test.page_line + "   ");
        }
        EXPECT_EQ(text(test.first_row, 0, 18), "  R0     0   0    ");
        const std::string last = "R" + std::to_string(test.last_shown);
        // With 16 records this is 7 + 13 = 20, the region's bottom row, so the blank row checked
        // next lies just below the region.
        const int last_row = test.first_row + test.last_shown;
        EXPECT_EQ(text(last_row, 2, static_cast<int>(last.size())), last);
        EXPECT_EQ(text(last_row + 1, 0, 80), std::string(80, ' '));
        EXPECT_EQ(text(22, 70, 4), "   1");
    }
}

TEST_F(TableEditorTest, ArrowAndPageKeysMoveBetweenRecordsAndPages) {
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;  // then X typed into the current record's name, then Esc
        int record;
        const char* page_line;
        int row;
    };
    const std::vector<KeyCode> down13(13, KEY_DOWN);
    const std::vector<KeyCode> down14(14, KEY_DOWN);
    // Takes the keys by value, so down14 itself stays at 14 keys for the cases that follow.
    auto with = [&](std::vector<KeyCode> keys, std::initializer_list<KeyCode> more) {
        keys.insert(keys.end(), more);
        return keys;
    };
    // With 14 rows a page, record r stands in row 7 + r % 14: record 13 in row 20, record 14 in
    // row 7 of page 2. Page down goes to the first record of the next page, from 1 to 14, while
    // page up goes to the last record of the page before, from 15 to 13.
    const Case cases[] = {
        {"down to the last row of page 1", down13, 13, "Seite   1 /   2", 20},
        {"down past page 1", down14, 14, "Seite   2 /   2", 7},
        {"up from the first row of page 2", with(down14, {KEY_UP}), 13, "Seite   1 /   2", 20},
        {"page up from page 2", with(down14, {KEY_DOWN, KEY_PGUP}), 13, "Seite   1 /   2", 20},
        {"page down", {KEY_DOWN, KEY_PGDN}, 14, "Seite   2 /   2", 7},
        {"page down on the last page", {KEY_PGDN, KEY_DOWN, KEY_PGDN}, 15, "Seite   2 /   2", 8},
        {"down on the last record", {KEY_PGDN, KEY_DOWN, KEY_DOWN, KEY_DOWN}, 15, "Seite   2 /   2", 8},
        {"up and page up on the first record", {KEY_UP, KEY_PGUP}, 0, "Seite   1 /   2", 7},
        {"home and end are no keys of the table", {KEY_END, KEY_HOME, KEY_DOWN}, 1, "Seite   1 /   2", 8},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        clear_screen();
        for (KeyCode key : test.keys) session.keys().press(key);
        press({'X', KEY_ESC});
        EXPECT_EQ(run(16), 13);
        EXPECT_EQ(marked_record(), test.record);
        EXPECT_EQ(text(6, 2, 15), test.page_line);
        EXPECT_EQ(text(test.row, 2, 5),
                  "R" + std::to_string(test.record) + "X" + (test.record < 10 ? "  " : " "));
        char counter[16];
        // The counter counts from 1, right-aligned in four columns: record 13 shows as "  14".
        std::snprintf(counter, sizeof counter, "%4d", test.record + 1);
        EXPECT_EQ(text(22, 70, 4), counter);
    }
}

TEST_F(TableEditorTest, PagingRedrawsOnlyTheRegion) {
    // Beside the region (column 0-1), beside the page line and below the region: the screen's
    // own help texts, which paging must leave alone.
    const int marks[][2] = {{6, 40}, {7, 0}, {20, 1}, {21, 5}};
    // The marks are row and column, but put_cell takes the column first.
    for (const auto& mark : marks) put_cell(mark[1], mark[0], '#', attr_normal);
    press({KEY_PGDN, KEY_UP, KEY_ESC});
    run(16);
    for (const auto& mark : marks) EXPECT_EQ(text(mark[0], mark[1], 1), "#") << mark[0] << "," << mark[1];
    // Page 2 had R14 in this row, so the blank in third place shows that its "4" was wiped.
    EXPECT_EQ(text(7, 2, 3), "R0 ");  // page 1 again, drawn over page 2's rows
    EXPECT_EQ(text(8, 2, 3), "R1 ");
}

TEST_F(TableEditorTest, EnterTabAndSideKeysMoveBetweenFields) {
    struct Case {
        const char* name;
        int count;
        std::vector<KeyCode> keys;  // then X, then Esc
        int marked;                 // the record whose name got the X, or -1
        int year_record;            // the record whose year got the 7, or -1
    };
    // The 7 shows where the side keys led. In the last case the third Right stays on the time, so
    // Left reaches the year of record 0; had it moved on, the 7 would have landed elsewhere.
    const Case cases[] = {
        {"enter after the last field goes to the next row", 3, {KEY_ENTER, KEY_ENTER, KEY_ENTER}, 1, -1},
        {"tab after the last field goes to the next row", 3, {KEY_TAB, KEY_TAB, KEY_TAB}, 1, -1},
        {"tab on the last record wraps to its first field", 1, {KEY_TAB, KEY_TAB, KEY_TAB}, 0, -1},
        {"left on the first field stays", 2, {KEY_LEFT}, 0, -1},
        {"right moves on, up and down keep the field", 2, {KEY_RIGHT, KEY_DOWN, '7', KEY_UP, KEY_LEFT}, 0, 1},
        {"right on the last field stays",
         2,
         {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_LEFT, '7', KEY_LEFT},
         0,
         0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        for (KeyCode key : test.keys) session.keys().press(key);
        press({'X', KEY_ESC});
        EXPECT_EQ(run(test.count), 13);
        EXPECT_EQ(marked_record(), test.marked);
        for (int i = 0; i < test.count; ++i) {
            const int year = records[static_cast<std::size_t>(i)].birth_year;
            EXPECT_EQ(year, i == test.year_record ? 7 : 0) << "record " << i;
        }
    }
}

TEST_F(TableEditorTest, EnterOnTheLastFieldOfTheLastRecordLeaves) {
    // Record 0 takes Enter, 1 Enter, 5 Enter; record 1 takes Enter, 9 Enter, Enter. That last
    // Enter has to end the table, as no key is left for another field. The 5 is typed as seconds
    // and stored as 500 hundredths.
    press({KEY_ENTER, '1', KEY_ENTER, '5', KEY_ENTER, KEY_ENTER, '9', KEY_ENTER, KEY_ENTER});
    EXPECT_EQ(run(2), 13);
    EXPECT_FALSE(session.keys().keys_left());
    EXPECT_EQ(static_cast<int>(records[0].birth_year), 1);
    EXPECT_EQ(static_cast<int>(records[0].run_time), 500);
    EXPECT_EQ(static_cast<int>(records[1].birth_year), 9);
}

TEST_F(TableEditorTest, EscInTheMiddleOfAFieldKeepsWhatWasTyped) {
    // The digits go behind the 0 shown for no time, giving "01:3": one minute and 3 seconds, 6300
    // hundredths. Three records need no page line, so record 1 is in row 7.
    press({KEY_DOWN, KEY_RIGHT, KEY_RIGHT, '1', ':', '3', KEY_ESC});
    EXPECT_EQ(run(3), 13);
    EXPECT_EQ(static_cast<int>(records[1].run_time), 6300);
    EXPECT_EQ(text(7, 2, 19), "R1     0   01:03   ");
    int row = 0;
    int col = 0;
    // On leaving, the cursor is parked in the bottom right corner of the region.
    get_cursor(row, col);
    EXPECT_EQ(row, 20);
    EXPECT_EQ(col, 79);
}

TEST_F(TableEditorTest, TimeFieldInATableEndsOnArrowKeys) {
    // Outside a table a time field ignores the arrow keys. SetUp leaves navigation_mode at 0, so
    // the editor has to switch it on itself for Down to end the field.
    press({KEY_RIGHT, KEY_RIGHT, '5', KEY_DOWN, '6', KEY_UP, KEY_ESC});
    EXPECT_EQ(run(2), 13);
    EXPECT_EQ(static_cast<int>(records[0].run_time), 500);
    EXPECT_EQ(static_cast<int>(records[1].run_time), 600);
}

TEST_F(TableEditorTest, LeavesTheRegionAndTheNavigationModeAsTheCallerHadThem) {
    navigation_mode = 0;
    press({KEY_PGDN, KEY_ESC});
    run(40);
    EXPECT_EQ(navigation_mode, 0);
    EXPECT_EQ(edit_region.top, 6);
    EXPECT_EQ(edit_region.left, 2);
    EXPECT_EQ(edit_region.bottom, 20);
    EXPECT_EQ(edit_region.right, 79);
    EXPECT_EQ(edit_region.counter_row, 22);
    EXPECT_EQ(edit_region.counter_col, 70);
    EXPECT_TRUE(edit_region.region_set);

    // A second table in the same region pages the same way.
    press({KEY_ESC});
    run(16);
    EXPECT_EQ(text(6, 2, 15), "Seite   1 /   2");
}

TEST_F(TableEditorTest, ShowsNoCounterWithANegativeCounterRow) {
    make_records(2);
    set_edit_region(6, 0, 20, 79, -1, 0);
    press({KEY_DOWN, KEY_ESC});
    EXPECT_EQ(edit_table(2, "%j%5s", {92, records[0].name}), 13);
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        // The two records fill rows 6 and 7; a counter drawn anywhere else would show up in the
        // remaining rows.
        if (row == 6 || row == 7) continue;
        EXPECT_EQ(text(row, 0, 80), std::string(80, ' ')) << row;
    }
}

TEST_F(TableEditorTest, InvalidFormatShowsNothing) {
    make_records(2);
    set_edit_region(6, 0, 20, 79, 22, 0);
    write_at(6, 0, "unchanged");
    // Set to 1, unlike the fixture's 0, so that a refused call which reset the mode would be
    // noticed.
    navigation_mode = 1;
    const Screen before = screen();
    // The second: no field the cursor could rest on after the display-only one.
    const char* formats[] = {"%j%5s %ld%lx", "%j%5s %5S"};
    for (const char* format : formats) {
        SCOPED_TRACE(format);
        EXPECT_EQ(edit_table(2, format, {92, records[0].name, records[0].club, records[0].horse}), -1);
        EXPECT_EQ(std::memcmp(&screen().cells, &before.cells, sizeof before.cells), 0);
        EXPECT_EQ(navigation_mode, 1);
    }
}

TEST_F(TableEditorTest, DisplayOnlyFieldsAreSkipped) {
    make_records(1);
    std::strcpy(records[0].club, "Club");
    set_edit_region(6, 0, 20, 79, 22, 0);
    // X lands in the club because the cursor cannot rest on the name. Left finds no field to stop
    // at either, so Y goes to the club again, which is full at five characters.
    press({'X', KEY_LEFT, 'Y', KEY_ESC});
    EXPECT_EQ(edit_table(1, "%j%5S %5s", {92, records[0].name, records[0].club}), 13);
    EXPECT_STREQ(records[0].club, "ClubX");  // Y found the field full
    EXPECT_STREQ(records[0].name, "R0");
    EXPECT_EQ(text(6, 0, 11), "R0    ClubX");
}

TEST_F(TableEditorTest, LetterFieldTakesLettersUntilTheUserMovesOn) {
    make_records(1);
    set_edit_region(6, 0, 20, 79, 22, 0);
    // After c the field is entered again and stays current, q changes nothing, and b replaces the
    // C. Enter then leaves, this being the only field of the only record.
    press({'c', 'q', 'b', KEY_ENTER});
    EXPECT_EQ(edit_table(1, "%j%2g", {92, &records[0].group}), 13);
    EXPECT_EQ(records[0].group, 'B');
    EXPECT_EQ(text(6, 0, 2), "B ");
}

TEST_F(TableEditorTest, WithoutARegionUsesTheWholeScreenBelowTheHeading) {
    write_at(22, 0, "moved to the top");
    make_records(2);
    press({KEY_DOWN, 'X', KEY_ESC});
    EXPECT_EQ(edit_table(2, "%j%5s", {92, records[0].name}), 13);
    // Text from row 22 now stands in row 0, and the records start in row 3.
    EXPECT_EQ(text(0, 0, 16), "moved to the top");
    EXPECT_EQ(text(3, 0, 5), "R0   ");
    EXPECT_EQ(text(4, 0, 5), "R1X  ");
    EXPECT_EQ(text(24, 0, 34), "   2. Zeile      --- mit ESC raus ");
    // The rows used in place of a region must not be left behind as if the caller had set one.
    EXPECT_FALSE(edit_region.region_set);
    int row = 0;
    int col = 0;
    get_cursor(row, col);
    EXPECT_EQ(row, 23);
    EXPECT_EQ(col, 79);
}

}  // namespace
}  // namespace mv
