// The terminal's own description in the compiled terminfo database, read without a terminal
// library: only what the program needs of it, the sequence that gives the cursor the shape the
// terminal has of its own (the extended capability Se, which xterm, tmux and their relatives
// define).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mv {

// The value of an extended (user-defined) string capability such as Se from the bytes of a
// compiled terminfo entry, in either of its formats (16-bit or 32-bit numbers). False when the
// entry lacks it, has it cancelled, or the bytes are no whole entry.
bool terminfo_extended_string(std::string_view entry, std::string_view name, std::string& value);

// The files that may hold the compiled entry of the terminal term, in the order in which the
// terminal libraries search them: $TERMINFO, ~/.terminfo, $TERMINFO_DIRS (an empty part meaning
// the system's directories), then the system's directories. Unset variables are null. None for
// a name that is empty or could reach outside a directory.
std::vector<std::string> terminfo_files(const char* term, const char* terminfo, const char* home,
                                        const char* terminfo_dirs);

// The terminal's own cursor shape as a sequence to send: Se of its entry where that is a short
// sequence without parameters, found through the environment's TERM, TERMINFO, HOME and
// TERMINFO_DIRS; "" where none is known.
std::string terminfo_cursor_reset();

}  // namespace mv
