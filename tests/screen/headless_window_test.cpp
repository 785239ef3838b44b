#include <gtest/gtest.h>

#include <string>

#include "screen/headless.h"
#include "screen/keyboard.h"
#include "screen/menu.h"
#include "screen/screen.h"
#include "support/terminal_model.h"

namespace mv {
namespace {

// A menu waits while the window shrinks, keys are typed behind the notice and the window grows:
// the terminal shows the notice, then exactly the screen again, and only the first key acts,
// since the menu's next read drops the rest as typed ahead.
TEST(HeadlessWindow, KeysWaitBehindTheNoticeAndTheScreenComesBackWhole) {
    HeadlessSession session;
    HeadlessBackend& keys = session.keys();
    test::TerminalModel terminal(true);
    std::string notice;
    keys.set_display([&](int rows, int cols, const std::string& bytes) {
        terminal.resize(rows, cols);
        terminal.feed(bytes);
        if (rows < SCREEN_ROWS || cols < SCREEN_COLS) notice += bytes;
    });
    keys.resize(24, 80);
    keys.press({KEY_DOWN, KEY_DOWN, KEY_DOWN});
    keys.resize(20, 60);
    keys.resize(SCREEN_ROWS, SCREEN_COLS);
    keys.press(KEY_ENTER);
    const std::vector<char> items = make_menu_items({"Anton", "Berta", "Caesar", "Dora"}, 10);
    EXPECT_EQ(menu_select(4, 20, 2, 10, 4, 0, items.data()), 1);
    EXPECT_NE(notice.find("Jetzt sind es 80 x 24 Zeichen."), std::string::npos);
    EXPECT_NE(notice.find("Jetzt sind es 60 x 20 Zeichen."), std::string::npos);
    flush_screen();  // the menu's end, as the next wait shows it
    EXPECT_EQ(terminal.differences(mv::screen()), "");
    EXPECT_EQ(keys.held_bytes(), 9u);
    EXPECT_EQ(keys.held_bytes_read(), 3u);
    EXPECT_EQ(keys.held_bytes_dropped(), 6u);
}

// Ctrl-C on the notice ends the program from outside at once; nothing typed after it is read.
TEST(HeadlessWindow, CtrlCOnTheNoticeEndsTheProgramFromOutside) {
    HeadlessSession session;
    HeadlessBackend& keys = session.keys();
    int ends = 0;
    keys.set_outside_end([&ends] {
        ++ends;
        throw ProgramEnded{1};
    });
    keys.resize(10, 40);
    keys.press({'a', KEY_CTRL_C, 'b'});
    keys.resize(SCREEN_ROWS, SCREEN_COLS);
    EXPECT_THROW(read_key(), ProgramEnded);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(keys.held_bytes_read(), 0u);
    EXPECT_TRUE(keys.keys_left());
}

}  // namespace
}  // namespace mv
