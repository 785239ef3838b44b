/*
 * Feeds scripted keys to the key-reading calls and compares the codes they return, along with what
 * the quit dialog leaves on the screen. A HeadlessSession stands in for the terminal: a test
 * queues keys in it, the reads consume them in order, and its screen shows what was last drawn.
 * Keys queued with press arrive when a read waits for them, those given to type_ahead are already
 * there beforehand, and press_bytes delivers several bytes in one go. A read that finds no key
 * throws HeadlessInputExhausted, which lets a test stop with the dialog still open and look at it.
 */
#include "screen/keyboard.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/code_page.h"
#include "screen/headless.h"
#include "screen/screen.h"

namespace mv {
namespace {

// A screen with something in every row and a cursor off the origin, to show that the quit
// dialog puts everything back.
void draw_busy_screen() {
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int col = 0; col < SCREEN_COLS; ++col) {
            // put_cell takes the column first, set_cursor below takes the row first. Row 10,
            // column 20 gets 'A' + 30 % 26 = 'E' with attribute 90.
            put_cell(col, row, 'A' + (row + col) % 26, (row * 7 + col) % 256);
        }
    }
    set_cursor(17, 33);
}

// Attributes count as much as characters here. The sizeof covers the whole screen only while cells
// is an array member; for a pointer it would give the pointer's size.
bool same_screen(const Screen& a, const Screen& b) {
    return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0 && a.cursor_row == b.cursor_row &&
           a.cursor_col == b.cursor_col;
}

TEST(Keyboard, EveryKeyArrivesAsItsKeyCode) {
    HeadlessSession session;
    std::vector<KeyCode> keys;
    for (int code = 1; code < 256; ++code) {
        if (code != 10) keys.push_back(static_cast<KeyCode>(code));  // Ctrl-J is Enter on a terminal
    }
    for (KeyCode key : {KEY_HOME, KEY_UP,  KEY_PGUP, KEY_LEFT, KEY_RIGHT, KEY_END, KEY_DOWN, KEY_PGDN,
                        KEY_INS,  KEY_DEL, KEY_F1,   KEY_F2,   KEY_F3,    KEY_F4,  KEY_F5,   KEY_F6,
                        KEY_F7,   KEY_F8,  KEY_F9,   KEY_F10,  KEY_F11,   KEY_F12}) {
        keys.push_back(key);
    }
    for (KeyCode key : keys) session.keys().press(key);
    for (KeyCode key : keys) {
        SCOPED_TRACE(key);
        // The list contains Ctrl-C, code 3, which read_key would answer with the quit dialog, so
        // only the plain read can return every code.
        EXPECT_EQ(read_key_plain(), key);
    }
    EXPECT_FALSE(session.keys().keys_left());
}

TEST(Keyboard, KnownCodes) {
    // The special keys lie above 255 and so cannot collide with a character byte. The mask is for
    // platforms where char is signed: the byte 0x84 would be -124 there, and & 0xFF makes it 132.
    const struct {
        KeyCode key;
        int code;
    } cases[] = {{KEY_UP, 328},
                 {KEY_DEL, 339},
                 {KEY_F1, 315},
                 {'a', 97},
                 {static_cast<KeyCode>("ä"_cp[0] & 0xFF), 132}};
    HeadlessSession session;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        session.keys().press(c.key);
        EXPECT_EQ(read_key(), c.code);
    }
}

TEST(Keyboard, CtrlCThenEnterEndsTheProgram) {
    HeadlessSession session;
    draw_busy_screen();
    // The dialog opens with the bar on "ja", so Enter alone confirms leaving.
    session.keys().press({KEY_CTRL_C, KEY_ENTER});
    try {
        read_key();
        FAIL() << "the program went on";
    } catch (const ProgramEnded& ended) {
        EXPECT_EQ(ended.exit_code, 0);
    }
    // The display is reset: a clear screen.
    EXPECT_EQ(session.screen().row_text(10), std::string(80, ' '));
    // This cell held 'E' with attribute 90; blank text alone would not show that the colours were
    // reset too.
    EXPECT_EQ(session.screen().attr_at(10, 20), attr_normal);
}

