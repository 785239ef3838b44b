#include "screen/frame_renderer.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "screen/screen.h"
#include "support/screen_text.h"
#include "support/terminal_model.h"

namespace mv {
namespace {

using test::put_text;
using test::TerminalModel;

// A renderer that has drawn a blank screen once, so the next render shows only the changes.
struct RendererTest : ::testing::Test {
    void SetUp() override {
        std::string first;
        renderer.render(screen, first);
    }
    std::string render() {
        std::string out;
        renderer.render(screen, out);
        return out;
    }
    Screen screen;
    FrameRenderer renderer;
};

TEST(SgrParameters, SwapsColourBitsAndMapsIntensityAndBlink) {
    struct Case {
        int attr;
        const char* expected;
    };
    const Case cases[] = {
        {0x07, "37;40"}, {0x70, "30;47"}, {0x87, "5;37;40"}, {0x01, "34;40"},
        {0x0C, "91;40"}, {0x1E, "93;44"}, {0x4A, "92;41"},   {0xFF, "5;97;47"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attr);
        EXPECT_EQ(sgr_parameters(c.attr), c.expected);
    }
}

TEST(AppendGlyph, WritesTheUnicodeGlyphOfEveryCode) {
    struct Case {
        int code;
        const char* utf8;
    };
    const Case cases[] = {
        {'A', "A"},  {0x00, " "}, {0x84, "ä"}, {0x99, "Ö"}, {0xE1, "ß"}, {0xC9, "╔"},
        {0xCD, "═"}, {0xC4, "─"}, {0xB0, "░"}, {0xDB, "█"}, {0x01, "☺"}, {0x7F, "⌂"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::string out;
        append_glyph(static_cast<std::uint8_t>(c.code), out);
        EXPECT_EQ(out, c.utf8);
    }
}

TEST(FrameRendererFull, FirstRenderClearsAndDrawsEveryCell) {
    Screen screen;
    put_text(screen, 24, 79, "x", 0x70);
    FrameRenderer renderer;
    std::string out;
    renderer.render(screen, out);
    EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J\x1b[37;40m", 0), 0u);
    // 1999 blanks and the bottom-right x, each row reached by one move.
    EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 1999);
    EXPECT_NE(out.find("\x1b[30;47mx"), std::string::npos);

    std::string again;
    renderer.render(screen, again);
    EXPECT_EQ(again, "");

    renderer.invalidate();
    std::string after_invalidate;
    renderer.render(screen, after_invalidate);
    EXPECT_EQ(after_invalidate, out);
}

TEST_F(RendererTest, OneChangedCellCostsAMoveAndItsGlyph) {
    screen.cells[5][7] = ScreenCell{0x84, 0x07};
    EXPECT_EQ(render(), "\x1b[6;8H\xc3\xa4\x1b[H");
}

TEST_F(RendererTest, AttributeChangesOnlyWhatDiffers) {
    put_text(screen, 0, 0, "ab", 0x87);
    put_text(screen, 0, 2, "c", 0x07);
    screen.cursor_col = 3;
    EXPECT_EQ(render(), "\x1b[5mab\x1b[25mc");
}

TEST_F(RendererTest, RewritesShortGapsInsteadOfMoving) {
    put_text(screen, 0, 0, "a", 0x07);
    put_text(screen, 0, 2, "b", 0x07);
    put_text(screen, 0, 40, "c", 0x07);
    screen.cursor_col = 41;
    // One unchanged blank is cheaper written again than skipped; 37 are not.
    EXPECT_EQ(render(), "a b\x1b[41Gc");
}

// On the row it is on, the cursor takes the shortest of a carriage return, a column move, a
// relative move right or left and backspaces; a few rows down the same after line feeds, when
// that beats the absolute move.
TEST_F(RendererTest, CursorTakesTheShortestMoveToTheTextCursor) {
    struct Case {
        int x_col;  // the changed cell, written on row 3
        int cursor_row;
        int cursor_col;
        const char* move;
    };
    const Case cases[] = {
        {10, 3, 0, "\r"},
        {10, 3, 12, "\x1b[C"},
        {10, 3, 20, "\x1b[9C"},
        {10, 3, 9, "\b\b"},
        {10, 3, 8, "\b\b\b"},
        {74, 3, 70, "\x1b[5D"},
        {10, 3, 6, "\x1b[7G"},
        {10, 3, 50, "\x1b[51G"},
        {10, 3, 11, ""},
        // Down a few rows by line feeds, which keep the column; further by the absolute move.
        {10, 7, 11, "\n\n\n\n"},
        {10, 4, 0, "\n\r"},
        {10, 4, 2, "\n\x1b[3G"},
        {10, 8, 11, "\x1b[9;12H"},
        {10, 2, 11, "\x1b[3;12H"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        Screen blank;
        screen = blank;
        FrameRenderer fresh;
        std::string first;
        fresh.render(screen, first);
        screen.cells[3][c.x_col] = ScreenCell{'x', 0x07};
        screen.cursor_row = c.cursor_row;
        screen.cursor_col = c.cursor_col;
        std::string out;
        fresh.render(screen, out);
        const std::string write_x = "\x1b[4;" + std::to_string(c.x_col + 1) + "Hx";
        ASSERT_EQ(out.rfind(write_x, 0), 0u) << out;
        EXPECT_EQ(out.substr(write_x.size()), c.move);
    }
}

TEST_F(RendererTest, HighlightMoveWritesTheTwoItemsWithOneAttributeChangeEach) {
    put_text(screen, 6, 10, " Eins ", 0x70);
    put_text(screen, 8, 10, " Zwei ", 0x07);
    std::string ignored = render();
    put_text(screen, 6, 10, " Eins ", 0x07);
    put_text(screen, 8, 10, " Zwei ", 0x70);
    // The terminal is still in 0x70 from writing " Eins ": the new highlight goes first, and
    // only the old one needs a change.
    EXPECT_EQ(render(), "\x1b[9;11H Zwei \x1b[7;11H\x1b[37;40m Eins \x1b[H");
}

// Every row a text of its own, so that moving the rows by the terminal's scroll pays.
void fill_rows(Screen& screen) {
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        const std::string text(40, static_cast<char>('A' + row));
        put_text(screen, row, 0, text.c_str(), 0x07);
    }
}

TEST_F(RendererTest, ScrollMovesTheTerminalRowsAndRewritesOnlyTheUncoveredRow) {
    fill_rows(screen);
    std::string ignored = render();
    // The screen moved up by one row: what stood on row 24 is now on row 23.
    for (int row = 0; row < SCREEN_ROWS - 1; ++row) {
        for (int col = 0; col < SCREEN_COLS; ++col) screen.cells[row][col] = screen.cells[row + 1][col];
    }
    for (ScreenCell& cell : screen.cells[24]) cell = ScreenCell{};
    renderer.scroll(0, 24, 1);
    // The whole screen scrolls without a scroll region; the cursor stays on the bottom row.
    EXPECT_EQ(render(), "\x1b[25H\n" + std::string(80, ' ') + "\x1b[H");
}

// Shifts the whole-width rows top..bottom as the toolkit's scroll does: up for lines > 0, the
// rows uncovered blank in attr_normal.
void shift_rows(Screen& screen, int top, int bottom, int lines) {
    Screen before = screen;
    const int count = std::abs(lines);
    for (int row = top; row <= bottom; ++row) {
        const int from = lines > 0 ? row + count : row - count;
        for (int col = 0; col < SCREEN_COLS; ++col)
            screen.cells[row][col] = from >= top && from <= bottom ? before.cells[from][col] : ScreenCell{};
    }
}

// A renderer for a terminal that erases in the colours set, after a blank first frame.
struct ErasingRendererTest : RendererTest {
    void SetUp() override {
        renderer.set_erases_in_colour(true);
        RendererTest::SetUp();
    }
};

TEST(FrameRendererFull, WhereTheTerminalErasesInColourTheFirstFrameClearsInTheCommonBlank) {
    struct Case {
        const char* what;
        int fill;  // the attribute of every blank
        int text_attr;
        int cursor_col;
        const char* expected;
    };
    const Case cases[] = {
        // Only the x is written; the terminal's cursor comes home after the last column.
        {"grey screen, x at the bottom right", 0x07, 0x70, 0,
         "\x1b[H\x1b[0;37;40m\x1b[2J\x1b[25;80H\x1b[30;47mx\x1b[H"},
        {"blue screen, x at the top left", 0x17, 0x17, 1, "\x1b[H\x1b[0;37;44m\x1b[2Jx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen screen;
        for (auto& row : screen.cells)
            std::fill(std::begin(row), std::end(row), ScreenCell{' ', std::uint8_t(c.fill)});
        const bool bottom = c.text_attr != c.fill;
        put_text(screen, bottom ? 24 : 0, bottom ? 79 : 0, "x", c.text_attr);
        screen.cursor_col = c.cursor_col;
        FrameRenderer renderer;
        renderer.set_erases_in_colour(true);
        std::string out;
        renderer.render(screen, out);
        EXPECT_EQ(out, c.expected);
    }
}

// Row 3 goes from one text to another, the rest of it blank; the cursor waits at the top left
// (three line feeds take it down to row 3).
// A terminal that erases in colour gets an erase where it is shorter than the blanks, counting
// the way on to the next change; the others get blanks.
TEST(FrameRendererBlanks, ErasesARunOfBlanksWhereThatIsShorter) {
    struct Case {
        const char* before;
        const char* after;
        const char* erasing;
        const char* blanks;
    };
    const Case cases[] = {
        // To the end of the row.
        {"Mustermann", "", "\n\n\n\x1b[K\x1b[H", "\n\n\n          \x1b[H"},
        // Three blanks are no longer than the erase.
        {"abc", "", "\n\n\n   \x1b[H", "\n\n\n   \x1b[H"},
        // A count of blanks, the text behind them unchanged.
        {"Mustermann Hans", "           Hans", "\n\n\n\x1b[10X\x1b[H", "\n\n\n          \x1b[H"},
        // Six blanks and a move on to the x cost more than writing them.
        {"abcdefgh", "      xy", "\n\n\n      xy\x1b[H", "\n\n\n      xy\x1b[H"},
        // Twelve do not: from the start of the row up to the cursor on the last of them, then
        // that blank again to get on.
        {"abcdefghijklmn", "            xy", "\x1b[4;12H\x1b[1K xy\x1b[H", "\n\n\n            xy\x1b[H"},
        // Twelve within the row: a count, and a move on.
        {"abcdefghijklmnop", "ab            xy", "\x1b[4;3H\x1b[12X\x1b[15Gxy\x1b[H",
         "\x1b[4;3H            xy\x1b[H"},
        // The erase starts at the cursor behind "xy": the blanks before the change are blanks
        // already.
        {"ab    cdefgh", "xy", "\n\n\nxy\x1b[K\x1b[H", "\n\n\nxy          \x1b[H"},
        // Not past the c that stays: the way to the change is by writing "c" and blanks again.
        {"abc   defghi", "xyc", "\n\n\nxyc   \x1b[K\x1b[H", "\n\n\nxyc         \x1b[H"},
    };
    for (bool erasing : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.before) + (erasing ? ", erasing" : ", blanks"));
            Screen screen;
            put_text(screen, 3, 0, c.before, 0x07);
            FrameRenderer renderer;
            renderer.set_erases_in_colour(erasing);
            std::string ignored;
            renderer.render(screen, ignored);
            std::fill(std::begin(screen.cells[3]), std::end(screen.cells[3]), ScreenCell{});
            put_text(screen, 3, 0, c.after, 0x07);
            std::string out;
            renderer.render(screen, out);
            EXPECT_EQ(out, erasing ? c.erasing : c.blanks);
        }
    }
}

TEST_F(ErasingRendererTest, ErasedCellsTakeTheAttributeInForce) {
    put_text(screen, 3, 0, "Mustermann", 0x07);
    std::string ignored = render();
    std::fill(std::begin(screen.cells[3]), std::end(screen.cells[3]), ScreenCell{' ', 0x70});
    EXPECT_EQ(render(), "\n\n\n\x1b[30;47m\x1b[K\x1b[H");
    // The row is known grey now: blue blanks must go out again, and nothing when it stays.
    std::fill(std::begin(screen.cells[3]), std::end(screen.cells[3]), ScreenCell{' ', 0x17});
    EXPECT_EQ(render(), "\n\n\n\x1b[37;44m\x1b[K\x1b[H");
    EXPECT_EQ(render(), "");
}

TEST_F(ErasingRendererTest, ErasesTheBlankEndOfTheScreenInOneGo) {
    put_text(screen, 9, 0, "Ende                xyz", 0x07);
    for (int row = 10; row < 15; ++row) put_text(screen, row, 0, "Zeile", 0x07);
    std::string ignored = render();
    // From behind "Ende" on everything is blank: six rows changed, one erase.
    std::fill(&screen.cells[9][4], std::end(screen.cells[9]), ScreenCell{});
    for (int row = 10; row < 15; ++row)
        std::fill(std::begin(screen.cells[row]), std::end(screen.cells[row]), ScreenCell{});
    EXPECT_EQ(render(), "\x1b[10;5H\x1b[J\x1b[H");
}

TEST_F(ErasingRendererTest, ClearsTheScreenWhenDrawingOnACleanOneIsShorter) {
    for (auto& row : screen.cells) std::fill(std::begin(row), std::end(row), ScreenCell{'x', 0x07});
    std::string ignored = render();
    for (auto& row : screen.cells) std::fill(std::begin(row), std::end(row), ScreenCell{});
    put_text(screen, 12, 30, "Hallo", 0x07);
    EXPECT_EQ(render(), "\x1b[2J\x1b[13;31HHallo\x1b[H");

    // Every cell another letter: clearing first would only add to it. Row 0 starts where the
    // cursor is; every other row costs a line feed and a carriage return, the way home three.
    for (auto& row : screen.cells) std::fill(std::begin(row), std::end(row), ScreenCell{'y', 0x07});
    std::string out = render();
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(out.size(), 2000u + 24 * 2 + 3);
}

// The terminal's rows move with the screen's; the rows uncovered are erased where the terminal
// erases in colour (whatever colour it would fill them with), otherwise written again.
TEST(FrameRendererScroll, ScrollsTheTerminalAndWritesOnlyWhatTheRowsUncoveredNeed) {
    struct Case {
        bool erasing;
        int top;
        int bottom;
        int lines;
        bool last_in_inverse;  // the frame before ended in 0x70
        int cursor_row;        // the cursor on column 0 of this row, before and after
        std::string scroll;
        std::string render;
    };
    const std::string row = std::string(80, ' ') + "\x1b[H";
    const Case cases[] = {
        {true, 0, 24, 1, false, 0, "\x1b[25H\n\x1b[K", "\x1b[H"},
        {true, 0, 24, 1, true, 0, "\x1b[37;40m\x1b[25H\n\x1b[K", "\x1b[H"},
        {true, 0, 24, 1, false, 24, "\n\x1b[K", ""},
        {false, 0, 24, 1, false, 0, "\x1b[25H\n", row},
        {true, 0, 24, -1, false, 0, "\x1bM\x1b[K", ""},
        {true, 5, 20, 2, false, 0, "\x1b[6;21r\x1b[21H\n\n\x1b[K\x1b[20H\x1b[K\x1b[r", ""},
        // Setting the region took the cursor home from row 20.
        {true, 5, 20, 1, false, 20, "\x1b[6;21r\x1b[21H\n\x1b[K\x1b[r", "\x1b[21H"},
        {false, 5, 20, -1, false, 0, "\x1b[6;21r\x1b[6H\x1bM\x1b[r", "\x1b[6H" + row},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.erasing ? "erasing " : "blanks ") + std::to_string(c.top) + ".." +
                     std::to_string(c.bottom) + " by " + std::to_string(c.lines));
        Screen screen;
        fill_rows(screen);
        screen.cursor_row = c.cursor_row;
        FrameRenderer renderer;
        renderer.set_erases_in_colour(c.erasing);
        std::string ignored;
        renderer.render(screen, ignored);
        if (c.last_in_inverse) {
            put_text(screen, 10, 79, "z", 0x70);
            renderer.render(screen, ignored);
        }
        shift_rows(screen, c.top, c.bottom, c.lines);
        renderer.scroll(c.top, c.bottom, c.lines);
        std::string out;
        renderer.render(screen, out);
        EXPECT_EQ(out, c.scroll + c.render);
    }
}

