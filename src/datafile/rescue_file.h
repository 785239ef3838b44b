// The rescue file: what was typed, kept when the program is ended from outside (the terminal
// closed, a termination signal) before the user could save it.
#pragma once

#include <string>

namespace mv {

// The longest rescue file name: "rettung" and up to two digits, ".dat".
inline constexpr int RESCUE_NAME_SIZE = 16;

// True when the competition holds something that is not already in its data file: a title or
// participants, and not exactly the bytes of the file last loaded or saved.
bool needs_rescue();

// Writes the competition in the data file format to the first free name of rettung.dat,
// rettung1.dat ... rettung99.dat in the current directory, never replacing a file, and fills
// name with it. Shows nothing and allocates little, so it can run while the terminal is gone.
// 0, or -1 when no file could be written.
int write_rescue_file(char (&name)[RESCUE_NAME_SIZE]);

// The rescue file with the highest number in the current directory, or "" when there is none.
std::string find_rescue_file();

}  // namespace mv
