// The desk's bookkeeping of the stations' inbox: up to where it has taken the inbox in, how many
// entries it took, and the entries still open (conflicts, and entries without their
// participant). Two files beside the data file keep it, in one text form:
//   wett.eok  what the saved data file has taken in: written with every save, so that a load
//             takes in exactly the entries the saved file lacks, and an entry the desk took and
//             changed on purpose afterwards is not raised again;
//   wett.ewi  the bookkeeping of the running desk, written whenever it changes (without a flush
//             to disk: it only tells the companion command what waits, and a load rewrites it).
// Shows nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/inbox.h"
#include "datafile/inbox_intake.h"

namespace mv {

struct InboxBook {
    // The checksum of the inbox's first line, so that another inbox under the name (an event's
    // inbox removed, a new one begun) is taken in from its start; 0 before a line was read.
    std::uint32_t first_line = 0;
    std::int64_t taken = 0;  // every entry before this offset has been judged
    int taken_in = 0;        // entries applied or found equal
    std::vector<OpenEntry> open;
};

// The files beside a data file: "wett.eok" and "wett.ewi" for "wett.dat".
std::string inbox_book_path_of(const std::string& data_file_path);
std::string inbox_view_path_of(const std::string& data_file_path);

// The file's text of a book: its open entries by their offsets.
std::string book_text(const InboxBook& book);

// An open entry as the file keeps it, until the inbox's line at offset is read again.
struct KeptEntry {
    std::int64_t offset = 0;
    Intake why = Intake::conflict;
    DeskValue desk;
};

// Reads a book's text; false for a text that is not one (the book then starts anew).
bool parse_book(std::string_view text, InboxBook& book, std::vector<KeptEntry>& kept);

// Reads the book file at path: 0 read, 1 none there, -1 not readable or damaged (book is then
// empty, as for none).
int read_book(const char* path, InboxBook& book, std::vector<KeptEntry>& kept);

// The checksum of the first complete line of the inbox, 0 when it has none (or is missing).
std::uint32_t inbox_first_line(const char* inbox_path);

// What one take-in did.
struct IntakeCounts {
    int applied = 0;   // fields filled in the competition
    int taken_in = 0;  // entries applied or found equal
    int kept = 0;      // entries that became open
    int settled = 0;   // open entries settled or applied
    bool book_changed = false;
};

// Takes in a read of the inbox made from book.taken on: each entry behind book.taken is judged
// (take_in_entry), and book.taken moves to the end of the read.
IntakeCounts take_in_read(Competition& c, InboxBook& book, const InboxRead& read, const void* editing);

// Puts the kept entries, found again at their offsets in the whole inbox (read from 0), into
// book.open. When the inbox's first line is not the book's, or the inbox is shorter than what the
// book has taken, the inbox is another one: the book starts anew, for its first line.
void restore_open_entries(InboxBook& book, const std::vector<KeptEntry>& kept, std::uint32_t first_line,
                          const InboxRead& whole);

// A load's take-in from the whole inbox (read from 0): the kept entries are found again at
// their offsets and looked at anew (review_open_entries), then every entry behind book.taken is
// judged. When the inbox's first line is not the book's, the book starts anew first.
IntakeCounts take_in_whole(Competition& c, InboxBook& book, const std::vector<KeptEntry>& kept,
                           std::uint32_t first_line, const InboxRead& whole);

}  // namespace mv