// A scroll goes out only where it saves bytes: one that the frame draws over costs nothing,
// scrolls of the same rows line by line go out as one, and more scrolls than are worth
// sending are left out.
TEST(FrameRendererScroll, SendsTheScrollsOfAFrameOnlyWhereTheySaveBytes) {
    for (bool erasing : {true, false}) {
        SCOPED_TRACE(erasing ? "erasing" : "blanks");
        Screen screen;
        fill_rows(screen);
        FrameRenderer renderer;
        renderer.set_erases_in_colour(erasing);
        std::string ignored;
        renderer.render(screen, ignored);

        // Thirty lines on, one at a time, then a new page.
        FrameRenderer told_nothing = renderer;
        for (int i = 0; i < 30; ++i) {
            shift_rows(screen, 0, SCREEN_ROWS - 1, 1);
            renderer.scroll(0, SCREEN_ROWS - 1, 1);
        }
        for (int row = 0; row < SCREEN_ROWS; ++row) put_text(screen, row, 0, "neue Seite", 0x07);
        std::string with_scrolls;
        std::string without;
        renderer.render(screen, with_scrolls);
        told_nothing.render(screen, without);
        EXPECT_EQ(with_scrolls, without);

        // Three lines on, one at a time: one scroll by three lines.
        fill_rows(screen);
        renderer.render(screen, ignored);
        told_nothing = renderer;
        for (int i = 0; i < 3; ++i) {
            shift_rows(screen, 0, SCREEN_ROWS - 1, 1);
            renderer.scroll(0, SCREEN_ROWS - 1, 1);
        }
        with_scrolls.clear();
        without.clear();
        renderer.render(screen, with_scrolls);
        told_nothing.render(screen, without);
        EXPECT_EQ(with_scrolls.rfind("\x1b[25H\n\n\n", 0), 0u) << with_scrolls;
        EXPECT_LT(with_scrolls.size() * 2, without.size());

        // Up and down by turns, twenty times: the frame is drawn without them.
        told_nothing = renderer;
        for (int i = 0; i < 20; ++i) {
            const int lines = i % 2 == 0 ? 1 : -1;
            shift_rows(screen, 0, SCREEN_ROWS - 1, lines);
            renderer.scroll(0, SCREEN_ROWS - 1, lines);
        }
        with_scrolls.clear();
        without.clear();
        renderer.render(screen, with_scrolls);
        told_nothing.render(screen, without);
        EXPECT_EQ(with_scrolls, without);
    }
}