TEST(Keyboard, StayingAfterCtrlCRestoresTheScreenAndReturnsNoKey) {
    const struct {
        const char* name;
        std::vector<KeyCode> answer;
    } cases[] = {
        {"nein", {KEY_DOWN, KEY_ENTER}},
        {"Esc", {KEY_ESC}},
        {"Esc on nein", {KEY_DOWN, KEY_ESC}},
        {"Ctrl-C inside the dialog is ignored", {KEY_CTRL_C, KEY_DOWN, KEY_CTRL_C, KEY_ENTER}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessSession session;
        draw_busy_screen();
        // Held by value, so that nothing the dialog draws later can change it.
        const Screen before = screen();
        session.keys().press(KEY_CTRL_C);
        for (KeyCode key : c.answer) session.keys().press(key);
        session.keys().press('z');
        // KEY_NONE tells the caller that the dialog used up the input and that it has to read
        // again.
        EXPECT_EQ(read_key(), KEY_NONE);
        EXPECT_TRUE(same_screen(screen(), before));
        EXPECT_EQ(read_key(), 'z');  // nothing of the answer is left over
    }
}

TEST(Keyboard, QuitDialogShowsItsQuestion) {
    HeadlessSession session;
    session.keys().press(KEY_CTRL_C);
    // The dialog runs out of keys while waiting for its answer, which leaves it drawn for the
    // checks below.
    EXPECT_THROW(read_key_flush(), HeadlessInputExhausted);
    EXPECT_EQ(session.screen().text_at(11, 11, 22), " Wirklich aussteigen ?");
    EXPECT_EQ(session.screen().text_at(13, 42, 12), "     ja     ");
    EXPECT_EQ(session.screen().attr_at(13, 42), attr_inverse);
    EXPECT_EQ(session.screen().text_at(15, 42, 12), "    nein    ");
    EXPECT_EQ(session.screen().attr_at(15, 42), attr_normal);
}

TEST(Keyboard, ReadKeyPlainReturnsCtrlC) {
    HeadlessSession session;
    session.keys().press(KEY_CTRL_C);
    EXPECT_EQ(read_key_plain(), KEY_CTRL_C);
    EXPECT_FALSE(session.keys().keys_left());
}

TEST(Keyboard, FlushingReadDropsKeysTypedAhead) {
    HeadlessSession session;
    session.keys().type_ahead('x');
    session.keys().type_ahead(KEY_UP);
    session.keys().press('y');
    // Dropping happens before the wait: 'x' and KEY_UP were already there, 'y' comes only once the
    // read waits. The plain read_key further down keeps such an 'x'.
    EXPECT_EQ(read_key_flush(), 'y');

    session.keys().type_ahead('x');
    session.keys().press('y');
    EXPECT_EQ(read_key(), 'x');
    EXPECT_EQ(read_key(), 'y');
}

TEST(Keyboard, FlushingReadDropsTheRestOfAPaste) {
    HeadlessSession session;
    session.keys().press_bytes("abc");
    session.keys().press('d');
    EXPECT_EQ(read_key(), 'a');
    EXPECT_EQ(read_key(), 'b');
    // Of "abc" only 'c' is still unread here, and the flush discards it although it had already
    // arrived with 'a'.
    EXPECT_EQ(read_key_flush(), 'd');
}

TEST(Keyboard, LoneEscIsTheEscKey) {
    HeadlessSession session;
    // Pressed singly, Esc, '[' and 'A' must stay three keys, although a terminal sends the same
    // bytes for cursor up.
    session.keys().press({KEY_ESC, '[', 'A', KEY_ESC, KEY_ESC});
    EXPECT_EQ(read_key(), KEY_ESC);
    EXPECT_EQ(read_key(), '[');
    EXPECT_EQ(read_key(), 'A');
    EXPECT_EQ(read_key(), KEY_ESC);
    EXPECT_EQ(read_key(), KEY_ESC);
}

TEST(Keyboard, ScreenIsShownBeforeWaiting) {
    HeadlessSession session;
    session.keys().press('q');
    int before = session.screen().flushes();
    read_key();
    EXPECT_GT(session.screen().flushes(), before);
}

TEST(Keyboard, WaitingForAMissingKeyEndsTheTest) {
    HeadlessSession session;
    EXPECT_THROW(read_key(), HeadlessInputExhausted);
}

TEST(Keyboard, SessionStartsClean) {
    {
        HeadlessSession first;
        // The second Esc is still pending when the first session ends.
        first.keys().press_bytes("\x1b\x1b");
        write_at(3, 3, "x");
        EXPECT_EQ(read_key(), KEY_ESC);
    }
    HeadlessSession second;
    EXPECT_EQ(second.screen().row_text(3), std::string(80, ' '));
    // An Esc left over from the first session would join these two bytes into the cursor-up
    // sequence.
    second.keys().press_bytes("[A");
    EXPECT_EQ(read_key(), '[');
    EXPECT_EQ(read_key(), 'A');
}

}  // namespace
}  // namespace mv
