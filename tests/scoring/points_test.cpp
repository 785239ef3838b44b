// Points of the five disciplines and the total.
#include "scoring/points.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "competition/category.h"
#include "competition/competition_state.h"
#include "competition/defaults.h"
#include "competition/time_value.h"
#include "support/participants.h"

namespace mv {
namespace {

Participant make(char group, char sex) { return test::make_participant(group, sex); }

class PointsTest : public ::testing::Test {
protected:
    // Tests here overwrite the rating basis, category counts and discipline switches of the global
    // competition. The reset clears what an earlier test left, and set_defaults then loads the
    // references and steps that the expected points are worked out from.
    void SetUp() override {
        competition = Competition{};
        set_defaults();
    }
    void TearDown() override { competition = Competition{}; }
};

struct TimeCase {
    const char* time;
    std::int16_t points;
};

// Time and reference are each cut to whole half seconds before they are subtracted. For Jugend B
// the reference 2:30 is 300 halves and a half is worth 5 points: 2:20,40 is 280 halves, so 1000 +
// 20 * 5 = 1100, while 2:20,60 is 281 and gives 1095. Subtracting first would leave 960
// hundredths, only 19 whole halves, and lose a step.
TEST_F(PointsTest, SwimmingWorkedExamples) {
    const TimeCase jugend_b[] = {{"2:20,40", 1100}, {"2:20,60", 1095}, {"2:45,00", 850}, {"2:30", 1000}};
    for (const auto& c : jugend_b) {
        SCOPED_TRACE(c.time);
        Participant p = make('B', 'M');
        p.swim_time = parse_time(c.time);
        EXPECT_EQ(swim_points(competition, p), c.points);
    }
    // The step falls between ,49 and ,50: 8549 hundredths are 170 halves and 8550 are 171. Against
    // 180 halves at 6 points each that is 1060 and 1054.
    const TimeCase mini[] = {{"1:25,49", 1060}, {"1:25,50", 1054}, {"1:25,99", 1054}, {"1:25", 1060}};
    for (const auto& c : mini) {
        SCOPED_TRACE(c.time);
        Participant p = make('m', 'W');
        p.swim_time = parse_time(c.time);
        EXPECT_EQ(swim_points(competition, p), c.points);
    }
}

// Running counts whole seconds and drops the hundredths. Against 14:15 (855 s) at 3 points a
// second, 13:40,99 counts as 820 s and gives 1000 + 35 * 3 = 1105; 15:00 is 45 s over and gives
// 865.
TEST_F(PointsTest, RunningWorkedExamples) {
    const TimeCase cases[] = {
        {"13:40,99", 1105}, {"13:40", 1105}, {"15:00,00", 865}, {"14:15,00", 1000}, {"14:15,99", 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        Participant p = make('S', 'M');
        p.run_time = parse_time(c.time);
        EXPECT_EQ(run_points(competition, p), c.points);
    }
    // A Mini is rated without regard to a blank sex: 240 s and 6 points a second apply, giving
    // 1330.
    Participant p = make('m', ' ');
    p.run_time = parse_time("3:05,99");
    const std::int16_t with_hundredths = run_points(competition, p);
    p.run_time = parse_time("3:05,00");
    EXPECT_EQ(run_points(competition, p), with_hundredths);
    EXPECT_EQ(with_hundredths, 1000 + (240 - 185) * 6);
}

TEST_F(PointsTest, ReferenceResultsScore1000RightAfterStart) {
    Participant swimmer = make('S', 'M');
    swimmer.swim_time = parse_time("3:54,00");
    EXPECT_EQ(swim_points(competition, swimmer), 1000);
    Participant runner = make('S', 'M');
    runner.run_time = parse_time("14:15,00");
    EXPECT_EQ(run_points(competition, runner), 1000);
}

// The reference is 172 rings at 12 points each. 90 rings give 1000 - 82 * 12 = 16, while 85 would
// give -44 and is raised to 0.
TEST_F(PointsTest, ShootingWorkedExamples) {
    const struct {
        std::int16_t rings;
        std::int16_t points;
    } cases[] = {{180, 1096}, {90, 16}, {85, 0}, {172, 1000}, {1, 0}, {0, 0}, {-5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rings);
        Participant p = make('J', 'W');
        p.shooting_rings = c.rings;
        EXPECT_EQ(shooting_points(competition, p), c.points);
    }
}

// With n fencers, b = (n - 1) * bouts per pairing, the par is 7/10 of b cut to a whole number, and
// q = 1100 / b, also cut. Eleven fencers at 2 bouts give b = 20, par 14, q = 55, so 17 wins score
// 1000 + 3 * 55 = 1165. No wins count as nothing entered and score 0, not 1000 - 14 * 55 = 230.
TEST_F(PointsTest, FencingWorkedExamples) {
    competition.category_counts[CATEGORY_A_MALE] = 11;
    const struct {
        std::int16_t fencers;  // 0: the category's 11 participants
        std::int16_t wins;
        std::int16_t points;
    } cases[] = {{0, 14, 1000}, {0, 17, 1165}, {0, 3, 395}, {0, 0, 0},
                 {0, -1, 0},    {7, 10, 1182}, {7, 5, 727}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fencers << " fencers, " << c.wins << " wins");
        // A number above 0 here takes the place of the category count. Seven fencers give b = 12,
        // par 8 and q = 91, so 10 wins score 1182.
        competition.rating_basis.fencers[CATEGORY_A_MALE] = c.fencers;
        Participant p = make('A', 'M');
        p.fencing_wins = c.wins;
        EXPECT_EQ(fencing_points(competition, p), c.points);
    }
}

// In double precision 0.7 * 90 comes out just under 63, and cutting it gives 62. Whole-number
// arithmetic such as b * 7 / 10 would give 63 and change the points of every fencer in such a
// category.
TEST_F(PointsTest, FencingParIsFormedInDoublePrecision) {
    // 46 fencers, 2 bouts per pairing: b = 90, par 62 (not 63), q = 1100 / 90 = 12.
    competition.category_counts[CATEGORY_SENIORS_MALE] = 46;
    Participant p = make('S', 'M');
    p.fencing_wins = 62;
    EXPECT_EQ(fencing_points(competition, p), 1000);
    p.fencing_wins = 63;
    EXPECT_EQ(fencing_points(competition, p), 1012);
    // Bout counts where the par is one less than 7/10: 170, 180, 330, 340, 350, 360.
    const struct {
        std::int16_t fencers;
        std::int16_t par;
    } cases[] = {{86, 118}, {91, 125}, {166, 230}, {171, 237}, {176, 244}, {181, 251}, {11, 14}, {6, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fencers);
        competition.rating_basis.fencers[CATEGORY_SENIORS_MALE] = c.fencers;
        // The larger base number makes one bout worth at least 83 points (30000 / 360), so a par
        // that is off by one cannot still score 1000.
        competition.rating_basis.fencing_base_number[CATEGORY_SENIORS_MALE] = 30000;
        p.fencing_wins = c.par;
        EXPECT_EQ(fencing_points(competition, p), 1000);
    }
}

// b is the divisor of q, so a value of 0 or less has to end in 0 points before any division. Both
// factors are tried: first too few fencers, then, with six fencers again, 0 and -2 bouts per
// pairing.
TEST_F(PointsTest, FencingWithoutBouts) {
    Participant p = make('C', 'W');
    p.fencing_wins = 5;
    competition.category_counts[CATEGORY_C_FEMALE] = 1;  // one fencer: b = 0
    EXPECT_EQ(fencing_points(competition, p), 0);
    competition.category_counts[CATEGORY_C_FEMALE] = 0;  // empty category: b < 0
    EXPECT_EQ(fencing_points(competition, p), 0);
    competition.category_counts[CATEGORY_C_FEMALE] = 6;
    competition.rating_basis.bouts_per_pairing[CATEGORY_C_FEMALE] = 0;
    EXPECT_EQ(fencing_points(competition, p), 0);
    competition.rating_basis.bouts_per_pairing[CATEGORY_C_FEMALE] = -2;
    EXPECT_EQ(fencing_points(competition, p), 0);
}

// Fencing reads the stored category counts and does not count the table itself. Whoever adds or
// removes participants must call recount_categories, or the points still follow the old field.
TEST_F(PointsTest, FencingFollowsTheRecount) {
    for (int i = 0; i < 11; ++i) {
        Participant p = make('A', 'M');
        p.fencing_wins = 14;
        competition.participants.push_back(p);
    }
    competition.participant_count = 11;
    competition.capacity = 11;
    recount_categories(competition);
    EXPECT_EQ(fencing_points(competition, participant(0)), 1000);  // b = 20, p = 14
    competition.participants.push_back(make('A', 'M'));
    competition.participant_count = 12;
    competition.capacity = 12;
    EXPECT_EQ(fencing_points(competition, participant(0)), 1000);  // not yet recounted
    recount_categories(competition);
    // b = 22, p = 15, q = 50: 1000 + 50 * (14 - 15) = 950
    EXPECT_EQ(fencing_points(competition, participant(0)), 950);
}

// Riding points are passed through over the whole 16-bit range. Unlike the other four disciplines,
// a negative value is kept.
TEST_F(PointsTest, RidingAsTyped) {
    Participant p = make('B', 'W');
    const std::int16_t cases[] = {1100, 0, -250, 1500, INT16_MIN, INT16_MAX};
    for (auto typed : cases) {
        SCOPED_TRACE(typed);
        p.riding_points = typed;
        EXPECT_EQ(riding_points_of(competition, p), typed);
    }
}

TEST_F(PointsTest, NothingEnteredScoresZero) {
    Participant p = make('J', 'M');
    EXPECT_EQ(swim_points(competition, p), 0);
    EXPECT_EQ(run_points(competition, p), 0);
    EXPECT_EQ(shooting_points(competition, p), 0);
    EXPECT_EQ(fencing_points(competition, p), 0);
    EXPECT_EQ(riding_points_of(competition, p), 0);
    EXPECT_EQ(total_points(competition, p), 0);
    // Negative times are treated like 0, as not entered. Put through the formula they would count
    // as faster than any real result and score above 1000.
    p.swim_time = -100;
    p.run_time = -1;
    EXPECT_EQ(swim_points(competition, p), 0);
    EXPECT_EQ(run_points(competition, p), 0);
}

TEST_F(PointsTest, TotalIsTheSumOfTheFive) {
    competition.category_counts[CATEGORY_B_MALE] = 11;
    Participant p = make('B', 'M');
    p.swim_time = parse_time("2:20,40");  // 1100
    p.shooting_rings = 175;               // 1000 + 10 * 12 = 1120
    p.fencing_wins = 14;                  // 1000
    p.riding_points = 1100;
    p.run_time = parse_time("6:30");  // 1000 + 10 * 5 = 1050
    EXPECT_EQ(shooting_points(competition, p), 1120);
    EXPECT_EQ(run_points(competition, p), 1050);
    EXPECT_EQ(total_points(competition, p), 1100 + 1120 + 1000 + 1100 + 1050);
}

TEST_F(PointsTest, SwitchedOffDisciplinesScoreZero) {
    competition.category_counts[CATEGORY_B_MALE] = 11;
    Participant p = make('B', 'M');
    p.swim_time = parse_time("2:20,40");
    p.shooting_rings = 175;
    p.fencing_wins = 14;
    p.riding_points = 1100;
    p.run_time = parse_time("6:30");
    // Indexed by the DISCIPLINE constants, where fencing precedes shooting; the sum is 5370.
    const std::int16_t all[DISCIPLINE_COUNT] = {1100, 1000, 1120, 1100, 1050};
    for (int d = 0; d < DISCIPLINE_COUNT; ++d) {
        SCOPED_TRACE(d);
        competition.discipline_off[d] = 1;
        EXPECT_EQ(swim_points(competition, p), d == DISCIPLINE_SWIMMING ? 0 : all[DISCIPLINE_SWIMMING]);
        EXPECT_EQ(fencing_points(competition, p), d == DISCIPLINE_FENCING ? 0 : all[DISCIPLINE_FENCING]);
        EXPECT_EQ(shooting_points(competition, p), d == DISCIPLINE_SHOOTING ? 0 : all[DISCIPLINE_SHOOTING]);
        EXPECT_EQ(riding_points_of(competition, p), d == DISCIPLINE_RIDING ? 0 : all[DISCIPLINE_RIDING]);
        EXPECT_EQ(run_points(competition, p), d == DISCIPLINE_RUNNING ? 0 : all[DISCIPLINE_RUNNING]);
        EXPECT_EQ(total_points(competition, p), 5370 - all[d]);
        // Switched on again so that the next turn has just one discipline off; the expected total
        // of 5370 - all[d] depends on it.
        competition.discipline_off[d] = 0;
    }
    for (auto& off : competition.discipline_off) off = 1;
    EXPECT_EQ(total_points(competition, p), 0);
}

// Each discipline is cut off at 0 by itself, before the total is formed, so a very poor result
// cannot take points from another one. The run would be 1000 + 6 * (240 - 1800) = -8360.
TEST_F(PointsTest, BelowZeroBecomesZero) {
    Participant p = make('m', 'M');
    p.swim_time = parse_time("10:00");  // 1000 + 12 * (90 - 600) < 0
    p.run_time = parse_time("30:00");
    p.shooting_rings = 1;
    competition.category_counts[CATEGORY_MINI] = 11;
    p.fencing_wins = 1;  // 1000 + 55 * (1 - 14) = 285
    EXPECT_EQ(swim_points(competition, p), 0);
    EXPECT_EQ(run_points(competition, p), 0);
    EXPECT_EQ(shooting_points(competition, p), 0);
    EXPECT_EQ(fencing_points(competition, p), 285);
    // b stays 20, so q rises from 55 to 100 and one win gives 1000 - 13 * 100 = -300, which is
    // raised to 0.
    competition.rating_basis.fencing_base_number[CATEGORY_MINI] = 2000;  // q = 100
    EXPECT_EQ(fencing_points(competition, p), 0);
}

// The four calculated disciplines need a category to find their reference, while riding needs
// none. Letter case matters: 'm' is Mini but 'M' is no category, and 'C' is one but 'c' is not.
TEST_F(PointsTest, NoCategoryScoresOnlyRiding) {
    const char groups[] = {'X', 'M', 'c', ' ', '\0'};
    for (char group : groups) {
        SCOPED_TRACE(static_cast<int>(group));
        Participant p = make(group, 'M');
        ASSERT_EQ(category_of(p), CATEGORY_NONE);
        p.swim_time = 9000;
        p.run_time = 24000;
        p.shooting_rings = 180;
        p.fencing_wins = 10;
        p.riding_points = 777;
        EXPECT_EQ(swim_points(competition, p), 0);
        EXPECT_EQ(run_points(competition, p), 0);
        EXPECT_EQ(shooting_points(competition, p), 0);
        EXPECT_EQ(fencing_points(competition, p), 0);
        EXPECT_EQ(riding_points_of(competition, p), 777);
        EXPECT_EQ(total_points(competition, p), 777);
        competition.discipline_off[DISCIPLINE_RIDING] = 1;
        EXPECT_EQ(riding_points_of(competition, p), 0);
        EXPECT_EQ(total_points(competition, p), 0);
        competition.discipline_off[DISCIPLINE_RIDING] = 0;
    }
}

// Points are worked out in a range wide enough for the extreme inputs and only then limited to 0
// to 32767. Narrowing any earlier could turn a huge result into a small or negative one.
TEST_F(PointsTest, OverflowSaturates) {
    RatingBasis& b = competition.rating_basis;
    Participant p = make('S', 'W');
    // Swimming: an hour against a minute and a half with a large step is far below 0.
    b.swim_reference[CATEGORY_SENIORS_FEMALE] = 9000;
    b.swim_points_per_half_second[CATEGORY_SENIORS_FEMALE] = 32767;
    p.swim_time = 360000;
    EXPECT_EQ(swim_points(competition, p), 0);
    // A tiny time against a long reference is far above 32767.
    b.swim_reference[CATEGORY_SENIORS_FEMALE] = INT32_MAX;
    p.swim_time = 1;
    EXPECT_EQ(swim_points(competition, p), INT16_MAX);
    p.swim_time = INT32_MAX;
    b.swim_reference[CATEGORY_SENIORS_FEMALE] = 0;
    // With a negative step the slower time scores more: a negative difference times a negative
    // step is a large positive number and meets the upper limit.
    b.swim_points_per_half_second[CATEGORY_SENIORS_FEMALE] = -32768;
    EXPECT_EQ(swim_points(competition, p), INT16_MAX);
    // Running.
    b.run_reference[CATEGORY_SENIORS_FEMALE] = INT32_MAX;
    b.run_points_per_second[CATEGORY_SENIORS_FEMALE] = 32767;
    p.run_time = 100;
    EXPECT_EQ(run_points(competition, p), INT16_MAX);
    b.run_reference[CATEGORY_SENIORS_FEMALE] = 0;
    p.run_time = INT32_MAX;
    EXPECT_EQ(run_points(competition, p), 0);
    // Shooting: thousands of rings.
    p.shooting_rings = 32767;
    // The difference alone, 32767 - (-32768) = 65535, no longer fits 16 bits.
    b.shooting_reference_rings[CATEGORY_SENIORS_FEMALE] = -32768;
    b.shooting_points_per_ring[CATEGORY_SENIORS_FEMALE] = 32767;
    EXPECT_EQ(shooting_points(competition, p), INT16_MAX);
    b.shooting_points_per_ring[CATEGORY_SENIORS_FEMALE] = -32768;
    EXPECT_EQ(shooting_points(competition, p), 0);
    b.shooting_reference_rings[CATEGORY_SENIORS_FEMALE] = 172;
    b.shooting_points_per_ring[CATEGORY_SENIORS_FEMALE] = 12;
    p.shooting_rings = 3000;
    EXPECT_EQ(shooting_points(competition, p), INT16_MAX);  // 1000 + 2828 * 12 = 34936
    p.shooting_rings = 2800;
    EXPECT_EQ(shooting_points(competition, p), 1000 + 2628 * 12);  // 32536 still fits
    // Fencing: the largest counts.
    b.fencers[CATEGORY_SENIORS_FEMALE] = 32767;
    b.bouts_per_pairing[CATEGORY_SENIORS_FEMALE] = 32767;
    // b is now far larger than the base number, so q is cut to 0 and each win more or less than
    // the par is worth nothing: the score is 1000 for any number of wins above 0.
    b.fencing_base_number[CATEGORY_SENIORS_FEMALE] = 32767;
    p.fencing_wins = 32767;
    EXPECT_EQ(fencing_points(competition, p), 1000);  // b = 32766 * 32767, q = 0
    b.fencers[CATEGORY_SENIORS_FEMALE] = 2;
    b.bouts_per_pairing[CATEGORY_SENIORS_FEMALE] = 1;  // b = 1, p = 0, q = 32767
    EXPECT_EQ(fencing_points(competition, p), INT16_MAX);
    b.fencing_base_number[CATEGORY_SENIORS_FEMALE] = -32768;
    EXPECT_EQ(fencing_points(competition, p), 0);
}

// The sum is limited again after the disciplines: 32767 + 32767 = 65534 becomes 32767. Its lower
// limit is -32768 and not 0, so negative riding points can pull the total below zero, as 1096 -
// 2000 = -904 shows.
TEST_F(PointsTest, TotalSaturatesToTheSixteenBitRange) {
    Participant p = make('S', 'W');
    p.riding_points = INT16_MAX;
    p.shooting_rings = 3000;  // saturates at 32767
    EXPECT_EQ(total_points(competition, p), INT16_MAX);
    Participant low = make('X', 'W');
    low.riding_points = INT16_MIN;
    EXPECT_EQ(total_points(competition, low), INT16_MIN);
    Participant mixed = make('S', 'W');
    mixed.riding_points = -2000;
    mixed.shooting_rings = 180;  // 1096
    EXPECT_EQ(total_points(competition, mixed), -904);
}

// Runs without the fixture, so the global competition is reset here and set_defaults is not
// called. The group and sex give a valid category, so the zeros come from the empty results and
// not from a missing category.
TEST(PointsOfANewRecord, NewRecordScoresNothing) {
    competition = Competition{};
    Participant p{};
    p.group = 'S';
    p.sex = 'M';
    EXPECT_EQ(swim_points(competition, p), 0);
    EXPECT_EQ(fencing_points(competition, p), 0);
    EXPECT_EQ(shooting_points(competition, p), 0);
    EXPECT_EQ(riding_points_of(competition, p), 0);
    EXPECT_EQ(run_points(competition, p), 0);
    EXPECT_EQ(total_points(competition, p), 0);
}

}  // namespace
}  // namespace mv
