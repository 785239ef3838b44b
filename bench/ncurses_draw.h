// A screen of the program drawn into ncurses' standard screen, the way bench/ncurses_bench.cpp
// and bench/ncurses_start.cpp both draw it: colour pairs for the attributes, bold for the
// intensity bit, blink for bit 7. Only for the benchmarks built where ncurses is installed.
#pragma once

#include <map>

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "platform/code_page.h"
#include "screen/screen.h"

namespace bench {

inline int ansi_colour(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc >> 2) & 1); }

// The colour pair of an attribute's colours, made when first needed (xterm has 64 pairs, 0 of
// them the terminal's own colours, so not all 128 combinations can be made ahead).
inline short pair_of(int attr) {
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

inline attr_t attributes_of(int attr) {
    attr_t attributes = A_NORMAL;
    if ((attr & 0x08) != 0) attributes |= A_BOLD;
    if ((attr & 0x80) != 0) attributes |= A_BLINK;
    return attributes;
}

// Grey on black as the window's background, so that ncurses may erase it.
inline void set_background() {
    wbkgdset(stdscr, static_cast<chtype>(COLOR_PAIR(pair_of(mv::attr_normal))) | ' ');
}

inline void draw(const mv::Screen& screen) {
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

}  // namespace bench
