// Categories: category_of, the recount and the label tables.
#include "competition/category.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "competition/competition_state.h"
#include "platform/code_page.h"
#include "support/participants.h"

namespace mv {
namespace {

Participant make(char group, char sex) { return test::make_participant(group, sex); }

struct CategoryCase {
    char group;
    char sex;
    Category category;
};

TEST(CategoryTest, CategoryOfEveryGroupAndSex) {
    // The sex matters except in Mini: W gives the odd number, anything else the even one above it,
    // and a lower-case w is not W here. A recount raises the letter first, so C with w is category
    // 2 here but is counted in 1 there.
    const CategoryCase cases[] = {
        {'m', 'W', 0},
        {'m', 'M', 0},
        {'m', ' ', 0},
        {'m', '\0', 0},
        {'m', 'w', 0},
        {'C', 'W', 1},
        {'C', 'M', 2},
        {'C', ' ', 2},
        {'C', '\0', 2},
        {'C', 'w', 2},
        {'B', 'W', 3},
        {'B', 'M', 4},
        {'B', ' ', 4},
        {'A', 'W', 5},
        {'A', 'M', 6},
        {'A', '\0', 6},
        {'J', 'W', 7},
        {'J', 'M', 8},
        {'J', ' ', 8},
        {'S', 'W', 9},
        {'S', 'M', 10},
        {'S', ' ', 10},
        {'S', '\0', 10},
        {'M', 'M', CATEGORY_NONE},
        {'M', 'W', CATEGORY_NONE},
        {'c', 'W', CATEGORY_NONE},
        {'s', 'M', CATEGORY_NONE},
        {' ', 'M', CATEGORY_NONE},
        {'\0', 'W', CATEGORY_NONE},
        {'X', 'W', CATEGORY_NONE},
        {'X', 'M', CATEGORY_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("group '") + c.group + "' sex '" + c.sex + "'");
        EXPECT_EQ(category_of(make(c.group, c.sex)), c.category);
    }
}

TEST(CategoryTest, CategoryOfIgnoresEverythingButGroupAndSex) {
    Participant p = make('B', 'W');
    p.birth_year = 1980;
    p.swim_time = 9000;
    std::strcpy(p.club, "SV Nord");
    EXPECT_EQ(category_of(p), CATEGORY_B_FEMALE);
    Participant high{};
    // A letter above 0x7F is negative where char is signed; it has to end in no category like any
    // other unknown group.
    high.group = static_cast<char>(0x8E);
    high.sex = 'W';
    EXPECT_EQ(category_of(high), CATEGORY_NONE);
}

// The recount tests work on the global competition, so it is emptied before each test and again
// after it; otherwise their participants would reach the tests that follow.
class RecountTest : public ::testing::Test {
protected:
    void SetUp() override { competition = Competition{}; }
    void TearDown() override { competition = Competition{}; }

