/*
 * Ranks participants by comparing two records on successively weaker keys and sorting the filled
 * front of the table with that comparison. Totals are worked out afresh for each comparison that
 * reaches them, so the rating basis, category counts and switched-off disciplines in c must be up
 * to date before sorting.
 */
#include "scoring/ordering.h"

#include <algorithm>
#include <cstdint>

#include "competition/category.h"
#include "competition/competition_state.h"
#include "scoring/points.h"

namespace mv {

int compare_participants(const Competition& c, const Participant& a, const Participant& b) {
    const Category category_a = category_of(a);
    const Category category_b = category_of(b);
    if (category_a != category_b) return category_b - category_a;

    // Both totals are 16-bit results widened to int, so their difference cannot overflow.
    const int total_a = total_points(c, a);
    const int total_b = total_points(c, b);
    if (total_a != total_b) return total_b - total_a;

    // Full signed 32-bit values, compared rather than subtracted so that nothing overflows.
    const std::int32_t best_a = a.best_run_time;
    const std::int32_t best_b = b.best_run_time;
    if (best_a != best_b) return best_a < best_b ? -1 : 1;

    // Read as unsigned so that letters with codes above 127 sort after the ASCII ones instead of
    // turning negative.
    const int initial_a = static_cast<unsigned char>(a.name[0]);
    const int initial_b = static_cast<unsigned char>(b.name[0]);
    return initial_a - initial_b;
}

void sort_participants(Competition& c) {
    const int count = table_count(c);
    if (count < 2) return;
    auto first = c.participants.begin();
    // The comparison reads c while its records are being moved; this works because scoring takes
    // nothing from the participant table itself.
    std::sort(first, first + count,
              [&c](const Participant& a, const Participant& b) { return compare_participants(c, a, b) < 0; });
}

}  // namespace mv
