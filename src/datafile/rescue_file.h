// The rescue file: what was typed, kept when the program is ended from outside (the terminal
// closed, a termination signal) before the user could save it.
#pragma once

#include <string>

namespace mv {

// True when the competition holds something that is not already in its data file: a title or
// participants, and not exactly the bytes of the file last loaded or saved.
bool needs_rescue();

// Writes the competition in the data file format, with the trailer of a journal naming kept_for
// (the data file it was loaded from or saved as, "" for none), to the first free name of rettung.dat,
// rettung1.dat ... rettung99.dat in the current directory, never replacing a file; where the
// current directory takes none (removed, write-protected, full), in the state directory
// instead. Records the file's full path in the rescue record, so that the next start names it.
// Shows nothing and allocates little, so it can run while the terminal is gone.
// 0 with path the file's full path, and directory_error 0, or errno of the current directory's
// failure when the file went to the state directory; -1 when no file could be written
// (directory_error then holds the current directory's reason).
int write_rescue_file(std::string& path, int& directory_error, const std::string& kept_for = "");

// The file write_rescue_file would write now: the first free rescue name in the current
// directory where the program may write there, else that of the state directory.
std::string next_rescue_file_name();

}  // namespace mv
