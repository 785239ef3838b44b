/*
 * Runs the frame, the two-label choice and the dialog box on a headless screen with keys queued in
 * advance, then compares characters, attributes, cursor and results. The keys must be pressed
 * before the call, because the call reads them until Enter or Esc ends it. Where the queue ends
 * without either, HeadlessInputExhausted breaks off the call and leaves the open dialog on the
 * screen for inspection.
 */
#include "screen/dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "screen/headless.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace mv {
namespace {

// The two line feeds move the question to the third row inside the box, row 11 on the screen.
constexpr char QUIT_TEXT[] = "\n\n Wirklich aussteigen ?";

// A uniform background makes every cell that a call has changed stand out, in its character as
// well as its attribute.
void fill_screen(int attr) {
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int col = 0; col < SCREEN_COLS; ++col) put_cell(col, row, '.', attr);
    }
}

// The screen as text rows, for comparing frames at a glance.
std::vector<std::string> rows(HeadlessBackend& shown, int top, int bottom, int left, int width) {
    std::vector<std::string> text;
    for (int row = top; row <= bottom; ++row) text.push_back(shown.text_at(row, left, width));
    return text;
}

// The coordinates are those of the corner cells themselves, not of the area inside. The compared
// rows reach one cell further on every side, so a border drawn too far out would overwrite a dot.
// In the last case the bottom follows directly on the top and no side pieces are drawn.
TEST(DrawFrame, DrawsOnlyTheBorderInTheCellsAttributes) {
    const struct {
        const char* name;
        int top, left, bottom, right;
        std::vector<std::string> expected;  // rows top-1 .. bottom+1, columns left-1 .. right+1
    } cases[] = {
        {"ordinary",
         2,
         2,
         4,
         6,
         {".......", ".\xC9\xCD\xCD\xCD\xBB.", ".\xBA...\xBA.", ".\xC8\xCD\xCD\xCD\xBC.", "......."}},
        {"corners side by side", 2, 2, 4, 3, {"....", ".\xC9\xBB.", ".\xBA\xBA.", ".\xC8\xBC.", "...."}},
        {"no side rows", 2, 2, 3, 5, {"......", ".\xC9\xCD\xCD\xBB.", ".\xC8\xCD\xCD\xBC.", "......"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessSession session;
        fill_screen(0x1E);
        draw_frame(c.top, c.left, c.bottom, c.right, 0);
        // Columns left - 1 to right + 1 inclusive: for 2 to 6 that is 6 - 2 + 3 = 7.
        int width = c.right - c.left + 3;
        EXPECT_EQ(rows(session.screen(), c.top - 1, c.bottom + 1, c.left - 1, width), c.expected);
        EXPECT_EQ(session.screen().attr_at(c.top, c.left), 0x1E);
        EXPECT_EQ(session.screen().attr_at(c.bottom, c.right), 0x1E);
    }
}

// Enter returns the index of the label, 0 or 1; Esc returns -1 minus that index, so the caller can
// still tell where the selection stood. With two labels up and down both switch to the other one,
// and going down twice ends at the start.
TEST(ChooseButton, KeysAndResults) {
    const struct {
        const char* name;
        std::vector<KeyCode> keys;
        int result;
    } cases[] = {
        {"Enter at once", {KEY_ENTER}, 0},
        {"down", {KEY_DOWN, KEY_ENTER}, 1},
        {"down twice", {KEY_DOWN, KEY_DOWN, KEY_ENTER}, 0},
        {"up switches as well", {KEY_UP, KEY_ENTER}, 1},
        {"Esc at once", {KEY_ESC}, -1},
        {"Esc on the lower label", {KEY_DOWN, KEY_ESC}, -2},
        {"other keys ignored",
         {KEY_CTRL_C, 'j', KEY_LEFT, KEY_RIGHT, KEY_TAB, KEY_PGDN, KEY_SPACE, KEY_ENTER},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessSession session;
        for (KeyCode key : c.keys) session.keys().press(key);
        EXPECT_EQ(choose_button(3, 5, "oben", "unten"), c.result);
        // No key may be left over: each one, ignored or not, was taken from the queue before the
        // choice ended.
        EXPECT_FALSE(session.keys().keys_left());
    }
}

TEST(ChooseButton, HighlightFollowsTheSelection) {
    HeadlessSession session;
    session.keys().press(KEY_DOWN);
    // After the down key the choice waits for another one, and the exception stops it with the
    // second label selected.
    EXPECT_THROW(choose_button(3, 5, "oben", "unten"), HeadlessInputExhausted);
    EXPECT_EQ(session.screen().text_at(3, 5, 4), "oben");
    EXPECT_EQ(session.screen().attr_at(3, 8), attr_normal);
    EXPECT_EQ(session.screen().text_at(5, 5, 5), "unten");
    EXPECT_EQ(session.screen().attr_at(5, 9), attr_inverse);
}

// The box covers rows 8 to 20 and columns 10 to 55: two border columns and 44 between them. Rows 7
// and 21 and the columns beside the box must keep their dots.
TEST(DialogBox, LayoutWhileOpen) {
    HeadlessSession session;
    fill_screen(0x1E);
    session.keys().press(KEY_DOWN);
    EXPECT_THROW(dialog_box(QUIT_TEXT), HeadlessInputExhausted);
    HeadlessBackend& shown = session.screen();
    EXPECT_EQ(shown.text_at(8, 9, 48), "." + std::string("\xC9") + std::string(44, '\xCD') + "\xBB.");
    EXPECT_EQ(shown.text_at(20, 10, 46), "\xC8" + std::string(44, '\xCD') + "\xBC");
    EXPECT_EQ(shown.text_at(9, 10, 46), "\xBA" + std::string(44, ' ') + "\xBA");
    EXPECT_EQ(shown.text_at(11, 11, 23), " Wirklich aussteigen ? ");
    EXPECT_EQ(shown.attr_at(11, 12), attr_normal);  // the blanked area's attribute
    EXPECT_EQ(shown.attr_at(8, 10), attr_normal);
    // Both labels are padded to 12 columns, 42 to 53, so the highlight has the same width on
    // either answer.
    EXPECT_EQ(shown.text_at(13, 42, 12), "     ja     ");
    EXPECT_EQ(shown.attr_at(13, 42), attr_normal);
    EXPECT_EQ(shown.text_at(15, 42, 12), "    nein    ");
    EXPECT_EQ(shown.attr_at(15, 53), attr_inverse);
    EXPECT_EQ(shown.text_at(7, 10, 46), std::string(46, '.'));
    EXPECT_EQ(shown.text_at(21, 10, 46), std::string(46, '.'));
    int row = 0;
    int col = 0;
    get_cursor(row, col);
    EXPECT_EQ(row, 15);
    EXPECT_EQ(col, 53);  // on the last column of "nein"
}

// However the dialog is left, by Enter or Esc on either label, it must restore what it covered.
TEST(DialogBox, PutsBackEveryCellAndTheCursor) {
    const struct {
        const char* name;
        std::vector<KeyCode> keys;
        int result;
    } answers[] = {{"ja", {KEY_ENTER}, 0},
                   {"nein", {KEY_DOWN, KEY_ENTER}, 1},
                   {"Esc", {KEY_ESC}, -1},
                   {"Esc on nein", {KEY_DOWN, KEY_ESC}, -2}};
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.name);
        HeadlessSession session;
        for (int row = 0; row < SCREEN_ROWS; ++row) {
            for (int col = 0; col < SCREEN_COLS; ++col)
                put_cell(col, row, (row * 80 + col) % 256, (row + col) % 256);
        }
        set_cursor(24, 79);
        // This has to be a copy, since the dialog draws into the same screen that is compared
        // afterwards.
        const Screen before = screen();
        for (KeyCode key : answer.keys) session.keys().press(key);
        EXPECT_EQ(dialog_box(QUIT_TEXT), answer.result);
        EXPECT_EQ(std::memcmp(screen().cells, before.cells, sizeof before.cells), 0);
        EXPECT_EQ(screen().cursor_row, 24);
        EXPECT_EQ(screen().cursor_col, 79);
    }
}

}  // namespace
}  // namespace mv
