// Ordering of the participant table and the comparison form of names.
#include "scoring/ordering.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "competition/category.h"
#include "competition/competition_state.h"
#include "competition/defaults.h"
#include "platform/code_page.h"

namespace mv {
namespace {

// A participant whose total is exactly the riding points typed in.
Participant make(const char* name, char group, char sex, std::int16_t riding, Hundredths best = 0) {
    // The value-initialised record has every other result at 0, meaning not entered, so riding
    // alone makes up the total. That also holds for a group without a category, because riding is
    // scored there too.
    Participant p{};
    std::strcpy(p.name, name);
    p.group = group;
    p.sex = sex;
    p.riding_points = riding;
    // Read by the comparison as a tie-breaker only. It is a different field from run_time and adds
    // nothing to the total.
    p.best_run_time = best;
    return p;
}

class OrderingTest : public ::testing::Test {
protected:
    // The points behind each total come from the rating basis in the global competition, so the
    // defaults must be loaded after the reset and before anything is compared or sorted.
    void SetUp() override {
        competition = Competition{};
        set_defaults();
    }
    void TearDown() override { competition = Competition{}; }

    // Keeps participant_count equal to the vector's size, since sorting and names() go by the
    // count and not by the vector. A test that wants records beyond the count lowers it
    // afterwards.
    static void add(const Participant& p) {
        competition.participants.push_back(p);
        competition.participant_count = static_cast<std::int16_t>(competition.participants.size());
        competition.capacity = competition.participant_count;
    }
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (int i = 0; i < competition.participant_count; ++i) out.emplace_back(participant(i).name);
        return out;
    }
};

// A negative result means the first argument belongs earlier in the table. Category outranks
// points: Anna's 4000 as a Mini still comes after Bert's 100 as a senior, and Carl with no
// category and 0 points precedes both.
TEST_F(OrderingTest, HigherCategoryComesFirst) {
    const Participant mini = make("Anna", 'm', 'W', 4000);
    const Participant senior = make("Bert", 'S', 'M', 100);
    const Participant none = make("Carl", 'X', 'M', 0);
    EXPECT_GT(compare_participants(competition, mini, senior), 0);
    EXPECT_LT(compare_participants(competition, senior, mini), 0);
    EXPECT_LT(compare_participants(competition, none, senior), 0);
    EXPECT_LT(compare_participants(competition, none, mini), 0);
}

// The keys are tried in turn, and a later one counts only when all earlier ones are equal. Caro's
// missing best time would put her first, yet 3500 against 4100 has already decided.
TEST_F(OrderingTest, HigherTotalThenSmallerBestTimeThenInitial) {
    const Participant a = make("Adam", 'B', 'M', 4100, 36000);
    const Participant b = make("Bodo", 'B', 'M', 4100, 30000);
    const Participant c = make("Caro", 'B', 'M', 3500, 0);
    const Participant d = make("Dirk", 'B', 'M', 4100, 30000);
    EXPECT_GT(compare_participants(competition, c, a), 0);  // lower total after
    EXPECT_LT(compare_participants(competition, b, a), 0);  // same total, smaller best time first
    EXPECT_LT(compare_participants(competition, b, d), 0);  // all equal but the initial
    EXPECT_GT(compare_participants(competition, d, b), 0);
    EXPECT_EQ(compare_participants(competition, b, b), 0);
}

// A best time of 0 is compared as a plain number, so it sorts ahead of any positive time. The
// initials Z and A would give the opposite order, which shows that the time decides.
TEST_F(OrderingTest, NoBestTimeComesFirst) {
    const Participant without = make("Zoe", 'A', 'W', 2000, 0);
    const Participant with = make("Ada", 'A', 'W', 2000, 36000);  // six minutes
    EXPECT_LT(compare_participants(competition, without, with), 0);
    EXPECT_GT(compare_participants(competition, with, without), 0);
}

// The two extremes rule out comparing by subtraction: INT32_MIN - INT32_MAX does not fit 32 bits
// and, if it wrapped, would give 1, the wrong sign.
TEST_F(OrderingTest, FullSignedBestTimesAndUnsignedInitials) {
    const Participant low = make("Ann", 'A', 'W', 2000, INT32_MIN);
    const Participant high = make("Ann", 'A', 'W', 2000, INT32_MAX);
    EXPECT_LT(compare_participants(competition, low, high), 0);
    EXPECT_GT(compare_participants(competition, high, low), 0);
    // As a signed char 0x99 is -103 and would sort before 'Z' (90); as an unsigned byte it is 153
    // and sorts after it. The escape ends at 'z' because that is no hex digit.
    const Participant umlaut = make("\x99zt", 'A', 'W', 2000);  // Ö, 0x99
    const Participant plain = make("Zorn", 'A', 'W', 2000);
    EXPECT_LT(compare_participants(competition, plain, umlaut), 0);
}

TEST_F(OrderingTest, SortsInOneCategory) {
    add(make("Carl", 'S', 'M', 3500, 10000));
    add(make("Bert", 'S', 'M', 4100, 30000));
    add(make("Anton", 'S', 'M', 4100, 20000));
    sort_participants(competition);
    EXPECT_EQ(names(), (std::vector<std::string>{"Anton", "Bert", "Carl"}));
}

// Zach is added before Bert with the same total and best time, so a sort that left ties in their
// input order would fail here.
TEST_F(OrderingTest, SortsByInitialWhenAllElseIsEqual) {
    add(make("Zach", 'S', 'M', 4100, 20000));
    add(make("Carl", 'S', 'M', 3500, 10000));
    add(make("Bert", 'S', 'M', 4100, 20000));
    sort_participants(competition);
    EXPECT_EQ(names(), (std::vector<std::string>{"Bert", "Zach", "Carl"}));
}

TEST_F(OrderingTest, SortsCategoriesFromNoneDownToMini) {
    add(make("Mini", 'm', 'W', 900));
    add(make("JunW", 'J', 'W', 100));
    add(make("None", 'M', 'M', 5000));
    add(make("SenM", 'S', ' ', 10));
    add(make("CW", 'C', 'W', 10));
    sort_participants(competition);
    EXPECT_EQ(names(), (std::vector<std::string>{"None", "SenM", "JunW", "CW", "Mini"}));
}

TEST_F(OrderingTest, SortsByComputedPoints) {
    // Jugend B männl.: 2:20,40 swimming is 1100, 2:45,00 is 850.
    Participant fast = make("Langsam", 'B', 'M', 0);
    // Riding and best time are 0 for both, so without the swimming points the initials would
    // decide and 'L' would come before 'S'. Only 1100 against 850 puts Schnell first.
    fast.swim_time = 16500;
    Participant slow = make("Schnell", 'B', 'M', 0);
    slow.swim_time = 14040;
    add(fast);
    add(slow);
    sort_participants(competition);
    EXPECT_EQ(names(), (std::vector<std::string>{"Schnell", "Langsam"}));
}

TEST_F(OrderingTest, SortsOnlyRecordsBelowTheCount) {
    add(make("Low", 'S', 'M', 100));
    add(make("High", 'S', 'M', 900));
    add(make("Behind", 'S', 'M', 5000));
    // Leaves the third record in the vector but outside the table. Its 5000 points would bring it
    // to the front if the sort went by the vector's size.
    competition.participant_count = 2;
    sort_participants(competition);
    // Raised again so that names() reads the third record too and shows it was not moved.
    competition.participant_count = 3;
    EXPECT_EQ(names(), (std::vector<std::string>{"High", "Low", "Behind"}));
}

TEST_F(OrderingTest, SortsEmptyAndSingleTables) {
    sort_participants(competition);
    add(make("Solo", 'S', 'M', 100));
    sort_participants(competition);
    EXPECT_EQ(names(), (std::vector<std::string>{"Solo"}));
}

// Seven group letters, one of them without a category, are mixed with two sexes and scattered
// totals and times. The expected order is not written out: each neighbouring pair is checked with
// the comparison itself.
TEST_F(OrderingTest, SortsAFullTable) {
    for (int i = 0; i < MAX_PARTICIPANTS; ++i) {
        const char groups[] = {'m', 'C', 'B', 'A', 'J', 'S', 'X'};
        char name[14] = "P";
        name[1] = static_cast<char>('A' + i % 26);
        add(make(name, groups[i % 7], (i % 3) == 0 ? 'W' : 'M', static_cast<std::int16_t>((i * 37) % 1500),
                 (i * 7919) % 50000));
    }
    sort_participants(competition);
    for (int i = 1; i < competition.participant_count; ++i) {
        SCOPED_TRACE(i);
        // Not strictly less, since two records may agree in every key and compare as 0.
        EXPECT_LE(compare_participants(competition, participant(i - 1), participant(i)), 0);
    }
}

std::string normalised(const char* text, int length = 13) {
    char out[64];
    // With non-zero bytes in the buffer, the end of the result has to come from normalise_name
    // writing its own terminator.
    std::memset(out, 'x', sizeof out);
    normalise_name(out, text, length);
    return out;
}

TEST(NormaliseNameTest, ExamplesOfThePart) {
    EXPECT_EQ(normalised("Van Dyk"), "vandyk");
    EXPECT_EQ(normalised("vandyk"), "vandyk");
    // Equality alone would also hold if both became capitals; the next check settles that the
    // common form is lower case.
    EXPECT_EQ(normalised("Müller"_cp), normalised("MÜLLER"_cp));
    EXPECT_EQ(normalised("MÜLLER"_cp), "müller"_cp);
}

// The length counts bytes read, not bytes written: "A B C" with length 3 reads "A B", drops the
// space and gives "ab". Reading also stops at a terminator that comes before the length is used
// up.
TEST(NormaliseNameTest, Rules) {
    struct Case {
        const char* text;
        int length;
        const char* expected;
    };
    const Case cases[] = {
        {"", 13, ""},
        {"   ", 13, ""},
        {"ABCXYZ", 13, "abcxyz"},
        {"ÄÖÜ"_cp, 13, "äöü"_cp},
        {"äöüß"_cp, 13, "äöüß"_cp},
        {"É"_cp, 13, "É"_cp},  // other letters are copied unchanged
        {"O'Neil-Smith2", 13, "o'neil-smith2"},
        {"abcdefghijklmnop", 13, "abcdefghijklm"},  // at most length bytes are read
        {"A B C", 3, "ab"},
        {"Meier", 0, ""},
        {"@[`{", 13, "@[`{"},  // just outside A-Z
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(normalised(c.text, c.length), c.expected);
    }
}

TEST(NormaliseNameTest, ReadsAFieldWithoutTerminator) {
    const char field[13] = {'S', 'C', 'H', 'M', 'I', 'D', 'T', 'B', 'A', 'U', 'E', 'R', 'S'};
    // One byte more than the 13 read, the least that holds a name without spaces and its
    // terminator.
    char out[14];
    normalise_name(out, field, 13);
    EXPECT_EQ(std::string(out), "schmidtbauers");
}

}  // namespace
}  // namespace mv
