// A new record and a fresh competition.
#include "competition/competition_state.h"

#include <gtest/gtest.h>

#include <cstring>

#include "competition/category.h"

namespace mv {
namespace {

// Looks at the raw bytes and not at the fields, so a field added later with a nonzero default
// would fail here. A zero group letter has no category.
TEST(StateTest, NewRecordIsAllZero) {
    const Participant p{};
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&p);
    for (std::size_t i = 0; i < sizeof p; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(category_of(p), CATEGORY_NONE);
}

TEST(StateTest, FreshCompetition) {
    const Competition c{};
    EXPECT_EQ(c.participant_count, 0);
    EXPECT_EQ(c.capacity, 0);
    EXPECT_TRUE(c.participants.empty());
    EXPECT_STREQ(c.title, "");
    // These settings are the exception to the zeros: a fresh competition already has usable page,
    // lane and jump numbers before set_defaults is called.
    EXPECT_EQ(c.runners_per_start, 10);
    EXPECT_EQ(c.swim_lanes, 8);
    EXPECT_EQ(c.shooting_stands, 6);
    EXPECT_EQ(c.riding_jump_count, 8);
    EXPECT_EQ(c.fencing_rows_per_page, 24);
    EXPECT_EQ(c.fencing_columns_per_page, 20);
    for (auto off : c.discipline_off) EXPECT_EQ(off, 0);
    for (auto count : c.category_counts) EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace mv
