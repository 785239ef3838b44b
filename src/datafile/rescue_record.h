// The record of rescued data in the user's state directory: the full path of every rescue file
// and journal the program wrote, so that the next start names them wherever it is started, until
// each has been loaded, saved over, or is gone.
//
// The state directory is $XDG_STATE_HOME/malvetrin, by default ~/.local/state/malvetrin; the
// record is its file "gerettet", one path a line, replaced safely on every change. A state
// directory that cannot be read or written costs nothing but the hint at the next start: every
// operation here reports its failure and changes nothing else. Shows nothing.
#pragma once

#include <string>
#include <vector>

namespace mv {

// The program's state directory, or "" when neither XDG_STATE_HOME nor HOME gives an absolute
// path.
std::string state_directory();

// Makes the state directory (and its parents) when it is not there, readable by the owner only,
// each level made flushed into its parent, so that a power cut keeps the records. 0, or -1 with
// errno set.
int make_state_directory();

// The paths of a record's text, and the text of paths: one absolute path a line, without
// empty lines, relative paths or a path twice.
std::vector<std::string> parse_rescue_record(const std::string& text);
std::string format_rescue_record(const std::vector<std::string>& paths);

// Adds an absolute path to the record (nothing when it is there already; added tells which,
// where given). 0, or -1 with errno set when the path cannot be recorded (relative, a line
// feed in it) or the record cannot be written.
int record_rescue(const std::string& path, bool* added = nullptr);

// Takes a path out of the record; 0 (also when it was not in it), or -1.
int forget_rescue(const std::string& path);

// The recorded paths that still name a regular file, oldest first. Only reads the record: a
// journal is recorded before its file is made, and its record must not go meanwhile.
std::vector<std::string> recorded_rescues();

// Drops the records of files that are gone from the record, but not one whose file is being
// written (a program holds its temporary file): the tidying at the start. 0, or -1.
int drop_gone_rescues();

// The absolute path of a name relative to the current directory (an absolute name as it is),
// "" when the current directory cannot be told.
std::string absolute_path_of(const char* name);

}  // namespace mv
