/*
 * Drives the table of rating values, one row for each category, with scripted keys and compares
 * the screen with the stored rating basis. The number of fencers gets special treatment: a stored
 * 0 is replaced on the screen by the size of the category, which is counted from the participants.
 * Participants and basis must therefore be set up before rating_basis_entry() runs. Cursor keys
 * are counted out from the first field of the first row, so the tests depend on the order of
 * categories and columns.
 */
#include "entry/rating_basis_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "competition/category.h"
#include "competition/competition_state.h"
#include "competition/defaults.h"
#include "entry/participant_table.h"
#include "platform/code_page.h"
#include "screen/headless.h"
#include "screen_rows.h"

namespace mv {
namespace {

using test::row_with;

constexpr int FENCERS_COL = 56;
// The rows follow the order of the Category values: the first stands in row 8 and the eleventh in
// row 18.
constexpr int first_row_of(Category c) { return 8 + c; }

// Seven male Jugend A (one typed with a lower-case sex letter) and one female.
void enter_jugend_a() {
    competition.participant_count = 8;
    // The records can be filled in only once the count has been turned into a table. A failed
    // assertion leaves just this helper, not the calling test.
    ASSERT_EQ(ensure_capacity(), 0);
    for (int i = 0; i < 8; ++i) {
        participant(i).group = 'A';
        // The small letter checks that counting ignores case: if it did not, the category would
        // show 6 instead of 7.
        participant(i).sex = i == 0 ? 'm' : 'M';
    }
    participant(7).sex = 'W';
}

class RatingBasisEntryTest : public ::testing::Test {
protected:
    void SetUp() override { competition = Competition{}; }
    std::string row(int r) { return session.screen().row_text(r); }
    // The time field starts with the shown time, such as 02:54; typing appends to it.
    void erase_time() {
        // Five backspaces match the five characters of mm:ss.
        for (int i = 0; i < 5; ++i) session.keys().press(KEY_BACKSPACE);
    }

