// The result lists of all categories at once, as the result list of the program ranks them
// with every discipline counting: recounted, sorted, and placed 1, 2, 3 ... per category.
#pragma once

#include <vector>

#include "competition/category.h"
#include "competition/participant.h"

namespace mv {

struct StandingRow {
    const Participant* participant = nullptr;
    Category category = CATEGORY_NONE;
    int place = 0;  // 0 for a participant without a category
};

// Every participant, category by category from Mini to Senioren männl., each in the order of
// the result list; then those without a category. Recounts and sorts the table of the global
// competition (as the result list does); every discipline counts.
std::vector<StandingRow> all_standings();

// The rows of one category out of all_standings.
std::vector<StandingRow> rows_of(const std::vector<StandingRow>& rows, Category category);

// The points of one participant in the result list's column order: swimming, shooting,
// fencing, riding, running.
struct ListPoints {
    int swimming, shooting, fencing, riding, running, total;
};
ListPoints list_points(const Participant& participant);

}  // namespace mv
