// The program frame: start, the main menu loop, the end and the deletion of all results.
#pragma once

#include <string>

namespace mv {

// The whole run after the terminal is set up: remembers the start directory, sets the
// defaults and runs the main menu until the user ends the program through confirm_end.
void run_program();

// The main menu loop; returns when the user has confirmed the end.
void main_menu();

// "BEENDEN des Programms": true when the user pressed E (the start directory is current
// again), false when the main menu goes on.
bool confirm_end();

void delete_results();

// Keeps the competition when the program is ended from outside: writes the rescue file when
// something typed is not saved yet, and says where (a line for the shell, "" when nothing was
// needed).
std::string rescue_competition();

// The file rescue_competition would write now, as the notice of a window too small names it: its
// name in the current directory, else its full path; "" when nothing needs rescuing.
std::string rescue_file_to_write();

}  // namespace mv
