#include "scoring/ranking.h"

#include <cstddef>
#include <cstring>

#include "scoring/ordering.h"
#include "scoring/points.h"

namespace mv {
namespace {

constexpr std::size_t GROUP_OFFSET = offsetof(Participant, group);
constexpr std::size_t SEX_OFFSET = offsetof(Participant, sex);
static_assert(SEX_OFFSET + 1 == GROUP_OFFSET);

bool same_but_group(const Participant& a, const Participant& b) {
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    return std::memcmp(x, y, SEX_OFFSET) == 0 && std::memcmp(x + GROUP_OFFSET + 1, y + GROUP_OFFSET + 1,
                                                             sizeof(Participant) - GROUP_OFFSET - 1) == 0;
}

// The points of one participant as the ranking counts them with the disciplines set now.
ListPoints list_points(const Competition& c, const Participant& p) {
    return {swim_points(c, p),      shooting_points(c, p), fencing_points(c, p),
            riding_points_of(c, p), run_points(c, p),      total_points(c, p)};
}

int held(const Competition& c) { return table_count(c); }

void add_category(Competition& c, Category category, Ranking& ranking) {
    int place = 0;
    for (int i = 0; i < held(c); ++i) {
        const Participant& p = c.participants[static_cast<std::size_t>(i)];
        if (category_of(p) != category) continue;
        ranking.rows.push_back({&p, category, category == CATEGORY_NONE ? 0 : ++place, list_points(c, p)});
    }
}

}  // namespace

// The records taken out are compared without their group and sex bytes when they come back:
// the sort of the ranking moves them in between, so they are found by their contents, not by
// their place.
MiniPartLeftOut leave_out_mini_part(Competition& c, MiniPart part) {
    MiniPartLeftOut left_out;
    if (part == MiniPart::both) return left_out;
    const char taken_out = part == MiniPart::girls ? 'M' : 'W';
    for (int i = 0; i < held(c); ++i) {
        Participant& p = c.participants[static_cast<std::size_t>(i)];
        if (p.group != 'm' || p.sex != taken_out) continue;
        left_out.records.push_back(p);
        p.group = 'X';
    }
    return left_out;
}

void take_back_mini_part(Competition& c, MiniPartLeftOut& left_out) {
    std::vector<Participant>& records = left_out.records;
    for (int i = 0; i < held(c) && !records.empty(); ++i) {
        Participant& p = c.participants[static_cast<std::size_t>(i)];
        if (p.group != 'X') continue;
        for (auto it = records.begin(); it != records.end(); ++it) {
            if (!same_but_group(p, *it)) continue;
            p.group = 'm';
            records.erase(it);
            break;
        }
    }
    records.clear();
}

Ranking rank_participants(Competition& c, const RankingOptions& options) {
    for (int d = 0; d < DISCIPLINE_COUNT; ++d) {
        c.discipline_off[d] = options.counts[static_cast<std::size_t>(d)] ? 0 : 1;
    }
    MiniPartLeftOut left_out = leave_out_mini_part(c, options.mini_part);
    // Those left out belong to no category now, so the counts and the points leave them out.
    recount_categories(c);
    sort_participants(c);
    Ranking ranking;
    if (options.category == ALL_CATEGORIES) {
        for (Category category = CATEGORY_MINI; category <= CATEGORY_NONE; ++category) {
            add_category(c, category, ranking);
        }
    } else {
        add_category(c, options.category, ranking);
    }
    std::memcpy(ranking.category_counts, c.category_counts, sizeof ranking.category_counts);
    if (options.mini_part != MiniPart::both) {
        take_back_mini_part(c, left_out);
        recount_categories(c);
    }
    return ranking;
}

std::vector<RankedParticipant> rows_of(const Ranking& ranking, Category category) {
    std::vector<RankedParticipant> chosen;
    for (const RankedParticipant& row : ranking.rows) {
        if (row.category == category) chosen.push_back(row);
    }
    return chosen;
}

}  // namespace mv
