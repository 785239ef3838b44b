// The program entry: Malvetrin reads no arguments and runs in the terminal it was started in.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main_menu.h"
#include "filemenu/journal_keeping.h"
#include "screen/frame_renderer.h"
#include "screen/screen.h"
#include "screen/terminal.h"

namespace {

// Every regular end passes here, through E and through Ctrl-C with "ja", once the terminal is
// given back: a journal with changes that were not saved stays, and the user is told where.
void finish_journal_at_exit() {
    const std::string said = mv::finish_journal();
    if (!said.empty()) std::fputs(said.c_str(), stderr);
}

}  // namespace

int main() {
    mv::TerminalBackend terminal;
    if (terminal.open() != 0) {
        std::fputs(
            "malvetrin: kein Terminal - das Programm braucht ein Terminal mit mindestens 80 x 25 Zeichen\n",
            stderr);
        return 1;
    }
    terminal.set_rescue_handler(mv::rescue_competition);
    mv::set_rescue_file_naming(mv::rescue_file_to_write);
    mv::set_backend(&terminal);
    mv::start_journal();
    std::atexit(finish_journal_at_exit);
    mv::run_program();
    terminal.shutdown();
    mv::set_backend(nullptr);
    return 0;
}
