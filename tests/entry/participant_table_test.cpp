/*
 * Checks how ensure_capacity() turns the participant count into a table: the first allocation
 * leaves spare room, later growth is exact, and the table never shrinks. Each test sets the global
 * count through ensure(), optionally marks records, and then looks at capacity, contents and
 * count. An artificial allocation limit provokes failures, which show a message and wait for a
 * key, so those tests queue one beforehand.
 */
#include "entry/participant_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "competition/competition_state.h"
#include "screen/headless.h"

namespace mv {
namespace {

// Compares every byte of the record, padding included, so new records have to be zeroed as whole
// blocks of memory.
bool all_zero(const Participant& p) {
    static const std::array<unsigned char, sizeof(Participant)> zero{};
    return std::memcmp(&p, zero.data(), sizeof p) == 0;
}

// Searches all rows, so the tests do not depend on where the message appears; the text must lie
// within a single row.
bool screen_shows(HeadlessSession& session, const std::string& text) {
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        if (session.screen().row_text(row).find(text) != std::string::npos) return true;
    }
    return false;
}

// Both ends are included. The value 100 + i is never zero and names its index, so lost and shifted
// records are both noticed.
void mark(int first, int last) {
    for (int i = first; i <= last; ++i) participant(i).birth_year = static_cast<std::int16_t>(100 + i);
}

class ParticipantTableTest : public ::testing::Test {
protected:
    void SetUp() override { competition = Competition{}; }
    void TearDown() override { participant_allocation_limit = 32767; }

    int ensure(int count) {
        // The count is set before the call because ensure_capacity() takes its request from there
        // and may correct it.
        competition.participant_count = static_cast<std::int16_t>(count);
        return ensure_capacity();
    }

    HeadlessSession session;
};

TEST_F(ParticipantTableTest, ZeroCountAllocatesNothing) {
    EXPECT_EQ(ensure(0), 0);
    EXPECT_TRUE(competition.participants.empty());
    EXPECT_EQ(competition.capacity, 0);
}

// First room for five more, then exactly what is asked, never less than before.
TEST_F(ParticipantTableTest, GrowsByTheRuleAndKeepsRecords) {
    // 7 + 5 = 12 records are made.
    ASSERT_EQ(ensure(7), 0);
    EXPECT_EQ(competition.capacity, 12);
    ASSERT_EQ(competition.participants.size(), 12u);
    for (const Participant& p : competition.participants) EXPECT_TRUE(all_zero(p));
    // Marks go beyond the count of 7 but stay within the 12 records that exist.
    mark(0, 9);

    const Participant* table = competition.participants.data();
    ASSERT_EQ(ensure(10), 0);
    EXPECT_EQ(competition.capacity, 12);
    EXPECT_EQ(competition.participants.data(), table) << "a count that fits needs no new memory";

    // Thirteen no longer fits into 12, and growth gives exactly 13 this time, not 18.
    ASSERT_EQ(ensure(13), 0);
    EXPECT_EQ(competition.capacity, 13);
    ASSERT_EQ(competition.participants.size(), 13u);
    EXPECT_TRUE(all_zero(participant(12)));
    EXPECT_EQ(participant(9).birth_year, 109);

    // Lowering the count forgets nothing: raising it again brings the old records back.
    ASSERT_EQ(ensure(5), 0);
    EXPECT_EQ(competition.capacity, 13);
    ASSERT_EQ(ensure(10), 0);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(participant(i).birth_year, 100 + i) << "record " << i;
}

TEST_F(ParticipantTableTest, NegativeCountIsTakenAsPositive) {
    // The sign is dropped in the stored count as well, and the room for five more is added after
    // that: 4 + 5 = 9.
    ASSERT_EQ(ensure(-4), 0);
    EXPECT_EQ(competition.participant_count, 4);
    EXPECT_EQ(competition.capacity, 9);
}

TEST_F(ParticipantTableTest, FailedFirstAllocationLeavesNoParticipants) {
    participant_allocation_limit = 11;  // a count of 7 needs 12
    session.keys().press('x');
    EXPECT_EQ(ensure(7), -1);
    EXPECT_EQ(competition.participant_count, 0);
    EXPECT_EQ(competition.capacity, 0);
    EXPECT_TRUE(competition.participants.empty());
    EXPECT_TRUE(screen_shows(session, "Nicht genug Speicher"));
    EXPECT_FALSE(session.keys().keys_left());
}

TEST_F(ParticipantTableTest, FailedGrowthKeepsTheOldTableAndCapsTheCount) {
    // The limit itself is still allowed: a count of 7 needs exactly these 12 records.
    participant_allocation_limit = 12;
    ASSERT_EQ(ensure(7), 0);
    mark(0, 11);

    session.keys().press('x');
    EXPECT_EQ(ensure(20), -1);
    // The count drops to the capacity that is left, not to the earlier 7, so all 12 marked records
    // stay reachable.
    EXPECT_EQ(competition.participant_count, 12) << "no index may pass the end of the table";
    EXPECT_EQ(competition.capacity, 12);
    ASSERT_EQ(competition.participants.size(), 12u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(participant(i).birth_year, 100 + i) << "record " << i;
    EXPECT_TRUE(screen_shows(session, "Nicht genug Speicher"));
    EXPECT_FALSE(session.keys().keys_left());
}

}  // namespace
}  // namespace mv