    HeadlessSession session;
};

// Fencers 0 means "as many as the category has"; the table shows that number, and a number
// that still equals it goes back to 0 when the screen is left.
TEST_F(RatingBasisEntryTest, FencersFollowTheCategorySizeUnlessFixed) {
    struct Case {
        const char* label;
        std::int16_t before;
        std::vector<KeyCode> typed;
        const char* shown;
        std::int16_t stored;
    };
    // All cases have seven fencers in the category. A typed 9 differs from that and is stored; a
    // stored 7 equals it and turns into 0, so it follows the category from then on. A typed 0
    // stays visible as 0 and is not replaced by 7 while the screen is open.
    const Case cases[] = {
        {"left as shown", 0, {}, " 7", 0},
        {"another number", 0, {KEY_BACKSPACE, '9'}, " 9", 9},
        {"zero typed", 0, {KEY_BACKSPACE, '0'}, " 0", 0},
        {"fixed number kept", 5, {}, " 5", 5},
        {"fixed at the size", 7, {}, " 7", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        competition = Competition{};
        enter_jugend_a();
        competition.rating_basis.fencers[CATEGORY_A_MALE] = c.before;
        // Row and category number agree, so as many steps down as the category's value reach its
        // row.
        for (int i = 0; i < CATEGORY_A_MALE; ++i) session.keys().press(KEY_DOWN);
        // Six fields lie to the left of the fencers: swimming time and points, running time and
        // points, rings and shooting points.
        for (int i = 0; i < 6; ++i) session.keys().press(KEY_RIGHT);
        for (KeyCode key : c.typed) session.keys().press(key);
        session.keys().press(KEY_ESC);

        rating_basis_entry();

        // Four columns are read for a number two wide, so a digit left behind by the editing would
        // show.
        EXPECT_EQ(session.screen().text_at(first_row_of(CATEGORY_A_MALE), FENCERS_COL, 4),
                  std::string(c.shown) + "  ");
        EXPECT_EQ(competition.rating_basis.fencers[CATEGORY_A_MALE], c.stored);
        EXPECT_EQ(session.screen().text_at(first_row_of(CATEGORY_A_FEMALE), FENCERS_COL, 2), " 1");
        EXPECT_EQ(session.screen().text_at(first_row_of(CATEGORY_MINI), FENCERS_COL, 2), " 0");
        for (int cat = 0; cat < CATEGORY_COUNT; ++cat) {
            // The other categories display their own sizes, such as 1 for the female row, but
            // those numbers must not be written back.
            if (cat == CATEGORY_A_MALE) continue;
            EXPECT_EQ(competition.rating_basis.fencers[cat], 0) << "category " << cat;
        }
        // The session is shared by all cases, so a key left over here would be read by the next
        // one.
        EXPECT_FALSE(session.keys().keys_left());
    }
}

TEST_F(RatingBasisEntryTest, ShowsTheBuiltInBasisUnderItsHeadings) {
    // There are no participants in this test, which is why the fencers column shows 0 in each row
    // compared below.
    set_defaults();
    session.keys().press(KEY_ESC);
    rating_basis_entry();

    EXPECT_EQ(row(1), row_with({{0, "    Eingabe der Bewertungsgrundlage"}}));
    EXPECT_EQ(row(5), row_with({{0, "     Gruppe      Schwimmen    Laufen       Schießen     Fechten"_cp}}));
    EXPECT_EQ(
        row(6),
        row_with({{0, "                 Zeit  Punkte Zeit  Punkte Ringe Punkte Teilnehmer    Grundzahl"}}));
    EXPECT_EQ(row(7), row_with({{64, "Gefechte"}}));
    EXPECT_EQ(row(8), row_with({{0, "      Mini       "},
                                {17, "01:30"},
                                {24, " 6"},
                                {30, "04:00"},
                                {37, " 6"},
                                {42, " 85"},
                                {49, " 12"},
                                {56, " 0"},
                                {64, " 2"},
                                {70, " 1100"}}));
    EXPECT_EQ(row(18), row_with({{0, " Senioren männl. "_cp},
                                 {17, "03:54"},
                                 {24, " 4"},
                                 {30, "14:15"},
                                 {37, " 3"},
                                 {42, " 172"},
                                 {49, " 12"},
                                 {56, " 0"},
                                 {64, " 2"},
                                 {70, " 1100"}}));
    for (int cat = 0; cat < CATEGORY_COUNT; ++cat) {
        // The label is taken with its fixed length, trailing blanks included, as the table prints
        // it.
        EXPECT_EQ(
            session.screen().text_at(first_row_of(static_cast<Category>(cat)), 0, CATEGORY_LABEL_LENGTH),
            std::string(category_labels[cat], CATEGORY_LABEL_LENGTH));
    }
    EXPECT_EQ(row(19), std::string(SCREEN_COLS, ' ')) << "eleven rows, no page line";
}

TEST_F(RatingBasisEntryTest, TypedValuesLandInTheirCategory) {
    set_defaults();
    // Senioren weibl.: swimming time 2:40, then its base number; Enter there moves on a row.
    for (int i = 0; i < CATEGORY_SENIORS_FEMALE; ++i) session.keys().press(KEY_DOWN);
    erase_time();
    session.keys().press_text("2-40");
    // Eight steps lead from the swimming time across the row to its last field, the base number.
    for (int i = 0; i < 8; ++i) session.keys().press(KEY_TAB);
    // Four backspaces clear 1100. Of the five nines the last is refused, so 9999 remains, and
    // Enter goes to the swimming time of the next row, Senioren männl.
    session.keys().press(
        {KEY_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE, '9', '9', '9', '9', '9', KEY_ENTER});
    erase_time();
    session.keys().press_text("3:50");
    session.keys().press(KEY_ESC);
    rating_basis_entry();

    const RatingBasis& b = competition.rating_basis;
    // 2:40 is 160 seconds, so 16000 hundredths; 3:50 in the row below is 230 seconds, so 23000.
    // The Junioren row was not touched and keeps 3:54, which is 23400.
    EXPECT_EQ(b.swim_reference[CATEGORY_SENIORS_FEMALE], 16000);
    EXPECT_EQ(b.fencing_base_number[CATEGORY_SENIORS_FEMALE], 9999) << "four digits fit";
    EXPECT_EQ(b.swim_reference[CATEGORY_SENIORS_MALE], 23000);
    EXPECT_EQ(b.swim_reference[CATEGORY_JUNIORS_MALE], 23400);
    EXPECT_EQ(session.screen().text_at(first_row_of(CATEGORY_SENIORS_FEMALE), 17, 6), "02:40 ");
    EXPECT_EQ(session.screen().bells(), 1) << "a fifth digit rings the bell";
}

}  // namespace
}  // namespace mv
