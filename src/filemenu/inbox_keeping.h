// The stations' inbox of the loaded data file ("wett.ein" beside "wett.dat"), taken in by the
// desk: every entry when the file is loaded, and the new ones while the program waits for a
// key. That look is cheap, as everything in the wait for a key must be: twice a second a stat
// of the inbox, and a read of the bytes behind the last one taken, if any. Entries go into the
// competition in memory (the journal and the next save carry them) or are kept as conflicts;
// the table on the screen shows a changed value at once.
//
// The desk's bookkeeping goes beside the data file: "wett.eok" with every save (what the saved
// file has taken in), "wett.ewi" whenever it changes (what the companion command lists). Without
// an inbox nothing is written and nothing changes.
#pragma once

#include <cstdint>
#include <string>

namespace mv {

// A data file was loaded from name: its inbox is taken in, from its start or from where the
// saved file's bookkeeping says, and is watched from now on.
void inbox_after_load(const char* name);

// The competition was saved as name: the bookkeeping of what it has taken in goes beside it,
// and the inbox of that name is the one watched from now on.
void inbox_after_save(const char* name);

// The key wait's work: takes in what the stations sent since the last look. The time at which
// it wants to look again, or -1 while no inbox is watched.
std::int64_t keep_inbox(std::int64_t now_ms);

// Called after a take-in that the title screen would tell (nullptr: none); the title screen
// sets it while it is shown.
using InboxNewsShower = void (*)();
void set_inbox_news_shower(InboxNewsShower shower);

// The title screen's line about the inbox, in code page 437: how many entries were taken in
// and how many conflicts wait; "" while nothing came from the stations.
std::string inbox_notice();

// Stops watching and forgets the bookkeeping in memory (tests, a fresh start).
void stop_inbox();

}  // namespace mv
