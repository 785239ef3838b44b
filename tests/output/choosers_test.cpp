/*
 * Drives the interactive choosers and the Mini exclusion with scripted keys on a headless screen,
 * then checks return values, screen text and the shared competition state. A test queues its keys
 * first and then calls a chooser, which draws its menu and reads from that queue. When the queue
 * runs dry, HeadlessInputExhausted ends the call, so a test can stop halfway and inspect the open
 * menu. Expected text is in the program's code page, with one byte for each umlaut.
 */
#include "output/choosers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "competition/category.h"
#include "competition/competition_state.h"
#include "platform/code_page.h"
#include "screen/headless.h"
#include "support/participants.h"

namespace mv {
namespace {

class ChooserTest : public ::testing::Test {
protected:
    std::string row(int r) { return session.screen().row_text(r); }
    // Finds the cursor bar by its inverse attribute, topmost row first, or gives -1 if there is
    // none. The column must lie inside the menu items, which start at column 10.
    int highlighted_row(int col) {
        for (int r = 0; r < SCREEN_ROWS; ++r) {
            if (session.screen().attr_at(r, col) == attr_inverse) return r;
        }
        return -1;
    }
    // Sets the records and both sizes but not category_counts, so recount_categories has to run
    // before a count is read.
    void set_table(std::initializer_list<Participant> records) {
        competition.participants.assign(records);
        competition.participant_count = static_cast<std::int16_t>(records.size());
        competition.capacity = competition.participant_count;
    }

