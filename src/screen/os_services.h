// The operating system as the program needs it: current drive and directory, change of
// directory, selection of a drive, and running a command.
//
// Directories are shown and edited in the program's own form: a drive letter, a colon and a
// backslash, then the path with backslashes. The file system root stands for drive C:, so
// C:\home\anna\wettkampf is /home/anna/wettkampf. No other drive exists.
#pragma once

#include <string>
#include <vector>

namespace mv {

// The current drive and directory into buf (len bytes); 0, or -1 when it cannot be read or
// does not fit (buf is then empty).
int get_cwd(char* buf, int len);

// Makes path (drive form, or a path relative to the current directory) the current
// directory; 0 or -1.
int change_dir(const char* path);

// Selects drive 1 (A), 2 (B), ...; only drive 3 (C) exists. 0 or -1.
int select_drive(int drive);

// The drive form of a file system path, and the file system path of a drive form; false when
// the text does not convert (too long, not on drive C).
bool drive_form_of(const std::string& path, std::string& drive_form);
bool path_of_drive_form(const std::string& drive_form, std::string& path);

// Runs a command in the user's terminal and waits for it: the terminal goes back to its normal
// mode for the child and is taken back with a full redraw. The argument vector is passed as it
// is, never through a shell line. Returns the child's exit status, or -1 when it could not run.
int run_command(const std::vector<std::string>& argv);

// Runs a command without the terminal (input from /dev/null, output collected into output).
int run_command_quietly(const std::vector<std::string>& argv, std::string& output);

}  // namespace mv
