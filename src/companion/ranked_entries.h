// The result lists of every category as plain values: what the team ranking and the
// certificates need of a participant, taken from the ranking of the result list in one place.
#pragma once

#include <string>
#include <vector>

#include "competition/category.h"
#include "competition/competition_state.h"
#include "competition/time_value.h"

namespace mv {

struct RankedEntry {
    Category category = CATEGORY_NONE;
    int place = 0;                       // in the result list of the category, 1, 2, 3 ...
    std::string name, first_name, club;  // UTF-8, blanks at both ends dropped
    int birth_year = 0;                  // as typed
    // Results: times as a certificate shows them ("2:20,40"), empty where none was entered.
    std::string swim_time, ride_time, run_time;
    int shooting_rings = 0, fencing_wins = 0;
    // Points, every discipline counting.
    int swimming = 0, shooting = 0, fencing = 0, riding = 0, running = 0, total = 0;
};

// Every participant with a category, category by category from Mini to Senioren männl., each in
// the order and with the places and totals of the result list. Sorts the participant table of c
// as the result list does.
std::vector<RankedEntry> ranked_entries(Competition& c);

// A time as a certificate shows it: the result list's form without a leading zero ("2:20,40",
// "0:59,10"), empty for no time.
std::string certificate_time(Hundredths time);

}  // namespace mv
