// ncurses' start, for comparison with the program's: started in a terminal, it draws the
// program's main menu as its first frame and ends at the first key. bench/figures.py times it
// beside the program and less. Not a test, and no part of the program; built only where ncurses
// is installed.
//
//   ncurses_start FILE    FILE: the main menu as render_bench --main-menu writes it
//
// The screen is read before ncurses starts; what is timed is ncurses' own start (its libraries,
// the terminal's description, its start sequences) and the drawing of the frame, as
// bench/ncurses_bench.cpp draws every frame.
#include <clocale>
#include <cstdio>

#include "ncurses_draw.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: ncurses_start FILE\n", stderr);
        return 2;
    }
    mv::Screen screen;
    std::FILE* file = std::fopen(argv[1], "rb");
    unsigned char bytes[mv::SCREEN_ROWS * mv::SCREEN_COLS * 2 + 2];
    const bool read = file != nullptr && std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes;
    if (file != nullptr) std::fclose(file);
    if (!read) {
        std::fprintf(stderr, "ncurses_start: cannot read %s\n", argv[1]);
        return 1;
    }
    for (int row = 0; row < mv::SCREEN_ROWS; ++row) {
        for (int col = 0; col < mv::SCREEN_COLS; ++col) {
            const int at = (row * mv::SCREEN_COLS + col) * 2;
            screen.cells[row][col] = {bytes[at], bytes[at + 1]};
        }
    }
    screen.cursor_row = bytes[sizeof bytes - 2];
    screen.cursor_col = bytes[sizeof bytes - 1];

    std::setlocale(LC_ALL, "");
    initscr();
    start_color();
    raw();
    noecho();
    nonl();
    bench::set_background();
    bench::draw(screen);
    refresh();
    getch();
    endwin();
    return 0;
}
