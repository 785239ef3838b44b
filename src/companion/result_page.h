// The results for the web: every category's result list on one page (see html_page.h).
#pragma once

#include <string>
#include <vector>

#include "companion/html_page.h"
#include "companion/release_state.h"
#include "companion/team_lists.h"
#include "scoring/ranking.h"

namespace mv {

// The columns of a result list on a page: place, name, club, the points of each discipline and
// the total; and the cells of one participant's row, escaped.
const std::vector<HtmlColumn>& result_columns();
std::vector<std::string> result_cells(const RankedParticipant& row);

// The page: per category with participants its state line (out of states, where it has one),
// then its place, name, club, the points of each discipline and the total. Participants without
// a category are in no list. A category's team ranking out of teams, where teams has one,
// follows its list.
std::string results_html(const Competition& c, const Ranking& ranking,
                         const std::vector<CategoryTeams>& teams = {},
                         const std::vector<CategoryState>& states = {});

}  // namespace mv
