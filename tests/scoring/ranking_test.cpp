// The one ranking: places and points for any list's options.
#include "scoring/ranking.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "competition/competition_state.h"
#include "competition/defaults.h"

namespace mv {
namespace {

// A participant whose total is the riding points typed in (no other result is entered).
Participant make(const char* name, char group, char sex, std::int16_t riding) {
    Participant p{};
    std::strcpy(p.name, name);
    p.group = group;
    p.sex = sex;
    p.riding_points = riding;
    return p;
}

class RankingTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_defaults();
        for (const Participant& p :
             {make("Mia", 'm', 'W', 900), make("Max", 'm', 'M', 1000), make("Lea", 'C', 'W', 500),
              make("Ohne", '?', 'W', 700), make("Ida", 'm', 'W', 1100), make("Ute", 'C', 'W', 800)}) {
            competition.participants.push_back(p);
        }
        competition.participant_count = static_cast<std::int16_t>(competition.participants.size());
        competition.capacity = competition.participant_count;
    }

    // "name place total" for every row.
    static std::vector<std::string> rows(const Ranking& ranking) {
        std::vector<std::string> out;
        for (const RankedParticipant& row : ranking.rows) {
            out.push_back(std::string(row.participant->name) + " " + std::to_string(row.place) + " " +
                          std::to_string(row.points.total));
        }
        return out;
    }
};

TEST_F(RankingTest, RanksEachCategoryForTheOptions) {
    struct Case {
        const char* name;
        RankingOptions options;
        std::vector<std::string> rows;
        int mini_count;
    };
    RankingOptions girls;
    girls.category = CATEGORY_MINI;
    girls.mini_part = MiniPart::girls;
    RankingOptions boys = girls;
    boys.mini_part = MiniPart::boys;
    RankingOptions no_riding;
    no_riding.category = CATEGORY_C_FEMALE;
    no_riding.counts[DISCIPLINE_RIDING] = false;
    const Case cases[] = {
        {"all categories from Mini on, places per category, the one without a category last without a place",
         RankingOptions{},
         {"Ida 1 1100", "Max 2 1000", "Mia 3 900", "Ute 1 800", "Lea 2 500", "Ohne 0 700"},
         3},
        {"Mini girls only", girls, {"Ida 1 1100", "Mia 2 900"}, 2},
        {"Mini boys only", boys, {"Max 1 1000"}, 1},
        {"riding does not count: equal totals, the first letter decides",
         no_riding,
         {"Lea 1 0", "Ute 2 0"},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ranking ranking = rank_participants(competition, c.options);
        EXPECT_EQ(rows(ranking), c.rows);
        EXPECT_EQ(ranking.category_counts[CATEGORY_MINI], c.mini_count);
        // The Mini left out are Mini again, and the counts are the whole table's.
        for (const Participant& p : competition.participants) EXPECT_NE(p.group, 'X');
        EXPECT_EQ(competition.category_counts[CATEGORY_MINI], 3);
        EXPECT_EQ(competition.discipline_off[DISCIPLINE_RIDING], c.options.counts[DISCIPLINE_RIDING] ? 0 : 1);
    }
}

// The table stays sorted as the result list has always left it, so that a save afterwards
// holds the same bytes as before the ranking existed.
TEST_F(RankingTest, LeavesTheTableSortedInTheRankingsOrder) {
    const Ranking ranking = rank_participants(competition, RankingOptions{});
    std::vector<std::string> table;
    for (const Participant& p : competition.participants) table.emplace_back(p.name);
    EXPECT_EQ(table, (std::vector<std::string>{"Ohne", "Ute", "Lea", "Ida", "Max", "Mia"}));
    const std::vector<RankedParticipant> c_female = rows_of(ranking, CATEGORY_C_FEMALE);
    ASSERT_EQ(c_female.size(), 2u);
    EXPECT_EQ(c_female[0].participant, &competition.participants[1]);
}

// The companion ranks a competition of its own beside another (a release against the data file):
// the points, the fencing counts and the sort read the competition given, never the program's.
TEST_F(RankingTest, RanksTheCompetitionItIsGivenAndNoOther) {
    Competition other;
    set_defaults(other);
    Participant fencer = make("Zoe", 'C', 'W', 0);
    fencer.fencing_wins = 2;
    other.participants = {make("Ann", 'C', 'W', 100), fencer, make("Bea", 'm', 'W', 300)};
    other.participant_count = 3;
    other.capacity = 3;
    other.rating_basis.shooting_points_per_ring[CATEGORY_C_FEMALE] = 0;
    competition.rating_basis.bouts_per_pairing[CATEGORY_C_FEMALE] = 9;  // would change the fencing
    const Competition before = competition;

    RankingOptions options;
    options.counts[DISCIPLINE_SWIMMING] = false;
    const Ranking ranking = rank_participants(other, options);

    ASSERT_EQ(ranking.rows.size(), 3u);
    EXPECT_EQ(ranking.category_counts[CATEGORY_C_FEMALE], 2);
    // Two fencers, 2 bouts per pairing: par 1, 550 a bout; 2 wins give 1550.
    EXPECT_EQ(ranking.rows[1].participant->name, std::string("Zoe"));
    EXPECT_EQ(ranking.rows[1].points.fencing, 1550);
    EXPECT_EQ(other.discipline_off[DISCIPLINE_SWIMMING], 1);
    EXPECT_EQ(std::memcmp(competition.participants.data(), before.participants.data(),
                          before.participants.size() * sizeof(Participant)),
              0);
    EXPECT_EQ(competition.discipline_off[DISCIPLINE_SWIMMING], 0);
    EXPECT_EQ(std::memcmp(competition.category_counts, before.category_counts, sizeof before.category_counts),
              0);
}

}  // namespace
}  // namespace mv
