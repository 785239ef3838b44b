#include "screen/frame_renderer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

#include "screen/code_page.h"

namespace mv {
namespace {

// The attribute state right after "ESC[0m": the terminal's default colours, no blink.
constexpr int DEFAULT_ATTR = -2;

// Rewriting more unchanged cells than this never beats a cursor move (at most 8 bytes).
constexpr int LONGEST_REWRITE = 10;

constexpr std::string_view NOTICE_TEXT =
    "Das Fenster ist zu klein: bitte auf mindestens 80 x 25 Zeichen vergrößern.";
constexpr std::string_view NOTICE_WAY_OUT =
    "Strg-C schreibt die Daten in eine Rettungsdatei (rettung.dat) und beendet das Programm.";

int ansi_colour(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc >> 2) & 1); }
int foreground_code(int attr) { return ((attr & 8) != 0 ? 90 : 30) + ansi_colour(attr & 7); }
int background_code(int attr) { return 40 + ansi_colour((attr >> 4) & 7); }
bool blinks(int attr) { return (attr & 0x80) != 0; }

void add_parameter(int value, bool& first, std::string& out) {
    if (!first) out += ';';
    out += std::to_string(value);
    first = false;
}

// The SGR sequence from attribute state from to attribute to; empty when they are the same.
void append_attr_change(int from, int to, std::string& out) {
    if (from == to) return;
    out += "\x1b[";
    bool first = true;
    if (from < 0) {
        // Unknown state: reset first. After a reset only what differs from the defaults follows.
        if (from != DEFAULT_ATTR) add_parameter(0, first, out);
        if (blinks(to)) add_parameter(5, first, out);
        add_parameter(foreground_code(to), first, out);
        add_parameter(background_code(to), first, out);
    } else {
        if (blinks(from) != blinks(to)) add_parameter(blinks(to) ? 5 : 25, first, out);
        if ((from & 0x0F) != (to & 0x0F)) add_parameter(foreground_code(to), first, out);
        if ((from & 0x70) != (to & 0x70)) add_parameter(background_code(to), first, out);
    }
    out += 'm';
}

std::size_t attr_change_length(int from, int to) {
    std::string sequence;
    append_attr_change(from, to, sequence);
    return sequence.size();
}

std::size_t glyph_length(std::uint8_t code) {
    char32_t ch = cp437_glyphs[code];
    if (ch < 0x80) return 1;
    if (ch < 0x800) return 2;
    return ch < 0x10000 ? 3 : 4;
}

// Glyphs of the control code range are symbols that some terminals draw two columns wide;
// after one of them the renderer does not trust its idea of where the cursor is.
bool may_be_wide(std::uint8_t code) { return (code > 0 && code < 32) || code == 127; }

