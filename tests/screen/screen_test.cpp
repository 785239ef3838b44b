/*
 * Tests the text screen functions against a screen filled with a known pattern. SetUp stores the
 * pattern through put_cell; each test then draws, scrolls or copies and compares cells with
 * pattern() where nothing may change and with blank() or a literal cell elsewhere. The free
 * functions act on one shared screen and cursor, while the session member adds the headless view
 * with its row text and bell count. Positions are given row first, except in put_cell, which takes
 * the column first.
 */
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <cstring>

#include "screen/headless.h"

namespace mv {
namespace {

// Every cell distinct in character and attribute, so a moved or lost cell shows.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int row = 0; row < SCREEN_ROWS; ++row) {
            for (int col = 0; col < SCREEN_COLS; ++col)
                put_cell(col, row, pattern_char(row, col), pattern_attr(row, col));
        }
    }
    // Only letters, so no pattern cell equals a blank one. Each row down shifts the letter by 3,
    // and no vertical move within 25 rows brings the same letter back. Row 8, column 10 gives 34 %
    // 26 = 8, an 'I'.
    static int pattern_char(int row, int col) { return 'A' + (row * 3 + col) % 26; }
    // Stays within 0x10 to 0x6F: row 8, column 10 gives 0x22, and row 24, column 79 wraps to 103 %
    // 96 = 7, so 0x17.
    static int pattern_attr(int row, int col) { return 0x10 + (row + col) % 0x60; }
    static ScreenCell pattern(int row, int col) {
        return ScreenCell{static_cast<std::uint8_t>(pattern_char(row, col)),
                          static_cast<std::uint8_t>(pattern_attr(row, col))};
    }
    static ScreenCell cell(int row, int col) { return screen().cells[row][col]; }
    static ScreenCell blank() { return ScreenCell{' ', attr_normal}; }
    static void expect_cursor(int row, int col) {
        // No valid position, so a get_cursor that sets nothing fails the comparison.
        int r = -1;
        int c = -1;
        get_cursor(r, c);
        EXPECT_EQ(r, row);
        EXPECT_EQ(c, col);
    }
    // Constructed with the fixture, hence before SetUp draws the pattern.
    HeadlessSession session;
};

TEST_F(ScreenTest, ClearScreenBlanksEveryCellAndHomesTheCursor) {
    set_cursor(12, 40);
    clear_screen();
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int col = 0; col < SCREEN_COLS; ++col) ASSERT_EQ(cell(row, col), blank()) << row << "," << col;
    }
    expect_cursor(0, 0);
}