// The frame would end in another attribute than the cursor's cell has: the chain that holds
// the cursor goes last, so the key typed next finds its attribute set.
TEST_F(RendererTest, TheCursorsChainGoesLastWhenItEndsInTheCursorsAttribute) {
    put_text(screen, 10, 79, "z", 0x70);
    std::string ignored = render();  // the terminal is left in 0x70

    struct Case {
        const char* behind_marker;  // 0x07 text right behind the field's marker
        const char* expected;
    };
    const Case cases[] = {
        {"", "\x1b[9H\x1b[37;40mabc\x1b[6;11H\x1b[30;47m \b"},
        // The cursor's chain ends in 0x07: last or not, it leaves 0x07; the current one goes first.
        {"def", "\x1b[6;11H \x1b[37;40mdef\x1b[9Habc\x1b[6;11H"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        FrameRenderer fresh = renderer;
        Screen next = screen;
        put_text(next, 5, 10, " ", 0x70);
        put_text(next, 5, 11, c.behind_marker, 0x07);
        put_text(next, 8, 0, "abc", 0x07);
        next.cursor_row = 5;
        next.cursor_col = 10;
        std::string out;
        fresh.render(next, out);
        EXPECT_EQ(out, c.expected);
    }
}

// Random frames, scrolls and losses of the terminal's contents, each frame checked against what
// the terminal shows after the renderer's bytes: its copy of the terminal must stay exact
// through every erase and scroll, with and without erasing in colour.
TEST(FrameRendererModel, TheTerminalShowsEveryFrameExactly) {
    const std::uint8_t attrs[] = {0x07, 0x07, 0x07, 0x70, 0x87, 0x17, 0x0F, 0x4E};
    const std::uint8_t chars[] = {' ', ' ', ' ', 'a', 'b', 'M', 0x84, 0xC4, 0xB3, 0x10, 0};
    for (bool erasing : {true, false}) {
        SCOPED_TRACE(erasing ? "erasing" : "blanks");
        std::mt19937 random(20240914);
        auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        auto any_attr = [&] { return attrs[below(sizeof attrs)]; };
        FrameRenderer renderer;
        renderer.set_erases_in_colour(erasing);
        TerminalModel terminal(erasing);
        Screen screen;
        for (int frame = 0; frame < 600; ++frame) {
            std::string out;
            const int action = below(20);
            if (action == 0) {
                renderer.invalidate();
            } else if (action < 3) {
                // Whole-width rows, as the toolkit notes them.
                const bool whole = below(2) == 0;
                const int top = whole ? 0 : below(12);
                const int bottom = whole ? SCREEN_ROWS - 1 : top + 1 + below(SCREEN_ROWS - 1 - top);
                const int lines = (1 + below(std::min(3, bottom - top))) * (below(2) == 0 ? 1 : -1);
                // Several in one frame, now and then more than are worth sending.
                for (int scroll = below(3) == 0 ? below(12) : 0; scroll >= 0; --scroll) {
                    shift_rows(screen, top, bottom, lines);
                    renderer.scroll(top, bottom, lines);
                }
            } else if (action < 5) {
                for (auto& row : screen.cells) std::fill(std::begin(row), std::end(row), ScreenCell{});
            }
            for (int change = below(6); change >= 0; --change) {
                const int row = below(SCREEN_ROWS);
                const int col = below(SCREEN_COLS);
                const int length = 1 + below(SCREEN_COLS - col);
                const std::uint8_t attr = any_attr();
                const bool blanks = below(3) == 0;
                for (int r = row; r < std::min(row + (blanks ? 1 + below(8) : 1), SCREEN_ROWS); ++r) {
                    for (int c = col; c < col + length; ++c)
                        screen.cells[r][c] =
                            ScreenCell{blanks ? std::uint8_t(' ') : chars[below(sizeof chars)], attr};
                }
            }
            screen.cursor_row = below(SCREEN_ROWS);
            screen.cursor_col = below(SCREEN_COLS);
            renderer.render(screen, out);
            terminal.feed(out);
            const std::string differences = terminal.differences(screen);
            ASSERT_EQ(differences, "") << "frame " << frame;
        }
    }
}

TEST(FrameRendererNotice, AsksToEnlargeInLinesThatFitTheWindow) {
    FrameRenderer renderer;
    std::string out;
    renderer.render_notice(24, 30, out);
    EXPECT_NE(out.find("vergrößern"), std::string::npos);
    EXPECT_NE(out.find("30 x 24"), std::string::npos);
    // Every line is placed by a cursor move and stays within the 30 columns.
    std::string body = out.substr(out.find("\x1b[2J") + 4);
    int lines = 0;
    for (std::size_t pos = body.find("\x1b["); pos != std::string::npos; ++lines) {
        std::size_t start = body.find('H', pos) + 1;
        pos = body.find("\x1b[", start);
        std::string line = body.substr(start, pos == std::string::npos ? std::string::npos : pos - start);
        std::size_t chars = 0;
        for (char c : line) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        EXPECT_LE(chars, 30u) << line;
    }
    EXPECT_GE(lines, 3);

    Screen screen;
    std::string redraw;
    renderer.render(screen, redraw);
    EXPECT_EQ(redraw.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
}

// The way out names the file the rescue will write, as the program tells it.
TEST(FrameRendererNotice, NamesTheRescueFileThatWillBeWritten) {
    struct Case {
        RescueFileNaming naming;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "Strg-C schreibt die Daten in eine Rettungsdatei (rettung.dat)"},
        {[] { return std::string("rettung1.dat"); },
         "Strg-C schreibt die Daten in eine Rettungsdatei (rettung1.dat)"},
        {[] { return std::string(); }, "Strg-C beendet das Programm."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        set_rescue_file_naming(c.naming);
        FrameRenderer renderer;
        std::string out;
        renderer.render_notice(24, 79, out);
        EXPECT_NE(out.find(c.expected), std::string::npos) << out;
    }
    set_rescue_file_naming(nullptr);
}

}  // namespace
}  // namespace mv
