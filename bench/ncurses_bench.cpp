// The updates of scenario.h drawn with ncurses in a pseudo terminal of 80 x 25, for comparison
// with the program's renderer: the bytes ncurses sends for each. Not a test, and no part of the
// program; built only where ncurses is installed.
//
// Every frame is put cell by cell into the standard screen (colour pairs for the attributes,
// bold for the intensity bit, blink for bit 7, grey on black as the window's background so that
// ncurses may erase it), the cursor is placed, and doupdate() sends what changed. A scroll the
// toolkit notes becomes wscrl() on the same rows, so ncurses may scroll the terminal too.
//
//   ncurses_bench [TERM]            tab-separated: the update, the bytes (TERM defaults to xterm)
//   ncurses_bench --bytes [TERM]    the bytes of every update, control bytes escaped
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ncurses_draw.h"
#include "scenario.h"

namespace {

using bench::draw;

// Everything the terminal side of the pty has to read, waiting briefly for the rest.
std::string drain(int master) {
    std::string bytes;
    char buffer[8192];
    pollfd in{master, POLLIN, 0};
    while (::poll(&in, 1, 30) > 0) {
        ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    const bool print_bytes = argc > 1 && std::string(argv[1]) == "--bytes";
    const char* term = argc > (print_bytes ? 2 : 1) ? argv[print_bytes ? 2 : 1] : "xterm";
    // The updates first: recording them runs the program's screens, which know nothing of ncurses.
    const std::vector<bench::Update> updates = bench::record_updates();

    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("pseudo terminal");
        return 1;
    }
    winsize size{};
    size.ws_row = mv::SCREEN_ROWS;
    size.ws_col = mv::SCREEN_COLS;
    ::ioctl(master, TIOCSWINSZ, &size);
    int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0) {
        std::perror("pseudo terminal");
        return 1;
    }
    std::setlocale(LC_ALL, "C.UTF-8");
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
    FILE* out = ::fdopen(slave, "w");
    FILE* in = ::fdopen(::dup(slave), "r");
    SCREEN* terminal = newterm(term, out, in);
    if (terminal == nullptr) {
        std::fprintf(stderr, "ncurses does not know the terminal %s\n", term);
        return 1;
    }
    set_term(terminal);
    start_color();
    noecho();
    nonl();
    idlok(stdscr, TRUE);
    bench::set_background();
    drain(master);

    for (const bench::Update& update : updates) {
        for (const bench::Event& event : update.events) {
            if (event.kind == bench::Event::SCROLL) {
                wsetscrreg(stdscr, event.top, event.bottom);
                scrollok(stdscr, TRUE);
                wscrl(stdscr, event.lines);
                scrollok(stdscr, FALSE);
                wsetscrreg(stdscr, 0, mv::SCREEN_ROWS - 1);
            } else {
                draw(event.screen);
                wnoutrefresh(stdscr);
                doupdate();
            }
        }
        const std::string bytes = drain(master);
        if (print_bytes) {
            bench::print_bytes(update, bytes);
        } else if (!update.name.empty()) {
            std::printf("%s\t%zu\n", update.name.c_str(), bytes.size());
        }
    }
    endwin();
    delscreen(terminal);
    drain(master);
    return 0;
}
