/*
 * Rebuilds the result order inside the shared competition and hands out rows that point into its
 * participant table. The rows therefore hold only until that table is sorted again or regrown. The
 * recount comes before the sort and the grouping because category_of knows only the normalised sex
 * letter.
 */
#include "companion/standings.h"

#include "competition/competition_state.h"
#include "scoring/ordering.h"
#include "scoring/points.h"

namespace mv {

std::vector<StandingRow> all_standings() {
    for (std::int16_t& off : competition.discipline_off) off = 0;
    recount_categories();
    sort_participants();
    std::vector<StandingRow> rows;
    for (Category category = CATEGORY_MINI; category <= CATEGORY_NONE; ++category) {
        // Equal totals still get consecutive places, since the counter moves on with each row.
        int place = 0;
        for (int i = 0; i < competition.participant_count; ++i) {
            const Participant& p = participant(i);
            if (category_of(p) != category) continue;
            rows.push_back({&p, category, category == CATEGORY_NONE ? 0 : ++place});
        }
    }
    return rows;
}

std::vector<StandingRow> rows_of(const std::vector<StandingRow>& rows, Category category) {
    std::vector<StandingRow> chosen;
    for (const StandingRow& row : rows) {
        if (row.category == category) chosen.push_back(row);
    }
    return chosen;
}

ListPoints list_points(const Participant& p) {
    return {swim_points(p),      shooting_points(p), fencing_points(p),
            riding_points_of(p), run_points(p),      total_points(p)};
}

}  // namespace mv
