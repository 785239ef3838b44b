// The built-in rating basis, today's date and the spool file name.
#include "competition/defaults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "competition/competition_state.h"
#include "competition/time_value.h"

namespace mv {
namespace {

// set_defaults writes to the global competition, so each test starts from a fresh one and leaves a
// fresh one behind.
class DefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { competition = Competition{}; }
    void TearDown() override { competition = Competition{}; }
};

TEST_F(DefaultsTest, BuiltInTable) {
    set_defaults();
    // Times are in hundredths of a second: a swim value of 9000 is 90 seconds.
    struct Row {
        Hundredths swim;
        std::int16_t swim_per_half;
        Hundredths run;
        std::int16_t run_per_second;
        std::int16_t rings;
        std::int16_t per_ring;
    };
    // One row per category in index order, 0 being Mini and 10 the senior men. The last row
    // differs from the other male rows with 23400 for swimming in its run values alone: 85500 and
    // 3 instead of 63000 and 4.
    const Row rows[CATEGORY_COUNT] = {
        {9000, 6, 24000, 6, 85, 12},   {14000, 6, 22000, 6, 155, 12}, {7400, 6, 19000, 6, 155, 12},
        {17400, 5, 46000, 5, 165, 12}, {15000, 5, 40000, 5, 165, 12}, {17400, 5, 46000, 5, 172, 12},
        {23400, 4, 63000, 4, 172, 12}, {17400, 5, 46000, 5, 172, 12}, {23400, 4, 63000, 4, 172, 12},
        {17400, 5, 46000, 5, 172, 12}, {23400, 4, 85500, 3, 172, 12},
    };
    const RatingBasis& b = competition.rating_basis;
    for (int c = 0; c < CATEGORY_COUNT; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(b.swim_reference[c], rows[c].swim);
        EXPECT_EQ(b.swim_points_per_half_second[c], rows[c].swim_per_half);
        EXPECT_EQ(b.run_reference[c], rows[c].run);
        EXPECT_EQ(b.run_points_per_second[c], rows[c].run_per_second);
        EXPECT_EQ(b.shooting_reference_rings[c], rows[c].rings);
        EXPECT_EQ(b.shooting_points_per_ring[c], rows[c].per_ring);
        // These two values are the same for all categories and so are not part of the rows. The
        // number of fencers is zero here only because the competition is fresh; set_defaults does
        // not touch it.
        EXPECT_EQ(b.bouts_per_pairing[c], 2);
        EXPECT_EQ(b.fencing_base_number[c], 1100);
        EXPECT_EQ(b.fencers[c], 0);
    }
}

// Reads the table in minutes and seconds: 9000 is 90 seconds or 01:30, 24000 is 04:00, 23400 is
// 234 seconds or 03:54, and 85500 is 855 seconds or 14:15.
TEST_F(DefaultsTest, ReferenceTimesInTheirTextForm) {
    set_defaults();
    char text[12];
    format_time(competition.rating_basis.swim_reference[0], text);
    EXPECT_STREQ(text, "01:30");
    format_time(competition.rating_basis.run_reference[0], text);
    EXPECT_STREQ(text, "04:00");
    format_time(competition.rating_basis.swim_reference[10], text);
    EXPECT_STREQ(text, "03:54");
    format_time(competition.rating_basis.run_reference[10], text);
    EXPECT_STREQ(text, "14:15");
}

TEST_F(DefaultsTest, SpoolFileNameAndDate) {
    // Both fields get other values first, so the test shows that set_defaults replaces existing
    // text and does not merely fill empty fields.
    std::strcpy(competition.spool_file_name, "liste.txt");
    std::strcpy(competition.date, "01.01.80");
    set_defaults();
    EXPECT_STREQ(competition.spool_file_name, "drucker");
    char today[16];
    today_text(today);
    EXPECT_STREQ(competition.date, today);
}

TEST_F(DefaultsTest, KeepsEveryOtherField) {
    std::strcpy(competition.title, "Kreismeisterschaft");
    std::strcpy(competition.data_file_name, "kreis.dat");
    // fencers lies in the same structure as the values that are reset, so set_defaults must assign
    // the fields one by one; clearing the whole structure would lose the 7.
    competition.rating_basis.fencers[4] = 7;
    competition.rating_basis.bouts_per_pairing[4] = 3;
    competition.rating_basis.fencing_base_number[4] = 900;
    // Category 4 must return from 1 to its table value of 15000.
    competition.rating_basis.swim_reference[4] = 1;
    competition.discipline_off[DISCIPLINE_FENCING] = 1;
    competition.category_counts[2] = 5;
    competition.runners_per_start = 12;
    competition.riding_jump_count = 3;
    Participant p{};
    std::strcpy(p.name, "Meier");
    p.swim_time = 14040;
    competition.participants.push_back(p);
    competition.participant_count = 1;
    competition.capacity = 1;

    set_defaults();

    EXPECT_STREQ(competition.title, "Kreismeisterschaft");
    EXPECT_STREQ(competition.data_file_name, "kreis.dat");
    EXPECT_EQ(competition.rating_basis.fencers[4], 7);            // fencers survive
    EXPECT_EQ(competition.rating_basis.bouts_per_pairing[4], 2);  // bouts do not
    EXPECT_EQ(competition.rating_basis.fencing_base_number[4], 1100);
    EXPECT_EQ(competition.rating_basis.swim_reference[4], 15000);
    EXPECT_EQ(competition.discipline_off[DISCIPLINE_FENCING], 1);
    EXPECT_EQ(competition.category_counts[2], 5);
    EXPECT_EQ(competition.runners_per_start, 12);
    EXPECT_EQ(competition.riding_jump_count, 3);
    EXPECT_EQ(competition.participant_count, 1);
    EXPECT_STREQ(participant(0).name, "Meier");
    EXPECT_EQ(participant(0).swim_time, 14040);
}

TEST(TodayTextTest, FormatDayMonthYear) {
    char out[16];
    // Filling the buffer with a visible character shows how far today_text writes: eight
    // characters, the zero byte at index 8, and nothing from index 9 on.
    std::memset(out, 'x', sizeof out);
    // The clock is read before and after the call, because midnight may fall in between. The text
    // must match the date of one of the two moments.
    const std::time_t before = std::time(nullptr);
    today_text(out);
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(std::strlen(out), 8u);
    EXPECT_EQ(out[2], '.');
    EXPECT_EQ(out[5], '.');
    EXPECT_EQ(out[9], 'x');  // nothing beyond the zero byte
    char expected[2][16];
    const std::time_t moments[2] = {before, after};
    for (int i = 0; i < 2; ++i) {
        std::tm local{};
        localtime_r(&moments[i], &local);
        // tm_mon counts from 0 and tm_year from 1900, hence the additions. The remainders keep
        // each part at two digits, so a year such as 2025 is written as 25.
        std::snprintf(expected[i], sizeof expected[i], "%02d.%02d.%02d", local.tm_mday % 100,
                      (local.tm_mon + 1) % 100, (local.tm_year + 1900) % 100);
    }
    EXPECT_TRUE(std::string(out) == expected[0] || std::string(out) == expected[1]) << out;
}

}  // namespace
}  // namespace mv
