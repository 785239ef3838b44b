// The journal of this run: after every completed change of the competition (a field left, the
// results deleted, the rating basis or a list's settings changed) the competition is written as
// the journal, at most once a second so that typing never waits for the disk, and always within
// a second of the change. The check runs where the program waits for a key: there every change
// is complete, and comparing the competition's bytes with those written last tells any change
// from any screen. Saving removes the journal; loading another competition leaves it as the
// rescue of the changes it holds. A journal that cannot be written costs only the journal.
#pragma once

#include <cstdint>
#include <string>

namespace mv {

// Keeps the journal from the next wait for a key on; the competition as it is then counts as
// safe (the fresh start, before anything is typed).
void start_journal();

// Stops keeping it and forgets the journal without touching its file (tests).
void stop_journal();

// The key wait's work: writes the journal when the competition changed and the last write is a
// second ago. The time at which it wants to be called again, or -1 for none.
std::int64_t keep_journal(std::int64_t now_ms);

// The competition was saved as the file name: the journal goes (unless it is that file now),
// and the file no longer counts as a rescue to be named at the next start.
void journal_after_save(const char* name);

// Before a load replaces the competition: writes a change still pending, so that the journal
// holds every change of the competition it keeps.
void journal_before_load();

// A data file was loaded from name: it no longer counts as a rescue; a journal of the previous
// competition stays with its record as the rescue of its changes, and a new one begins. A
// recorded journal that is loaded becomes this run's journal again and goes on. kept_for is the
// data file the loaded file was kept for (a journal's or a rescue file's), null for name itself:
// the journal from now on is named after it and names it.
void journal_after_load(const char* name, const char* kept_for = nullptr);

// The end of the run: writes what is still pending. The line for standard error when a journal
// stays behind with changes that were not saved, "" when there is none.
std::string finish_journal();

// After the program ended from outside with its rescue file written: the journal holds nothing
// the rescue file lacks, and goes.
void drop_journal();

// The full path of this run's journal, "" while there is none.
std::string journal_path();

// The data file the competition was last loaded from or saved as, as the journal names it ("" for
// none).
std::string journal_kept_for();

// One line for the title screen when the last write of the journal failed ("" when it did not),
// in code page 437.
std::string journal_problem();

}  // namespace mv
