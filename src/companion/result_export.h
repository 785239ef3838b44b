// The results for a spreadsheet: one row per participant in the order of the result lists,
// UTF-8 with a byte order mark, ';' between the fields and CRLF at the ends of lines, so that
// German Excel and LibreOffice open it by a double click with umlauts and columns right.
#pragma once

#include <string>
#include <vector>

#include "scoring/ranking.h"

namespace mv {

// The whole file: the header row, then every row of rows.
std::string results_csv(const Ranking& ranking);

}  // namespace mv
