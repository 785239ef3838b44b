// The bytes that bring a terminal from the frame it shows to the next one.
//
// The renderer keeps a copy of the cells the terminal shows, the attribute the terminal has set
// and where its cursor stands, and writes only what differs: a cursor move where one is needed,
// an attribute change only when the attribute changes, the glyphs as UTF-8. It writes into a
// string, so the terminal backend sends each frame with one write() and the benchmark and the
// tests can count and read the bytes.
//
// Where the terminal fills erased cells with the background of the attribute set (xterm, rxvt,
// the Linux console, tmux), runs of blanks go out as erase sequences where they are shorter: to
// the end of the row, from its start, a count of characters, the blank end of the screen, or
// the whole screen when drawing on a cleared one is shorter; the rows a scroll brings in are
// erased as well. Elsewhere (GNU screen without its bce option, a terminal not known) blanks are
// written.
//
// The terminal is expected in the state the backend sets up: autowrap off, no scroll region.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/screen.h"

namespace mv {

// The SGR parameters of a PC attribute byte: PC colours are BGR, ANSI's RGB, so bits 0 and 2
// swap; the intensity bit selects 90-97, bit 7 is blink. 0x87 gives "5;37;40".
std::string sgr_parameters(int attr);

// The UTF-8 form of the glyph of a code page 437 code (code 0 shows as a blank).
void append_glyph(std::uint8_t code, std::string& out);

// The file into which Ctrl-C on the notice of a window too small rescues the competition, as the
// notice names it (UTF-8; "" when there is nothing to rescue). The program sets it, so that the
// notice names the file that will be written; without one the notice names rettung.dat.
using RescueFileNaming = std::string (*)();
void set_rescue_file_naming(RescueFileNaming naming);

class FrameRenderer {
public:
    FrameRenderer();

    // Whether the terminal erases in the colours set (see above). Off until the backend knows.
    void set_erases_in_colour(bool erases) { m_erase = erases; }

    // Forgets what the terminal shows: the next render clears it and draws every cell.
    void invalidate();
    bool valid() const { return m_valid; }

    // Appends the bytes that turn the terminal's frame into screen and leave the terminal's
    // cursor at the text cursor. Appends nothing when nothing changed.
    void render(const Screen& screen, std::string& out);

    // The whole-width rows top..bottom of the screen moved up (lines > 0) or down (lines < 0),
    // the rows uncovered blank in attr_normal. Noted for the next render, which scrolls the
    // same rows of the terminal where that and what still differs take fewer bytes than
    // drawing the changes without it: a scroll that the frame draws over anyway costs nothing.
    // Scrolls of the same rows the same way add up, so that a frame scrolled line by line
    // sends one scroll.
    void scroll(int top, int bottom, int lines);

    // In place of the screen, for a window of rows x cols that is too small for it: a notice
    // to enlarge the window. The next render draws the whole screen again.
    void render_notice(int rows, int cols, std::string& out);

private:
    static constexpr int UNKNOWN = -1;

    // Adjacent changed cells of one row and one attribute.
    struct Run {
        int row;
        int start;
        int end;  // behind the last cell
        int attr;
    };
    // How the cursor gets to a cell: by writing again the unchanged cells before it, or by a
    // cursor move; cost counts the attribute change for the cell as well.
    struct Approach {
        bool rewrite;
        std::size_t cost;
    };

    struct Scroll {
        int top;
        int bottom;
        int lines;
    };
    // More scrolls than this before one render are not worth sending: the frame is drawn.
    static constexpr int MOST_SCROLLS = 8;

    void render_changes(const Screen& screen, std::string& out);
    void send_scroll(const Scroll& scroll, std::string& out);
    void forget_row(int row);
    void know(int row, int col, ScreenCell cell);
    bool changed(const Screen& screen, int row, int col) const;
    bool row_changed(const Screen& screen, int row) const;
    std::size_t changed_glyphs(const Screen& screen) const;
    int changed_cells(const Screen& screen) const;
    void start_frame(const Screen& screen, std::string& out);
    void clear(int attr, std::string& out);
    void draw(const Screen& screen, std::string& out);
    std::vector<std::size_t> chain_order(const Screen& screen, const std::vector<Run>& runs,
                                         const std::vector<std::size_t>& chains, std::size_t last,
                                         int cursor_row, int cursor_col, std::size_t& cost) const;
    void draw_run(const Screen& screen, const Run& run, std::string& out);
    bool erase_blanks(const Screen& screen, int row, int col, std::string& out);
    void erase_below(const Screen& screen, std::string& out);
    void erased(int row, int from, int to);
    void write_cell(int row, int col, ScreenCell cell, std::string& out);
    void set_attr(int attr, std::string& out);
    void move_to(int row, int col, std::string& out);
    // Gets the cursor to (row, col) for writing the cell there, the cheaper way.
    void reach(const Screen& screen, int row, int col, std::string& out);
    Approach approach(const Screen& screen, int from_row, int from_col, int state, int row, int col) const;
    std::size_t cost_of_rewriting(const Screen& screen, int row, int from, int to, int state, int attr) const;

    ScreenCell m_shown[SCREEN_ROWS][SCREEN_COLS];
    bool m_known[SCREEN_ROWS][SCREEN_COLS];
    int m_unknown[SCREEN_ROWS];  // the cells of each row not known
    bool m_valid = false;
    bool m_erase = false;
    int m_attr = UNKNOWN;  // the attribute the terminal has set
    int m_row = UNKNOWN;   // the terminal's cursor
    int m_col = UNKNOWN;
    // Noted since the last render; -1 when there were too many.
    Scroll m_scrolls[MOST_SCROLLS] = {};
    int m_scroll_count = 0;
};

}  // namespace mv
