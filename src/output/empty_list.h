// The notice of a list that would have nobody on it.
#pragma once

namespace mv {

// The start lists' and the riding list's notice, and the result list's and fencing list's,
// which stand one row higher.
inline constexpr const char* NOBODY_NOTICE_LOW = "\n\n\n Da gibt's soviel Teilnehmer \n";
inline constexpr const char* NOBODY_NOTICE = "\n\n Da gibt's soviel Teilnehmer \n";

// Shows the notice at the cursor and waits for a key; -1, the result of the list that is not
// written.
int report_nobody(const char* notice);

}  // namespace mv
