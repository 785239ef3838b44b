/*
 * Runs the one-line editor on a prepared screen row and compares the buffer, the drawn cells, the
 * cursor and the closing key. Most cases go through run_edit, which fills the row with dots,
 * queues the keys, calls edit_line and gathers the outcome in an Edit before its session ends. The
 * remaining tests call the editor or the file name prompt directly, where attributes, waiting keys
 * or the position of the field matter. The cursor has to be set before each edit, because
 * edit_line is given no position and starts where the cursor stands.
 */
#include "screen/line_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screen/headless.h"
#include "screen/screen.h"

namespace mv {
namespace {

constexpr int FIELD_ROW = 5;
constexpr int FIELD_COL = 10;

struct Edit {
    std::string text;   // the buffer afterwards
    std::string shown;  // the screen from the field start on, as many cells as expected
    int point;          // the insertion point at the end, as the cursor's offset
    KeyCode result;
};

// Runs edit_line on a field of dots at (5, 10); Enter is pressed after the keys.
Edit run_edit(const std::string& initial, int maxlen, const std::vector<KeyCode>& keys,
              std::size_t shown_cells, KeyCode last = KEY_ENTER) {
    HeadlessSession session;
    // The dots tell two kinds of empty cell apart: a dot was never written to, a blank was written
    // by the editor.
    write_at(FIELD_ROW, 0, std::string(80, '.').c_str());
    for (KeyCode key : keys) session.keys().press(key);
    session.keys().press(last);
    // Room for maxlen characters, and for a longer initial text that the editor is to cut.
    std::string buf = initial;
    // "ABC" with maxlen 5 gets 6 bytes, "ABCDEFG" gets 8. The extra byte is the terminating NUL.
    buf.resize(std::max(buf.size(), static_cast<std::size_t>(maxlen)) + 1, '\0');
    set_cursor(FIELD_ROW, FIELD_COL);
    // The cursor stays where the last key found it, at the insertion point.
    KeyCode result = edit_line(buf.data(), maxlen);
    int row = 0;
    int col = 0;
    get_cursor(row, col);
    // c_str() ends the copied text at the first NUL, so the padding of buf does not reach the
    // comparison.
    return Edit{buf.c_str(), session.screen().text_at(FIELD_ROW, FIELD_COL, static_cast<int>(shown_cells)),
                col - FIELD_COL, result};
}

TEST(EditLine, EditingKeys) {
    const struct {
        const char* name;
        std::string initial;
        int maxlen;
        std::vector<KeyCode> keys;
        std::string text;
        // The length of this string also sets how many cells are compared, so trailing dots check
        // that the editor wrote nothing there. In the backspace case "ABCx" becomes "ACx": the
        // fourth cell turns blank, the next two stay dots.
        std::string shown;
        // An insertion into a full text depends on this point: at 0, 'z' pushes out the E and
        // gives "zABCD"; at 4 it gives "ABCDz"; at 5 the key is refused.
        int point;
    } cases[] = {
        {"cursor starts after the text", "ABC", 5, {'x'}, "ABCx", "ABCx..", 4},
        {"backspace blanks the freed cell",
         "ABC",
         5,
         {'x', KEY_LEFT, KEY_LEFT, KEY_BACKSPACE},
         "ACx",
         "ACx ..",
         1},
        {"Ctrl-G removes under the cursor",
         "ABC",
         5,
         {'x', KEY_LEFT, KEY_LEFT, KEY_BACKSPACE, KEY_CTRL_G},
         "Ax",
         "Ax  ..",
         1},
        {"full text loses its last character",
         "ABCDE",
         5,
         {KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT, 'z'},
         "zABCD",
         "zABCD.",
         1},
        {"full text takes nothing at its end", "ABCDE", 5, {'z'}, "ABCDE", "ABCDE.", 5},
        {"typing just before the end of a full text", "ABCDE", 5, {KEY_LEFT, 'z'}, "ABCDz", "ABCDz.", 5},
        {"longer text is cut", "ABCDEFG", 5, {}, "ABCDE", "ABCDE..", 5},
        {"backspace at the start", "AB", 5, {KEY_LEFT, KEY_LEFT, KEY_BACKSPACE}, "AB", "AB.", 0},
        {"Ctrl-G at the end", "AB", 5, {KEY_CTRL_G}, "AB", "AB.", 2},
        {"cursor stops at both ends",
         "AB",
         5,
         {KEY_RIGHT, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_RIGHT},
         "AB",
         "AB.",
         1},
        {"umlauts are letters", "", 5, {0x84, 0xE1} /* ä ß */, "\x84\xE1", "\x84\xE1.", 2},
        {"other keys do nothing",
         "AB",
         5,
         {KEY_DEL, KEY_UP, KEY_DOWN, KEY_TAB, KEY_F1, KEY_HOME, 1, 31},
         "AB",
         "AB.",
         2},
        {"staying after Ctrl-C changes nothing",
         "AB",
         5,
         {KEY_CTRL_C, KEY_DOWN, KEY_ENTER, 'c'},
         "ABc",
         "ABc.",
         3},
        {"empty field of length 0", "", 0, {'a'}, "", "..", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Edit edit = run_edit(c.initial, c.maxlen, c.keys, c.shown.size());
        EXPECT_EQ(edit.text, c.text);
        EXPECT_EQ(edit.shown, c.shown);
        EXPECT_EQ(edit.point, c.point);
        EXPECT_EQ(edit.result, KEY_ENTER);
    }
}

TEST(EditLine, EscKeepsTheChangedText) {
    // Esc does not undo anything: "AB" becomes "A", then "Ax", and stays so. A caller that wants
    // the old text back must keep its own copy and look at the result.
    Edit edit = run_edit("AB", 5, {KEY_BACKSPACE, 'x'}, 3, KEY_ESC);
    EXPECT_EQ(edit.result, KEY_ESC);
    EXPECT_EQ(edit.text, "Ax");
}

TEST(EditLine, WritesInNormalAttributeOnly) {
    HeadlessSession session;
    for (int col = 0; col < 80; ++col) put_cell(col, 2, '.', attr_inverse);
    char buf[8] = "AB";
    set_cursor(2, 4);
    session.keys().press({'c', KEY_ENTER});
    // The limit is 7 because buf has 8 bytes and one is for the NUL. "ABc" fills columns 4 to 6,
    // so column 7 must keep its inverse dot although the field could reach column 10.
    edit_line(buf, 7);
    EXPECT_EQ(session.screen().attr_at(2, 4), attr_normal);
    EXPECT_EQ(session.screen().attr_at(2, 6), attr_normal);
    EXPECT_EQ(session.screen().attr_at(2, 7), attr_inverse);  // nothing beyond the text
}

TEST(EditLine, KeysTypedAheadAreLost) {
    HeadlessSession session;
    char buf[8] = "";
    session.keys().type_ahead('q');
    session.keys().press({'r', KEY_ENTER});
    // 'q' is already waiting when the editor starts and is discarded, while 'r' arrives once it
    // reads.
    edit_line(buf, 7);
    EXPECT_STREQ(buf, "r");
}

TEST(PromptFileName, AsksAboveTheField) {
    HeadlessSession session;
    char buf[60] = "drucker";
    set_cursor(7, 5);
    session.keys().press({'1', KEY_ENTER});
    // The question starts at the cursor, the field at column 0 of the row below, and the key that
    // ended the edit is passed on.
    EXPECT_EQ(prompt_file_name(buf, 59), KEY_ENTER);
    EXPECT_EQ(session.screen().text_at(7, 5, 31), "Bitte den Dateinamen angeben : ");
    EXPECT_EQ(session.screen().text_at(8, 0, 9), "drucker1 ");
    EXPECT_STREQ(buf, "drucker1");
}

}  // namespace
}  // namespace mv