TEST_F(ScreenTest, ScrollUpWindowCounts) {
    // {lines, the pattern row that lands on row 8, or -1 when the window is blanked}
    const struct {
        int lines;
        int row_on_top;
    } cases[] = {{0, -1}, {13, -1}, {40, -1}, {12, 20}, {1, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // The previous case scrolled the window, so the pattern has to be drawn again.
        SetUp();
        set_cursor(3, 4);
        scroll_up(8, 10, 20, 55, c.lines);
        // The window has 13 rows, 8 to 20. Scrolling by 12 keeps one row, by 1 keeps twelve; 0
        // lines, or 13 and more, keep none.
        int moved = c.row_on_top < 0 ? 0 : 13 - c.lines;
        for (int row = 0; row < SCREEN_ROWS; ++row) {
            for (int col = 0; col < SCREEN_COLS; ++col) {
                ScreenCell expected = pattern(row, col);
                if (row >= 8 && row <= 20 && col >= 10 && col <= 55) {
                    expected = row - 8 < moved ? pattern(row + c.lines, col) : blank();
                }
                ASSERT_EQ(cell(row, col), expected) << row << "," << col;
            }
        }
        expect_cursor(3, 4);
    }
}

TEST_F(ScreenTest, ScrollDownMovesRowsDownAndBlanksTheTop) {
    // Rows 2 to 4 move to 3 to 5 and the old row 5 drops out; rows 1 and 6 border the window and
    // must stay.
    scroll_down(2, 0, 5, 79, 1);
    EXPECT_EQ(cell(2, 0), blank());
    EXPECT_EQ(cell(3, 7), pattern(2, 7));
    EXPECT_EQ(cell(5, 79), pattern(4, 79));
    EXPECT_EQ(cell(6, 0), pattern(6, 0));
    EXPECT_EQ(cell(1, 0), pattern(1, 0));
}

TEST_F(ScreenTest, TeletypeWrapsAtTheRightEdge) {
    set_cursor(2, 0);
    // The 80th character, '9', lands in column 79 and moves the cursor on at once, without waiting
    // for another.
    for (int i = 0; i < 80; ++i) write_char('0' + i % 10);
    EXPECT_EQ(session.screen().text_at(2, 0, 10), "0123456789");
    EXPECT_EQ(cell(2, 79), (ScreenCell{'9', attr_normal}));
    EXPECT_EQ(cell(3, 0), pattern(3, 0));
    expect_cursor(3, 0);
}

TEST_F(ScreenTest, LineFeedOnTheBottomRowScrollsTheWholeScreen) {
    set_cursor(24, 30);
    write_text("\n");
    expect_cursor(24, 0);
    EXPECT_EQ(cell(0, 5), pattern(1, 5));
    EXPECT_EQ(cell(23, 79), pattern(24, 79));
    EXPECT_EQ(cell(24, 0), blank());
    EXPECT_EQ(cell(24, 79), blank());
}

TEST_F(ScreenTest, WritingTheBottomRightCellScrolls) {
    set_cursor(24, 79);
    // The character is stored first and the scroll follows, so it ends up one row higher.
    write_char('z');
    EXPECT_EQ(cell(23, 79), (ScreenCell{'z', attr_normal}));
    EXPECT_EQ(cell(24, 79), blank());
    expect_cursor(24, 0);
}

TEST_F(ScreenTest, LineFeedInTextStartsTheNextRow) {
    write_at(5, 7, "a\nb");
    EXPECT_EQ(cell(5, 7), (ScreenCell{'a', attr_normal}));
    EXPECT_EQ(cell(6, 0), (ScreenCell{'b', attr_normal}));
    EXPECT_EQ(cell(5, 8), pattern(5, 8));
    expect_cursor(6, 1);
}

TEST_F(ScreenTest, BackspaceAndBellDrawNothing) {
    set_cursor(4, 0);
    write_text("\b");  // not beyond column 0
    expect_cursor(4, 0);
    // The backspace returns to column 11, where 'c' replaces 'b'; the bell leaves the cursor at
    // 12.
    write_at(4, 10, "ab\bc\a");
    EXPECT_EQ(session.screen().text_at(4, 10, 2), "ac");
    EXPECT_EQ(cell(4, 12), pattern(4, 12));
    expect_cursor(4, 12);
    EXPECT_EQ(session.screen().bells(), 1);
    echo_char(7);
    EXPECT_EQ(session.screen().bells(), 2);
}

TEST_F(ScreenTest, WhichOutputKeepsTheCellAttribute) {
    // Each call advances one column, so the four outputs land side by side in columns 0 to 3, over
    // cells with different attributes.
    set_cursor(7, 0);
    echo_char('e');
    write_char('w');
    write_text_attr("t", attr_inverse);
    console_print("%d", 5);
    EXPECT_EQ(cell(7, 0), (ScreenCell{'e', static_cast<std::uint8_t>(pattern_attr(7, 0))}));
    EXPECT_EQ(cell(7, 1), (ScreenCell{'w', attr_normal}));
    EXPECT_EQ(cell(7, 2), (ScreenCell{'t', attr_inverse}));
    EXPECT_EQ(cell(7, 3), (ScreenCell{'5', static_cast<std::uint8_t>(pattern_attr(7, 3))}));
    expect_cursor(7, 4);
}

TEST_F(ScreenTest, ConsolePrintStartsRowsAtColumnZero) {
    set_cursor(9, 20);
    // The count includes the line feed: two letters, the feed and 'c'.
    EXPECT_EQ(console_print("%s\n%c", "ab", 'c'), 4);
    EXPECT_EQ(session.screen().text_at(9, 20, 2), "ab");
    EXPECT_EQ(cell(10, 0).ch, 'c');
    expect_cursor(10, 1);
}

TEST_F(ScreenTest, WriteCharAttrStoresAnyCodeAndKeepsTheCursor) {
    set_cursor(6, 6);
    write_char_attr(32, 0x70);
    EXPECT_EQ(cell(6, 6), (ScreenCell{' ', 0x70}));
    expect_cursor(6, 6);
    write_char_attr(7, attr_normal);  // a control code is a glyph here
    EXPECT_EQ(cell(6, 6), (ScreenCell{7, attr_normal}));
    EXPECT_EQ(session.screen().bells(), 0);
}

TEST_F(ScreenTest, PutCellChangesOneCellOnly) {
    set_cursor(1, 2);
    put_cell(79, 24, 'x', 7);
    EXPECT_EQ(cell(24, 79), (ScreenCell{'x', 7}));
    EXPECT_EQ(cell(24, 78), pattern(24, 78));
    EXPECT_EQ(cell(23, 79), pattern(23, 79));
    expect_cursor(1, 2);
}

TEST_F(ScreenTest, SaveAndRestoreRectRoundTrip) {
    // Two bytes per cell, character then attribute, plus two guard bytes that show a write past
    // the end. A row takes 46 x 2 = 92 bytes.
    std::uint8_t buffer[1196 + 2];
    std::memset(buffer, 0xEE, sizeof buffer);
    save_rect(8, 10, 20, 55, buffer);
    EXPECT_EQ(buffer[0], pattern_char(8, 10));
    EXPECT_EQ(buffer[1], pattern_attr(8, 10));
    EXPECT_EQ(buffer[2], pattern_char(8, 11));
    EXPECT_EQ(buffer[92], pattern_char(9, 10));  // the next row follows directly
    EXPECT_EQ(buffer[1195], pattern_attr(20, 55));
    EXPECT_EQ(buffer[1196], 0xEE);  // 13 x 46 cells take exactly 1,196 bytes
    // Blanking first proves that the cells inside come from the buffer and that restoring leaves
    // those outside alone.
    clear_screen();
    restore_rect(8, 10, 20, 55, buffer);
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int col = 0; col < SCREEN_COLS; ++col) {
            bool inside = row >= 8 && row <= 20 && col >= 10 && col <= 55;
            ASSERT_EQ(cell(row, col), inside ? pattern(row, col) : blank()) << row << "," << col;
        }
    }
}

}  // namespace
}  // namespace mv
