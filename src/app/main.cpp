// The program entry: Malvetrin reads no arguments and runs in the terminal it was started in.
#include <cstdio>

#include "app/main_menu.h"
#include "screen/screen.h"
#include "screen/terminal.h"

int main() {
    mv::TerminalBackend terminal;
    if (terminal.open() != 0) {
        std::fputs(
            "malvetrin: kein Terminal - das Programm braucht ein Terminal mit mindestens 80 x 25 Zeichen\n",
            stderr);
        return 1;
    }
    terminal.set_rescue_handler(mv::rescue_competition);
    mv::set_backend(&terminal);
    mv::run_program();
    terminal.shutdown();
    mv::set_backend(nullptr);
    return 0;
}
