// The journal of this run: after every completed change of the competition (a field left, the
// results deleted, the rating basis or a list's settings changed) the competition is written as
// the journal, at most once a second, and on a disk of usual speed always within a second of
// the change. The check runs where the program waits for a key: there every change is complete,
// and comparing the competition's bytes with those handed over last tells any change from any
// screen. The key wait only hands the bytes to a writer thread, which writes and flushes them:
// however slowly the disk flushes, no key waits for the journal. Saving removes the journal;
// loading another competition leaves it as the rescue of the changes it holds. A journal that
// cannot be written costs only the journal, and the title screen says so.
#pragma once

#include <cstdint>
#include <string>

namespace mv {

// Keeps the journal from the next wait for a key on; the competition as it is then counts as
// safe (the fresh start, before anything is typed).
void start_journal();

// Stops keeping it and forgets the journal without touching its file (tests); a write under way
// ends first.
void stop_journal();

// Waits until the writer has written (or failed to write) everything handed to it (tests).
void journal_settle();

// The key wait's work: hands the competition to the writer when it changed and the last
// hand-over is a second ago, or the last write failed a second ago. The time at which it wants
// to be called again, or -1 for none.
std::int64_t keep_journal(std::int64_t now_ms);

// The competition was saved as the file name: the journal goes (unless it is that file now),
// and the file no longer counts as a rescue to be named at the next start. A write not yet
// begun is dropped and one under way is waited for, so that none follows the removal.
void journal_after_save(const char* name);

// Before a load replaces the competition: writes a change still pending and waits for the
// writer, so that the journal holds every change of the competition it keeps.
void journal_before_load();

// A data file was loaded from name: it no longer counts as a rescue; a journal of the previous
// competition stays with its record as the rescue of its changes, and a new one begins. A
// recorded journal that is loaded becomes this run's journal again and goes on. kept_for is the
// data file the loaded file was kept for (a journal's or a rescue file's), null for name itself:
// the journal from now on is named after it and names it.
void journal_after_load(const char* name, const char* kept_for = nullptr);

// The end of the run: writes what is still pending, waits for the writer and ends it. The line
// for standard error when a journal stays behind with changes that were not saved, "" when
// there is none.
std::string finish_journal();

// After the program ended from outside with its rescue file written: the journal holds nothing
// the rescue file lacks, and goes, once the writer is done with it.
void drop_journal();

// The full path of this run's journal, "" while there is none.
std::string journal_path();

// The data file the competition was last loaded from or saved as, as the journal names it ("" for
// none).
std::string journal_kept_for();

// One line for the title screen when the last write of the journal failed or its path could not
// be recorded for the next start ("" when all went well), in code page 437.
std::string journal_problem();

}  // namespace mv
