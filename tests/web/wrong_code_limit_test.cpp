// The guard against guessed codes keeps its memory bounded without letting a guesser go.
#include "web/wrong_code_limit.h"

#include <gtest/gtest.h>

#include <string>

namespace mv {
namespace {

TEST(WrongCodeLimitTest, ManyAddressesStayBoundedAndAShutOutOneIsKept) {
    WrongCodeLimit limit;
    std::int64_t now = 0;
    for (int i = 0; i < WrongCodeLimit::MOST_WRONG; ++i) limit.count_wrong("10.0.0.1", now);
    int seconds = 0;
    ASSERT_TRUE(limit.shut_out("10.0.0.1", now, seconds));
    EXPECT_EQ(seconds, 60);

    // Far more addresses than it remembers, each with one guess, within the minute.
    for (int i = 0; i < 3 * static_cast<int>(WrongCodeLimit::MOST_ADDRESSES); ++i) {
        now += 1;
        limit.count_wrong("10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256), now);
    }
    EXPECT_LE(limit.remembered(), WrongCodeLimit::MOST_ADDRESSES);
    // The shut-out address is still out while its minute runs, whatever came in between.
    EXPECT_TRUE(limit.shut_out("10.0.0.1", 59'000, seconds));
    EXPECT_EQ(seconds, 1);
    EXPECT_FALSE(limit.shut_out("10.0.0.1", 60'000, seconds));

    // Nine wrong codes and a tenth after the minute of the first do not shut out.
    WrongCodeLimit spread;
    for (int i = 0; i < 9; ++i) spread.count_wrong("10.0.0.2", i * 1000);
    spread.count_wrong("10.0.0.2", 60'000);
    EXPECT_FALSE(spread.shut_out("10.0.0.2", 60'000, seconds));
    spread.count_wrong("10.0.0.2", 60'500);
    EXPECT_TRUE(spread.shut_out("10.0.0.2", 60'500, seconds));
}

}  // namespace
}  // namespace mv