    HeadlessSession session;
};

TEST_F(ChooserTest, CategoryChooserShowsTwelveItemsAndStartsOnTheCurrentCategory) {
    current_category = CATEGORY_A_MALE;
    session.keys().press({});
    EXPECT_THROW(choose_category("Schießliste"_cp), HeadlessInputExhausted);
    EXPECT_EQ(row(1).substr(0, 52), "     Schie\xE1liste : Auswahl der gew\x81nschten Kategorie");
    EXPECT_EQ(row(7).substr(10, 17), "      Mini       ");
    EXPECT_EQ(row(18).substr(10, 17), "   Z U R \x9A C K   ");
    // The first item is on row 7, and the category's value is its offset from there.
    EXPECT_EQ(highlighted_row(12), 7 + CATEGORY_A_MALE);
}

TEST_F(ChooserTest, CategoryChooserResults) {
    struct Case {
        const char* label;
        // The key arrays behind these lists live as long as the cases array, because the lists are
        // initialised inside its declaration.
        std::initializer_list<KeyCode> keys;
        int result;
        Category current_after;
    };
    const Case cases[] = {
        {"Enter on the current one", {KEY_ENTER}, CATEGORY_B_FEMALE, CATEGORY_B_FEMALE},
        {"two down", {KEY_DOWN, KEY_DOWN, KEY_ENTER}, CATEGORY_A_FEMALE, CATEGORY_A_FEMALE},
        {"Esc", {KEY_DOWN, KEY_ESC}, -1, CATEGORY_B_FEMALE},
        // The back item behaves like Esc.
        {"Z U R Ü C K", {KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_ENTER}, -1, CATEGORY_B_FEMALE},
        {"back by its letter", {'z', KEY_ENTER}, -1, CATEGORY_B_FEMALE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        current_category = CATEGORY_B_FEMALE;
        // Keys are queued, so a case that left one unread would disturb the next case.
        session.keys().press(c.keys);
        EXPECT_EQ(choose_category("Ergebnisliste"), c.result);
        EXPECT_EQ(current_category, c.current_after);
    }
}

TEST_F(ChooserTest, MiniChoiceStandsBesideTheMiniItem) {
    session.keys().press({KEY_DOWN, KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(choose_mini_part(), 2);
    // The literals are split after \x84 because the following "d" is a hex digit and would be read
    // as part of the escape.
    EXPECT_EQ(row(7).substr(28, 34),
              "\xC4\xC4\xC4\xC4\xC4\xC4\xC4>   Mini - M\x84"
              "dchen + Jungs ");
    EXPECT_EQ(row(8).substr(38, 24),
              " Mini - nur M\x84"
              "dchen     ");
    EXPECT_EQ(row(9).substr(38, 24), " Mini - nur Jungs       ");
    session.keys().press({KEY_DOWN, KEY_ESC});
    EXPECT_LT(choose_mini_part(), 0);
}

// Only the participants taken out come back as Mini: one that was "X" already stays "X", and
// the sort in between does not confuse them.
TEST_F(ChooserTest, MiniExclusionRestoresExactlyWhomItTookOut) {
    Participant girl = test::make_participant('m', 'W');
    Participant boy = test::make_participant('m', 'M');
    std::strcpy(boy.name, "Junge");
    Participant no_sex = test::make_participant('m', '\0');
    Participant already_x = test::make_participant('X', 'M');
    Participant senior = test::make_participant('S', 'M');
    set_table({girl, boy, no_sex, already_x, senior, boy});

    // Part 1 keeps girls, part 2 keeps boys and part 0 keeps both.
    exclude_mini_part(1);  // girls only: the boys go
    EXPECT_EQ(participant(1).group, 'X');
    EXPECT_EQ(participant(5).group, 'X');
    EXPECT_EQ(participant(0).group, 'm');
    EXPECT_EQ(participant(2).group, 'm');  // no recorded sex: stays in
    recount_categories(competition);
    EXPECT_EQ(competition.category_counts[CATEGORY_MINI], 2);
    // The swaps stand in for the sort. Positions 1 and 5, where the boys were taken out, now hold
    // the old "X" and the girl, so restoring by remembered index would pick the wrong records.
    std::swap(participant(0), participant(5));
    std::swap(participant(1), participant(3));
    include_mini_part();
    recount_categories(competition);
    EXPECT_EQ(competition.category_counts[CATEGORY_MINI], 4);
    int still_x = 0;
    for (int i = 0; i < 6; ++i) still_x += participant(i).group == 'X' ? 1 : 0;
    EXPECT_EQ(still_x, 1);

    exclude_mini_part(2);  // boys only: the girl goes
    recount_categories(competition);
    EXPECT_EQ(competition.category_counts[CATEGORY_MINI], 3);
    include_mini_part();
    // Part 0 takes nobody out, so the include after it must leave the count at 4.
    exclude_mini_part(0);
    include_mini_part();
    recount_categories(competition);
    EXPECT_EQ(competition.category_counts[CATEGORY_MINI], 4);
}

TEST_F(ChooserTest, DisciplineChooserSwitchesWithTheSpaceBarAndKeepsItAfterEsc) {
    competition.discipline_off[DISCIPLINE_RIDING] = 1;
    // Down to fencing, switch it off, up twice wraps to running.
    session.keys().press({KEY_DOWN, KEY_SPACE, KEY_UP, KEY_UP});
    EXPECT_THROW(choose_disciplines("Ergebnisliste"), HeadlessInputExhausted);
    EXPECT_EQ(row(1).substr(0, 48), "     Ergebnisliste - Welche Disziplinen werten ?");
    EXPECT_EQ(row(4).substr(0, 48), "     Alle Disziplinen die gewertet werden sollen");
    EXPECT_EQ(row(5).substr(0, 39), "     sind mit 'nem 'X' gekennzeichnet  ");
    EXPECT_EQ(row(8).substr(10, 17), " Schwimmen      X");
    EXPECT_EQ(row(10).substr(10, 17), " Fechten         ");
    EXPECT_EQ(row(12).substr(10, 17),
              " Schie\xE1"
              "en       X");
    EXPECT_EQ(row(14).substr(10, 17), " Reiten          ");
    EXPECT_EQ(row(16).substr(10, 17), " Laufen         X");
    EXPECT_EQ(row(21).substr(3, 46), "mit der Leertaste die 'X' aus- bzw einschalten");
    EXPECT_EQ(row(22).substr(3, 24), "mit ENTER         weiter");
    EXPECT_EQ(highlighted_row(11), 16) << "cursor up on Schwimmen goes to Laufen";

    // Fencing was switched off in the call that threw, and this call only moves the cursor. The
    // flag is therefore stored at the space bar and does not wait for Enter.
    session.keys().press({KEY_DOWN, KEY_ESC});
    clear_screen();
    EXPECT_EQ(choose_disciplines("Ergebnisliste"), -1);
    EXPECT_EQ(competition.discipline_off[DISCIPLINE_FENCING], 1);
    EXPECT_EQ(competition.discipline_off[DISCIPLINE_RIDING], 1);
    // Down from running goes to swimming; Enter returns 0.
    session.keys().press({KEY_UP, KEY_DOWN, KEY_SPACE, KEY_ENTER});
    // The cursor starts on swimming again: up wraps to running, down wraps back, and the space bar
    // switches swimming off.
    EXPECT_EQ(choose_disciplines("Ergebnisliste"), 0);
    EXPECT_EQ(competition.discipline_off[DISCIPLINE_SWIMMING], 1);
    EXPECT_EQ(row(8).substr(10, 17), " Schwimmen       ");
}

}  // namespace
}  // namespace mv
