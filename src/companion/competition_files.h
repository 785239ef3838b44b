// The files the companion command reads and writes, named by paths from the command line.
//
// The program's own file code works in the current directory, with plain names; the companion
// takes paths. A path is split into its directory and its name, and the file is written from
// within that directory, so that the temporary file, the backup and the rename stay beside the
// target whatever the path looks like.
#pragma once

#include <string>
#include <vector>

#include "competition/competition_state.h"

namespace mv {

// Loads the data file at path into c, after a fresh start's state (the built-in rating basis,
// so that files without fencing arrays score as in the program). 0, or -1 with a message in
// German (the file's path in front) in error.
[[nodiscard]] int load_competition(const std::string& path, Competition& c, std::string& error);

// Makes c a fresh competition as the program starts with: built-in rating basis, today's date.
void start_new_competition(Competition& c);

// Writes c as the data file at path: a temporary file beside it, flushed
// to disk, then renamed; an existing file becomes its backup by the program's rule. 0, or -1
// with a message in error (the old file then keeps its name and content).
[[nodiscard]] int save_competition(const Competition& c, const std::string& path, std::string& error);

// Writes bytes as the file at path the same safe way, without a backup. 0 or -1 and error.
[[nodiscard]] int write_output_file(const std::string& path, const std::string& bytes, std::string& error);

// Writes bytes as the file at path the same safe way, readable and writable by the owner alone
// (mode 0600), for secrets such as the stations' codes. 0 or -1 and error.
[[nodiscard]] int write_private_file(const std::string& path, const std::string& bytes, std::string& error);

// Reads a whole file of at most limit bytes. 0 or -1 and error.
[[nodiscard]] int read_input_file(const std::string& path, std::size_t limit, std::string& bytes,
                                  std::string& error);

// True when both paths name one existing file.
bool same_file(const std::string& a, const std::string& b);

// True when a file (of any kind) stands at path.
bool file_exists(const std::string& path);

// The reason of an errno value in German, for a message.
std::string error_text(int error);

}  // namespace mv
