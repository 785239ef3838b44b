#include "output/output_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "competition/category.h"
#include "competition/competition_state.h"
#include "platform/code_page.h"
#include "screen/headless.h"
#include "support/participants.h"

namespace mv {
namespace {

constexpr int ITEM_ROWS[] = {4, 6, 8, 10, 12, 14, 16, 18, 20};

class OutputMenuTest : public ::testing::Test {
protected:
    void run_until_waiting(std::initializer_list<KeyCode> keys) {
        session.keys().press(keys);
        EXPECT_THROW(output_menu(), HeadlessInputExhausted);
    }
    std::string row(int r) { return session.screen().row_text(r); }
    int highlighted_item() {
        int found = -1;
        for (int i = 0; i < 9; ++i) {
            if (session.screen().attr_at(ITEM_ROWS[i], 10) == attr_inverse) found = i;
        }
        return found;
    }

    HeadlessSession session;
};

TEST_F(OutputMenuTest, ShowsItsNineItemsTheScreenDeviceAndTheHint) {
    output_device = OUTPUT_PRINTER;  // entering always starts on the screen
    run_until_waiting({});
    EXPECT_EQ(row(1).substr(0, 23), "    Ausgabe der Listen ");
    const char* items[] = {" Statistik     ", " Schwimmliste  ",    " Schie\xE1liste   ",
                           " Fechtliste    ", " Reitliste     ",    " L\x84uferliste   ",
                           " Ergebnisliste ", "  Z U R \x9A C K  ", " Ausgabeger\x84t  "};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row(ITEM_ROWS[i]).substr(10, 15), items[i]);
    }
    EXPECT_EQ(row(20).substr(30, 19), "Bildschirm         ");
    EXPECT_EQ(row(23).substr(0, 71),
              "Zur Ausgabe wird die Datei 'DRUCKEN' ins Arbeitsverzeichnis geschrieben");
    EXPECT_EQ(highlighted_item(), 0);
}

// The device item switches between screen and printer and leaves the highlight where it
// stood before it was chosen.
TEST_F(OutputMenuTest, DeviceSwitchKeepsTheHighlight) {
    // Statistics (Esc at its file name) highlights the swimming list; then to the device item.
    run_until_waiting({KEY_ENTER, KEY_ESC, KEY_UP, KEY_UP, KEY_ENTER});
    EXPECT_EQ(row(20).substr(30, 19), "Drucken            ");
    EXPECT_EQ(output_device, OUTPUT_PRINTER);
    EXPECT_EQ(highlighted_item(), 1);
    // Entering the menu again starts on the screen.
    run_until_waiting({});
    EXPECT_EQ(row(20).substr(30, 19), "Bildschirm         ");
    EXPECT_EQ(output_device, OUTPUT_SCREEN);
}

// Whether a list was delivered or cancelled, the menu comes back on the item the table names.
TEST_F(OutputMenuTest, EachListHighlightsItsNextItem) {
    struct Case {
        int item;
        int next;
    };
    const Case cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        for (int i = 0; i < c.item; ++i) session.keys().press(KEY_DOWN);
        // Esc cancels the list at its first question.
        run_until_waiting({KEY_ENTER, KEY_ESC});
        EXPECT_EQ(highlighted_item(), c.next);
    }
}

TEST_F(OutputMenuTest, BackAndEscLeaveTheMenuAndEveryChoiceRecountsFirst) {
    competition.participants.assign({test::make_participant('m', 'w')});
    competition.participant_count = 1;
    competition.capacity = 1;
    session.keys().press({KEY_UP, KEY_UP, KEY_ENTER});  // " Z U R Ü C K "
    EXPECT_EQ(output_menu(), 0);
    EXPECT_EQ(participant(0).sex, 'W');
    EXPECT_EQ(competition.category_counts[CATEGORY_MINI], 1);
    session.keys().press(KEY_ESC);
    EXPECT_EQ(output_menu(), 0);
}

}  // namespace
}  // namespace mv
