/*
 * Drives menu_select with scripted keys and checks the returned number, the hot letters and the
 * highlight bar. Item texts are packed by slots into one block of equal slots, which run_menu
 * hands over after queueing the keys. The result carries both the item and the way out: Enter
 * gives the index, Esc gives minus the index minus one. When the keys run out, the menu stops by
 * exception and its bar can be inspected in place.
 */
#include "screen/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/code_page.h"
#include "screen/headless.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace mv {
namespace {

// The items as one block of zero-padded slots, as the program's menus hold them.
std::string slots(const std::vector<std::string>& texts, int width) {
    std::string block;
    for (const std::string& text : texts) {
        std::string slot = text;
        // resize also cuts: with width 4, "Anton" becomes "Anto" and its slot has no NUL. Item n
        // starts at byte n * width.
        slot.resize(static_cast<std::size_t>(width), '\0');
        block += slot;
    }
    return block;
}

const std::vector<std::string> seven = {"Anton  ", "Berta  ", "Caesar ", "Dora   ",
                                        "Emil   ", "Friedr.", "Gustav "};

struct Case {
    const char* name;
    int start;
    std::vector<KeyCode> keys;
    // Esc on item 3 gives -4. The extra one keeps Esc on item 0, which is -1, apart from Enter on
    // item 0.
    int result;
};

std::int16_t run_menu(HeadlessSession& session, const std::vector<std::string>& texts, int start,
                      const std::vector<KeyCode>& keys, int width = 30) {
    for (KeyCode key : keys) session.keys().press(key);
    std::string block = slots(texts, width);
    // The first item is drawn at row 4, column 20, and each further one two rows below, so item n
    // stands in row 4 + 2 * n.
    return menu_select(4, 20, 2, width, static_cast<int>(texts.size()), start, block.data());
}

TEST(MenuSelect, MovingAndLeaving) {
    const Case cases[] = {
        {"Enter on the start item", 4, {KEY_ENTER}, 4},
        {"down after the last", 6, {KEY_DOWN, KEY_ENTER}, 0},
        {"space after the last", 6, {KEY_SPACE, KEY_ENTER}, 0},
        {"right moves on", 2, {KEY_RIGHT, KEY_ENTER}, 3},
        {"up before the first", 0, {KEY_UP, KEY_ENTER}, 6},
        {"left moves back", 3, {KEY_LEFT, KEY_LEFT, KEY_ENTER}, 1},
        {"Esc on item 0", 0, {KEY_ESC}, -1},
        {"Esc on item 3", 1, {KEY_DOWN, KEY_DOWN, KEY_ESC}, -4},
        {"page and line keys ignored", 2, {KEY_HOME, KEY_END, KEY_PGUP, KEY_PGDN, KEY_ENTER}, 2},
        {"quit answered nein", 5, {KEY_CTRL_C, KEY_DOWN, KEY_ENTER, KEY_ENTER}, 5},
        {"quit left with Esc", 5, {KEY_CTRL_C, KEY_ESC, KEY_ESC}, -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessSession session;
        EXPECT_EQ(run_menu(session, seven, c.start, c.keys), c.result);
        // Shows that the quit dialog took its own keys and the menu the rest: after "nein" the
        // last Enter selects item 5, and after Esc in the dialog a second Esc leaves the menu.
        EXPECT_FALSE(session.keys().keys_left());
    }
}

TEST(MenuSelect, HotLetters) {
    // Three items start with E: 0, 2 and 3. The search begins behind the current item and wraps
    // round, so from 0 the letter leads to 2, then 3, then 0 again. It only moves the bar; Enter
    // is still needed to choose.
    const std::vector<std::string> texts = {"Eingabe  ",    "Ausgabe  ", "Ergebnis ", "Ende     ",
                                            "Öl       "_cp, "Rennen   ", "  Zeit   "};
    const Case cases[] = {
        {"same letter walks through all", 0, {'e', KEY_ENTER}, 2},
        {"and again", 0, {'e', 'E', KEY_ENTER}, 3},
        {"and back to the first", 0, {'e', 'E', 'e', KEY_ENTER}, 0},
        {"upper case selects alike", 2, {'A', KEY_ENTER}, 1},
        {"leading blanks are skipped", 0, {'z', KEY_ENTER}, 6},
        {"letter only the current item has", 1, {'a', KEY_ENTER}, 1},
        {"letter no item has", 3, {'q', KEY_ENTER}, 3},
        {"umlauts are not upper-cased", 0, {static_cast<KeyCode>(0x94) /* ö */, KEY_ENTER}, 0},
        {"umlaut matches itself", 0, {static_cast<KeyCode>(0x99) /* Ö */, KEY_ENTER}, 4},
        {"keys without a character never match", 0, {KEY_INS, KEY_F1, KEY_ENTER}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessSession session;
        EXPECT_EQ(run_menu(session, texts, c.start, c.keys), c.result);
    }
}

TEST(MenuSelect, HotLetterOfABlankSlotIsItsLastByte) {
    HeadlessSession session;
    std::string block = slots({"Anton", ""}, 4);
    block.replace(4, 4, "   x");  // blanks up to the last byte of the slot, no NUL at all
    session.keys().press({'x', KEY_ENTER});
    // Skipping blanks has to end at the slot's last byte, here 'x', since no NUL stops it. From
    // item 0 the letter therefore reaches item 1.
    EXPECT_EQ(menu_select(0, 0, 1, 4, 2, 0, block.data()), 1);
}

TEST(MenuSelect, DrawsItemsAndLeavesNoHighlight) {
    HeadlessSession session;
    session.keys().press(KEY_DOWN);
    // Down moves the bar to item 1 in row 6, then the missing next key ends the call before the
    // menu can remove the bar.
    EXPECT_THROW(run_menu(session, seven, 0, {}), HeadlessInputExhausted);
    HeadlessBackend& shown = session.screen();
    EXPECT_EQ(shown.text_at(4, 20, 7), "Anton  ");
    EXPECT_EQ(shown.attr_at(4, 20), attr_normal);
    EXPECT_EQ(shown.text_at(6, 20, 8), "Berta   ");
    EXPECT_EQ(shown.attr_at(6, 26), attr_inverse);  // the bar covers the padded text
    EXPECT_EQ(shown.attr_at(6, 27), attr_normal);   // and stops at its end
    EXPECT_EQ(shown.text_at(5, 20, 7), std::string(7, ' '));
    EXPECT_EQ(shown.text_at(16, 20, 7), "Gustav ");

    HeadlessSession again;
    EXPECT_EQ(run_menu(again, seven, 3, {KEY_ENTER}), 3);
    // Item 3 stands in row 4 + 2 * 3 = 10, and its seven characters fill columns 20 to 26.
    for (int col = 20; col < 27; ++col) EXPECT_EQ(again.screen().attr_at(10, col), attr_normal);
}

}  // namespace
}  // namespace mv
