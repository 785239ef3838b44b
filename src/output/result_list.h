// The result list: the ranking of one category with the result and the points of every
// discipline and the total, three lines per participant.
#pragma once

#include "competition/category.h"
#include "scoring/ranking.h"

namespace mv {

// The output menu's " Ergebnisliste ": the category (for Mini optionally the girls or the
// boys only), the disciplines that count, then the table recounted and sorted for good and
// the list written. 0 when the list is in the spool file; -1 after a cancel, at the file name
// or for an empty category; otherwise the non-zero result of closing the spool file. Mini
// participants left out for the list are Mini again on every way out.
int result_list_action();

// Writes the list the options rank (one category), the table left sorted as the ranking leaves
// it. The same codes as result_list_action; an empty category shows a message and a key.
int write_result_list(const RankingOptions& options);
// The same for category with the disciplines counting as set now and both parts of the Mini.
int write_result_list(Category category);

}  // namespace mv
