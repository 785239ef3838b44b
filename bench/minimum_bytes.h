// The least bytes a terminal update needs, as the benchmarks count it.
//
// For every run of adjacent changed cells on a row, the UTF-8 bytes of its glyphs plus one
// absolute cursor move to its start ("ESC[row;colH", the short forms for column 1 and the home
// position); plus one such move for the cursor when the text cursor does not stand right behind
// the last run. Attribute changes (SGR) are not counted.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "screen/frame_renderer.h"
#include "screen/screen.h"

namespace bench {

inline std::size_t move_length(int row, int col) {
    if (row == 0 && col == 0) return 3;
    return (col == 0 ? 3 : 4 + std::to_string(col + 1).size()) + std::to_string(row + 1).size();
}

// everything: every cell counts as changed (the first frame, on a cleared terminal).
// bridge_gaps: unchanged cells between two runs on a row cost the lesser of their glyphs'
// bytes (writing them again) and the cursor move; the plain count always charges the move.
inline std::size_t minimum_bytes(const mv::Screen& before, const mv::Screen& after, bool everything,
                                 bool bridge_gaps = false) {
    std::size_t bytes = 0;
    int end_row = -1;
    int end_col = -1;
    for (int row = 0; row < mv::SCREEN_ROWS; ++row) {
        bool in_run = false;
        std::size_t gap = 0;  // glyph bytes of the unchanged cells since the last run on this row
        bool after_run = false;
        for (int col = 0; col < mv::SCREEN_COLS; ++col) {
            std::string glyph;
            mv::append_glyph(after.cells[row][col].ch, glyph);
            bool changed = everything || before.cells[row][col] != after.cells[row][col];
            if (!changed) {
                in_run = false;
                gap += glyph.size();
                continue;
            }
            if (!in_run) {
                const std::size_t move = move_length(row, col);
                bytes += bridge_gaps && after_run ? std::min(move, gap) : move;
            }
            in_run = true;
            after_run = true;
            gap = 0;
            bytes += glyph.size();
            end_row = row;
            end_col = col + 1;
        }
    }
    if (after.cursor_row != end_row || after.cursor_col != end_col) {
        bytes += move_length(after.cursor_row, after.cursor_col);
    }
    return bytes;
}

// The frame a terminal shows after scrolling all its rows up (lines > 0) or down (lines < 0),
// the rows uncovered blank.
inline mv::Screen scrolled(const mv::Screen& frame, int lines) {
    mv::Screen moved = frame;
    for (int row = 0; row < mv::SCREEN_ROWS; ++row) {
        const int from = row + lines;
        for (int col = 0; col < mv::SCREEN_COLS; ++col) {
            moved.cells[row][col] =
                from >= 0 && from < mv::SCREEN_ROWS ? frame.cells[from][col] : mv::ScreenCell{};
        }
    }
    return moved;
}

// A whole-screen scroll by one of the terminal's own commands, "ESC[S" or "ESC[T".
inline constexpr std::size_t SCROLL_COMMAND_BYTES = 3;

}  // namespace bench
