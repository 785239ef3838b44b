// The output channel: every list is written through it into the spool file, a code page 437
// text file in the working directory. It counts lines and columns, breaks pages with a form
// feed, and starts every page with the program's title line and the current page header.
//
// On disk every "\n" is a carriage return and a line feed, a page break CR LF FF CR LF.
#pragma once

#include <cstdint>

namespace mv {

// Lines counted on a page, and the longest line before it is broken.
inline constexpr int PAGE_LENGTH = 55;
inline constexpr int LINE_WIDTH_LIMIT = 1000;
// The most characters one formatted output may produce.
inline constexpr int FORMAT_BUFFER_SIZE = 2048;

// The first text of the file and of every later page.
inline constexpr const char* TITLE_LINE = " Programm zur Punkteberechung im modernen Malvetrin\n\n";

// Asks for the spool file name (prompt_file_name on competition.spool_file_name), creates or
// empties that file and writes the title line. 0, or -1 after Esc at the name or, with the
// message "Ausgabedatei kann nicht geöffnet werden" and a key, when the file cannot be made.
// A name that is no regular file, or a data file of the program, is refused the same way
// (a list must never replace the competition).
int open_output();

// Writes text through the line and page accounting. Returns 0.
int output_text(const char* text);

// printf-style output through output_text; the number of characters, or -1 (nothing written)
// when the text would not fit the 2048-character buffer.
int output_format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Makes text (owned by the list, kept valid while it is written) the page header and writes
// it at once: on a new page when fewer than 5 lines are left, else after a "\n".
void set_page_header(const char* text);

// Starts a new page unless n more lines fit on this one; 1 when it started one.
int keep_lines(int n);

// A form feed, then the title line and the page header.
void new_page();

// Ends the last unfinished line with a form feed and closes the file. 0 when the whole list
// reached the disk; otherwise the reason is shown with a key and the result is non-zero, so
// the list is neither shown nor printed.
int close_output();

// The line and column counts of the current page, for tests.
int output_line();
int output_column();

// The channel idle, as at program start (for tests).
void reset_output_channel();

}  // namespace mv
