// The results for the web: every category's result list on one page (see html_page.h).
#pragma once

#include <string>
#include <vector>

#include "scoring/ranking.h"

namespace mv {

// The page: per category with participants its place, name, club, the points of each
// discipline and the total. Participants without a category are in no list.
std::string results_html(const Ranking& ranking);

}  // namespace mv