    // Keeps the count in step with the vector, because the recount goes by participant_count and
    // not by the vector's size.
    static void add(char group, char sex) {
        competition.participants.push_back(make(group, sex));
        competition.participant_count = static_cast<std::int16_t>(competition.participants.size());
        competition.capacity = competition.participant_count;
    }
};

// The letters w and m are raised to capitals; a blank, an x or a zero byte becomes a zero byte, in
// the record itself and not just for the counting.
TEST_F(RecountTest, NormalisesSexLetters) {
    add('S', 'w');
    add('S', 'm');
    add('S', ' ');
    add('S', 'W');
    add('S', 'M');
    add('S', 'x');
    add('m', '\0');
    recount_categories(competition);
    EXPECT_EQ(participant(0).sex, 'W');
    EXPECT_EQ(participant(1).sex, 'M');
    EXPECT_EQ(participant(2).sex, '\0');
    EXPECT_EQ(participant(3).sex, 'W');
    EXPECT_EQ(participant(4).sex, 'M');
    EXPECT_EQ(participant(5).sex, '\0');
    EXPECT_EQ(participant(6).sex, '\0');
}

TEST_F(RecountTest, CountsEachCategoryAndSkipsNone) {
    add('m', 'W');
    add('m', 'M');
    add('C', 'w');  // lower-case 'w' counts as female after the recount's normalisation
    add('C', 'M');
    add('S', ' ');
    add('S', 'W');
    add('M', 'M');  // no group
    add('X', 'W');  // excluded by the result list
    add('J', 'M');
    // Stale numbers in every slot show that the recount starts from zero and does not add to them.
    for (auto& count : competition.category_counts) count = 99;
    recount_categories(competition);
    // Seven of the nine records count: m twice in 0, C in 1 and 2, J in 8, S with W in 9 and S
    // with a blank sex in 10.
    const std::int16_t expected[CATEGORY_COUNT] = {2, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1};
    for (int c = 0; c < CATEGORY_COUNT; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(competition.category_counts[c], expected[c]);
    }
}

TEST_F(RecountTest, OnlyRecordsBelowTheCountTakePart) {
    add('A', 'm');
    add('A', 'w');
    competition.participant_count = 1;  // record 1 stays behind the count
    recount_categories(competition);
    EXPECT_EQ(competition.category_counts[CATEGORY_A_MALE], 1);
    EXPECT_EQ(competition.category_counts[CATEGORY_A_FEMALE], 0);
    // The letter is still lower-case, so the recount did not normalise the record behind the count
    // either.
    EXPECT_EQ(participant(1).sex, 'w');
}

TEST_F(RecountTest, EmptyTable) {
    // A stale count has to be cleared even when there are no participants to count.
    competition.category_counts[3] = 5;
    recount_categories(competition);
    for (auto count : competition.category_counts) EXPECT_EQ(count, 0);
}

TEST(CategoryLabelsTest, SlotsArePaddedAndZeroFilled) {
    const char* const texts[CATEGORY_LABEL_SLOTS] = {
        "      Mini       "_cp, " Jugend C weibl. "_cp, " Jugend C männl. "_cp, " Jugend B weibl. "_cp,
        " Jugend B männl. "_cp, " Jugend A weibl. "_cp, " Jugend A männl. "_cp, " Junioren weibl. "_cp,
        " Junioren männl. "_cp, " Senioren weibl. "_cp, " Senioren männl. "_cp, "   Z U R Ü C K   "_cp,
    };
    static_assert(sizeof(category_labels) == 12 * 40);
    for (int i = 0; i < CATEGORY_LABEL_SLOTS; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::strlen(category_labels[i]), 17u);
        EXPECT_EQ(std::memcmp(category_labels[i], texts[i], 17), 0);
        // The text takes 17 of the slot's 40 bytes; the rest has to be zero up to the end, not
        // just at the terminator.
        for (int k = 17; k < CATEGORY_LABEL_WIDTH; ++k) EXPECT_EQ(category_labels[i][k], '\0');
    }
}

TEST(CategoryLabelsTest, CodePage437Bytes) {
    // " Jugend C männl. ": ä is 0x84; "   Z U R Ü C K   ": Ü is 0x9A.
    EXPECT_EQ(static_cast<unsigned char>(category_labels[CATEGORY_C_MALE][11]), 0x84);
    // CATEGORY_NONE doubles as the index of the last slot. The cast is needed where char is
    // signed, since the byte 0x9A would then compare as a negative number.
    EXPECT_EQ(static_cast<unsigned char>(category_labels[CATEGORY_NONE][9]), 0x9A);
    EXPECT_EQ(std::string(category_labels[0]), "      Mini       ");
    EXPECT_EQ(std::string(category_labels[10]), " Senioren m\x84nnl. ");
    EXPECT_EQ(std::string(category_labels[11]), "   Z U R \x9A C K   ");
}

TEST(CategoryLabelsTest, LabelsAreOneContiguousBlock) {
    // The labels can be walked as flat memory in steps of 40 bytes; slot 11 begins at byte 440.
    const char* block = &category_labels[0][0];
    EXPECT_EQ(block + 40, category_labels[1]);
    EXPECT_EQ(block + 11 * 40, category_labels[11]);
}

TEST(DisciplineLabelsTest, FiveSlotsOfTwenty) {
    static_assert(sizeof(discipline_labels) == 5 * 20);
    // The third literal is split behind the escape, as a hexadecimal escape takes in all hex
    // digits that follow and would swallow the e of "en"; 0xE1 is ß in code page 437.
    const char* const texts[DISCIPLINE_COUNT] = {" Schwimmen ", " Fechten   ",
                                                 " Schie\xE1"
                                                 "en  ",
                                                 " Reiten    ", " Laufen    "};
    for (int i = 0; i < DISCIPLINE_COUNT; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::string(discipline_labels[i]), texts[i]);
        EXPECT_EQ(std::strlen(discipline_labels[i]), 11u);
        for (int k = 11; k < DISCIPLINE_LABEL_WIDTH; ++k) EXPECT_EQ(discipline_labels[i][k], '\0');
    }
    EXPECT_EQ(std::string(discipline_labels[DISCIPLINE_SHOOTING]), " Schießen  "_cp);
}

}  // namespace
}  // namespace mv
