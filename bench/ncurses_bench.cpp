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
#include <map>
#include <string>

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "platform/code_page.h"
#include "scenario.h"

namespace {

int ansi_colour(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc >> 2) & 1); }

// The colour pair of an attribute's colours, made when first needed (xterm has 64 pairs, 0 of
// them the terminal's own colours, so not all 128 combinations can be made ahead).
short pair_of(int attr) {
    static std::map<int, short> pairs;
    const int colours = attr & 0x77;
    auto found = pairs.find(colours);
    if (found != pairs.end()) return found->second;
    const auto pair = static_cast<short>(pairs.size() + 1);
    init_pair(pair, static_cast<short>(ansi_colour(attr & 7)),
              static_cast<short>(ansi_colour((attr >> 4) & 7)));
    pairs.emplace(colours, pair);
    return pair;
}

attr_t attributes_of(int attr) {
    attr_t attributes = A_NORMAL;
    if ((attr & 0x08) != 0) attributes |= A_BOLD;
    if ((attr & 0x80) != 0) attributes |= A_BLINK;
    return attributes;
}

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

void draw(const mv::Screen& screen) {
    for (int row = 0; row < mv::SCREEN_ROWS; ++row) {
        for (int col = 0; col < mv::SCREEN_COLS; ++col) {
            const mv::ScreenCell cell = screen.cells[row][col];
            const wchar_t glyph[2] = {cell.ch == 0 ? L' ' : static_cast<wchar_t>(mv::cp437_glyphs[cell.ch]),
                                      L'\0'};
            cchar_t shown;
            setcchar(&shown, glyph, attributes_of(cell.attr), pair_of(cell.attr), nullptr);
            mvwadd_wch(stdscr, row, col, &shown);
        }
    }
    wmove(stdscr, screen.cursor_row, screen.cursor_col);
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
    wbkgdset(stdscr, static_cast<chtype>(COLOR_PAIR(pair_of(mv::attr_normal))) | ' ');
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
