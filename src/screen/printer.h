// Printing a finished list through the system's print command.
#pragma once

#include <string>
#include <vector>

namespace mv {

// The print command for the spool file name: lp with the name as the job's title. The text
// itself goes to lp's standard input, so the name never passes through a shell.
std::vector<std::string> print_command(const char* name);

// "Der Druckvorgang beginnt : <command>", the spool file converted to UTF-8 (form feeds kept)
// handed to the print command, a German line when the command cannot be started, fails or
// reports an error (with its own message), then "Fertig mit Drucken" and a key. The spool
// file stays as it is. 0 when the command took the list, -1 otherwise.
int print_spool_file(const char* name);

}  // namespace mv