std::string absolute_move(int row, int col) {
    if (row == 0 && col == 0) return "\x1b[H";
    if (col == 0) return "\x1b[" + std::to_string(row + 1) + "H";
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

// The shortest sequence that moves the cursor from (from_row, from_col) to (row, col); an
// unknown start allows only the absolute move.
std::string shortest_move(int from_row, int from_col, int row, int col) {
    std::string best = absolute_move(row, col);
    if (from_row != row || from_col < 0) return best;
    auto consider = [&best](std::string candidate) {
        if (candidate.size() < best.size()) best = std::move(candidate);
    };
    if (col == 0) consider("\r");
    consider("\x1b[" + std::to_string(col + 1) + "G");
    if (col > from_col) {
        int n = col - from_col;
        consider(n == 1 ? std::string("\x1b[C") : "\x1b[" + std::to_string(n) + "C");
    } else if (col < from_col) {
        int n = from_col - col;
        consider(n <= 3 ? std::string(static_cast<std::size_t>(n), '\b') : "\x1b[" + std::to_string(n) + "D");
    }
    return best;
}

std::size_t code_points(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The words of text in lines of at most width characters (a longer word stands alone).
std::vector<std::string> wrapped(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(start, end - start);
        if (!line.empty() && code_points(line) + 1 + code_points(word) > width) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
        start = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

std::string sgr_parameters(int attr) {
    std::string out;
    bool first = true;
    if (blinks(attr)) add_parameter(5, first, out);
    add_parameter(foreground_code(attr), first, out);
    add_parameter(background_code(attr), first, out);
    return out;
}

void append_glyph(std::uint8_t code, std::string& out) {
    append_utf8(code == 0 ? U' ' : cp437_glyphs[code], out);
}

FrameRenderer::FrameRenderer() { invalidate(); }

void FrameRenderer::invalidate() {
    m_valid = false;
    m_attr = UNKNOWN;
    m_row = UNKNOWN;
    m_col = UNKNOWN;
    for (auto& row : m_known) std::fill(std::begin(row), std::end(row), false);
}

bool FrameRenderer::changed(const Screen& screen, int row, int col) const {
    return !m_known[row][col] || m_shown[row][col] != screen.cells[row][col];
}

void FrameRenderer::set_attr(int attr, std::string& out) {
    append_attr_change(m_attr, attr, out);
    m_attr = attr;
}

void FrameRenderer::write_cell(int row, int col, ScreenCell cell, std::string& out) {
    set_attr(cell.attr, out);
    append_glyph(cell.ch, out);
    m_shown[row][col] = cell;
    m_known[row][col] = true;
    m_row = row;
    m_col = col + 1;
    // With autowrap off the cursor stays on the last column; a wide glyph may have moved it on.
    if (m_col >= SCREEN_COLS || may_be_wide(cell.ch)) m_row = m_col = UNKNOWN;
}

void FrameRenderer::move_to(int row, int col, std::string& out) {
    if (m_row == row && m_col == col) return;
    out += shortest_move(m_row, m_col, row, col);
    m_row = row;
    m_col = col;
}

std::size_t FrameRenderer::cost_of_rewriting(const Screen& screen, int row, int from, int to,
                                             int attr) const {
    std::size_t cost = 0;
    int state = m_attr;
    for (int col = from; col < to; ++col) {
        ScreenCell cell = screen.cells[row][col];
        if (may_be_wide(cell.ch)) return std::numeric_limits<std::size_t>::max();
        cost += attr_change_length(state, cell.attr) + glyph_length(cell.ch);
        state = cell.attr;
    }
    return cost + attr_change_length(state, attr);
}

void FrameRenderer::reach(const Screen& screen, int row, int col, std::string& out) {
    if (m_row == row && m_col == col) return;
    int attr = screen.cells[row][col].attr;
    if (m_row == row && m_col < col && col - m_col <= LONGEST_REWRITE) {
        std::size_t by_move = shortest_move(m_row, m_col, row, col).size() + attr_change_length(m_attr, attr);
        if (cost_of_rewriting(screen, row, m_col, col, attr) <= by_move) {
            // The cells in between are unchanged, so writing them again shows the same.
            for (int c = m_col; c < col; ++c) write_cell(row, c, screen.cells[row][c], out);
            return;
        }
    }
    move_to(row, col, out);
}

void FrameRenderer::render(const Screen& screen, std::string& out) {
    if (!m_valid) {
        out += "\x1b[0m\x1b[H\x1b[2J";
        m_attr = DEFAULT_ATTR;
        m_row = 0;
        m_col = 0;
        m_valid = true;
    }
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int col = 0; col < SCREEN_COLS; ++col) {
            if (!changed(screen, row, col)) continue;
            reach(screen, row, col, out);
            write_cell(row, col, screen.cells[row][col], out);
        }
    }
    move_to(std::clamp(screen.cursor_row, 0, SCREEN_ROWS - 1),
            std::clamp(screen.cursor_col, 0, SCREEN_COLS - 1), out);
}

void FrameRenderer::scroll(int top, int bottom, int lines, std::string& out) {
    top = std::clamp(top, 0, SCREEN_ROWS - 1);
    bottom = std::clamp(bottom, 0, SCREEN_ROWS - 1);
    int count = std::abs(lines);
    if (!m_valid || count == 0 || count > bottom - top) return;

    out += "\x1b[" + std::to_string(top + 1) + ";" + std::to_string(bottom + 1) + "r";
    if (lines > 0) {
        // A line feed on the bottom margin scrolls the region up.
        out += absolute_move(bottom, 0);
        out.append(static_cast<std::size_t>(count), '\n');
    } else {
        out += absolute_move(top, 0);
        for (int i = 0; i < count; ++i) out += "\x1bM";
    }
    // Resetting the region homes the cursor.
    out += "\x1b[r";
    m_row = 0;
    m_col = 0;

    auto shift = [this](int to, int from) {
        std::copy(std::begin(m_shown[from]), std::end(m_shown[from]), std::begin(m_shown[to]));
        std::copy(std::begin(m_known[from]), std::end(m_known[from]), std::begin(m_known[to]));
    };
    // The rows uncovered hold whatever the terminal filled them with.
    auto forget = [this](int row) { std::fill(std::begin(m_known[row]), std::end(m_known[row]), false); };
    if (lines > 0) {
        for (int row = top; row + count <= bottom; ++row) shift(row, row + count);
        for (int row = bottom - count + 1; row <= bottom; ++row) forget(row);
    } else {
        for (int row = bottom; row - count >= top; --row) shift(row, row - count);
        for (int row = top; row < top + count; ++row) forget(row);
    }
}

void FrameRenderer::render_notice(int rows, int cols, std::string& out) {
    invalidate();
    out += "\x1b[0m\x1b[H\x1b[2J";
    std::string size = "Jetzt sind es " + std::to_string(cols) + " x " + std::to_string(rows) + " Zeichen.";
    std::vector<std::string> lines = wrapped(NOTICE_TEXT, static_cast<std::size_t>(std::max(cols, 1)));
    lines.emplace_back();
    for (std::string& line : wrapped(size, static_cast<std::size_t>(std::max(cols, 1))))
        lines.push_back(line);
    lines.emplace_back();
    for (std::string& line : wrapped(NOTICE_WAY_OUT, static_cast<std::size_t>(std::max(cols, 1))))
        lines.push_back(line);
    int row = 0;
    for (const std::string& line : lines) {
        if (row >= rows) break;
        out += absolute_move(row++, 0);
        out += line;
    }
}

}  // namespace mv
