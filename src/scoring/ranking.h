// The one ranking of the participants: every list that shows places and points (the result
// list, the companion's export, page and handicap start) takes its rows from here.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "competition/category.h"
#include "competition/competition_state.h"
#include "competition/participant.h"

namespace mv {

// Which of the Mini a list takes: girls and boys, the girls alone, or the boys alone.
enum class MiniPart { both = 0, girls = 1, boys = 2 };

// Every category at once, Mini to Senioren männl., then those without a category.
inline constexpr Category ALL_CATEGORIES = -1;

// What a list ranks: its category (or ALL_CATEGORIES), the part of the Mini it takes, and the
// disciplines that count (indexed by Discipline).
struct RankingOptions {
    Category category = ALL_CATEGORIES;
    MiniPart mini_part = MiniPart::both;
    std::array<bool, DISCIPLINE_COUNT> counts{true, true, true, true, true};
};

// The points of one participant in the result list's column order; a discipline that does not
// count scores as its points function says with it switched off.
struct ListPoints {
    int swimming, shooting, fencing, riding, running, total;
};

struct RankedParticipant {
    const Participant* participant = nullptr;
    Category category = CATEGORY_NONE;
    int place = 0;  // 1, 2, 3 ... within the category; 0 for a participant without one
    ListPoints points{};
};

struct Ranking {
    // Category by category, each in the order of the result list: higher total first, then
    // the better best running time, then the first letter of the surname.
    std::vector<RankedParticipant> rows;
    // The participants of each category as the list counts them (a Mini part left out).
    std::int16_t category_counts[CATEGORY_COUNT]{};
};

// Ranks c as options say; the points and the sort read c alone. The options' disciplines become
// c.discipline_off (the run's list settings, which the next list's chooser starts from); the
// table is recounted and left sorted in the ranking's order, as the result list has always left
// it, and a Mini part left out is back in its categories afterwards. The rows point into c's
// table and stay valid until the table changes.
Ranking rank_participants(Competition& c, const RankingOptions& options);

// The rows of one category out of a ranking.
std::vector<RankedParticipant> rows_of(const Ranking& ranking, Category category);

// The Mini taken out for the length of one list: the records as they were taken out.
struct MiniPartLeftOut {
    std::vector<Participant> records;
};

// Takes the Mini boys (girls) or the Mini girls (boys) out of every category of c for the length
// of one list, by the group letter "X"; a Mini without a recorded sex stays in both. both changes
// nothing. Only the participants taken out here come back with take_back_mini_part, which
// empties left_out: one whose group letter was "X" before stays as it was.
MiniPartLeftOut leave_out_mini_part(Competition& c, MiniPart part);
void take_back_mini_part(Competition& c, MiniPartLeftOut& left_out);

}  // namespace mv
