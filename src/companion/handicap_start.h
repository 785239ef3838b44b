// The handicap start of the run ("Jagdstart"): the leader after the first four disciplines
// starts first, every other participant as many seconds later as his points behind are worth
// in the run, so that the order at the finish line is the final ranking.
#pragma once

#include <string>
#include <vector>

#include "competition/category.h"
#include "competition/participant.h"

namespace mv {

struct HandicapStarter {
    const Participant* participant = nullptr;
    int points = 0;   // total before the run: every discipline but running
    int seconds = 0;  // start after the leader
};

struct HandicapStart {
    Category category = CATEGORY_NONE;
    int points_per_second = 0;              // the category's run_points_per_second
    bool possible = false;                  // false when points_per_second is 0 or less
    std::vector<HandicapStarter> starters;  // in start order
};

// Seconds after the leader: points behind / points per second, rounded to the nearest whole
// second, a half up. points_per_second must be positive.
int start_delay(int leader_points, int own_points, int points_per_second);

// "m:ss" for a start time in seconds ("0:00" for the leader, "12:05" past ten minutes).
std::string start_time_text(int seconds);

// The handicap start of every category with participants, or of the one category given
// (CATEGORY_NONE: all). Sorts the participant table of c as the result list does; equal totals start
// together, in the order the result list gives them.
std::vector<HandicapStart> handicap_starts(Competition& c, Category only);

// The three forms of the lists: a text list to print (UTF-8), a CSV file for a spreadsheet and
// a web page. Title and date come from c.
std::string handicap_text(const Competition& c, const std::vector<HandicapStart>& starts);
std::string handicap_csv(const std::vector<HandicapStart>& starts);
std::string handicap_html(const Competition& c, const std::vector<HandicapStart>& starts);

// The sentence for a category without a handicap start.
std::string no_handicap_text(const HandicapStart& start);

}  // namespace mv
