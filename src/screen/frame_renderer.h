// The bytes that bring a terminal from the frame it shows to the next one.
//
// The renderer keeps a copy of the cells the terminal shows, the attribute the terminal has set
// and where its cursor stands, and writes only what differs: a cursor move where one is needed,
// an attribute change only when the attribute changes, the glyphs as UTF-8. It writes into a
// string, so the terminal backend sends each frame with one write() and the benchmark and the
// tests can count and read the bytes.
//
// The terminal is expected in the state the backend sets up: autowrap off, no scroll region.
#pragma once

#include <cstdint>
#include <string>

#include "screen/screen.h"

namespace mv {

// The SGR parameters of a PC attribute byte: PC colours are BGR, ANSI's RGB, so bits 0 and 2
// swap; the intensity bit selects 90-97, bit 7 is blink. 0x87 gives "5;37;40".
std::string sgr_parameters(int attr);

// The UTF-8 form of the glyph of a code page 437 code (code 0 shows as a blank).
void append_glyph(std::uint8_t code, std::string& out);

class FrameRenderer {
public:
    FrameRenderer();

    // Forgets what the terminal shows: the next render clears it and draws every cell.
    void invalidate();
    bool valid() const { return m_valid; }

    // Appends the bytes that turn the terminal's frame into screen and leave the terminal's
    // cursor at the text cursor. Appends nothing when nothing changed.
    void render(const Screen& screen, std::string& out);

    // The whole-width rows top..bottom of the screen moved up (lines > 0) or down (lines < 0):
    // scrolls the same rows of the terminal so that only the rows uncovered need writing.
    void scroll(int top, int bottom, int lines, std::string& out);

    // In place of the screen, for a window of rows x cols that is too small for it: a notice
    // to enlarge the window. The next render draws the whole screen again.
    void render_notice(int rows, int cols, std::string& out);

private:
    static constexpr int UNKNOWN = -1;

    bool changed(const Screen& screen, int row, int col) const;
    void write_cell(int row, int col, ScreenCell cell, std::string& out);
    void set_attr(int attr, std::string& out);
    void move_to(int row, int col, std::string& out);
    // Gets the cursor to (row, col) for writing a cell of attribute attr: by a cursor move, or
    // by writing again the unchanged cells before it when that is shorter.
    void reach(const Screen& screen, int row, int col, std::string& out);
    std::size_t cost_of_rewriting(const Screen& screen, int row, int from, int to, int attr) const;

    ScreenCell m_shown[SCREEN_ROWS][SCREEN_COLS];
    bool m_known[SCREEN_ROWS][SCREEN_COLS];
    bool m_valid = false;
    int m_attr = UNKNOWN;  // the attribute the terminal has set
    int m_row = UNKNOWN;   // the terminal's cursor
    int m_col = UNKNOWN;
};

}  // namespace mv
