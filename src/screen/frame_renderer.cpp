#include "screen/frame_renderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/code_page.h"

namespace mv {
namespace {

// The attribute state right after "ESC[0m": the terminal's default colours, no blink.
constexpr int DEFAULT_ATTR = -2;

constexpr int UNKNOWN_COL = -1;

// Rewriting more unchanged cells than this never beats a cursor move (at most 8 bytes).
constexpr int LONGEST_REWRITE = 10;

// Runs of changed cells on a row with no more unchanged cells between than this go out as one
// chain.
constexpr int LONGEST_GAP_IN_CHAIN = 2;

// Beyond this many chains of changed cells they are drawn in screen order: choosing the order
// costs time in the square of their number.
constexpr std::size_t MAX_ORDERED_CHAINS = 64;

// From this many changed cells on, drawing on a cleared screen may be the shorter way.
constexpr int CLEARING_MAY_PAY = 240;

constexpr std::string_view ERASE_LINE = "\x1b[K";
constexpr std::string_view ERASE_LINE_START = "\x1b[1K";  // up to the cursor, the cursor's cell too
constexpr std::string_view ERASE_BELOW = "\x1b[J";        // from the cursor to the end of the screen

constexpr std::string_view NOTICE_TEXT =
    "Das Fenster ist zu klein: bitte auf mindestens 80 x 25 Zeichen vergrößern.";
RescueFileNaming rescue_file_naming = nullptr;

std::string notice_way_out() {
    const std::string name = rescue_file_naming != nullptr ? rescue_file_naming() : "rettung.dat";
    if (name.empty()) return "Strg-C beendet das Programm.";
    return "Strg-C schreibt die Daten in eine Rettungsdatei (" + name + ") und beendet das Programm.";
}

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

std::size_t digits(int n) { return n < 10 ? 1 : n < 100 ? 2 : 3; }

// "ESC[nX"; a count of 1 is the default and goes without its number.
std::string erase_characters(int count) {
    return count == 1 ? "\x1b[X" : "\x1b[" + std::to_string(count) + "X";
}
std::size_t erase_characters_length(int count) { return count == 1 ? 3 : 3 + digits(count); }

// The ways of moving the cursor, the shortest of which serves.
// Line feeds take the cursor down as far as this, where that is shorter: no scroll region is
// set outside a scroll, so they never scroll, and they keep the column.
constexpr int MOST_LINE_FEEDS = 4;

// The ways of moving the cursor, the shortest of which serves: an absolute move, or line feeds
// down followed by a move along the row.
enum class MoveKind { NONE, ABSOLUTE, RETURN, COLUMN, RIGHT, LEFT, BACKSPACES };

struct Move {
    MoveKind kind;
    int down;  // line feeds first
    std::size_t length;
};

std::size_t absolute_move_length(int row, int col) {
    if (row == 0 && col == 0) return 3;
    return col == 0 ? 3 + digits(row + 1) : 4 + digits(row + 1) + digits(col + 1);
}

// Along the row from from_col (UNKNOWN_COL when not known) to col.
Move along_row(int from_col, int col) {
    if (from_col == col) return {MoveKind::NONE, 0, 0};
    if (col == 0) return {MoveKind::RETURN, 0, 1};
    Move best{MoveKind::COLUMN, 0, 3 + digits(col + 1)};
    if (from_col < 0) return best;
    auto consider = [&best](MoveKind kind, std::size_t length) {
        if (length < best.length) best = {kind, 0, length};
    };
    if (col > from_col) {
        int n = col - from_col;
        consider(MoveKind::RIGHT, n == 1 ? 3 : 3 + digits(n));
    } else {
        int n = from_col - col;
        consider(n <= 3 ? MoveKind::BACKSPACES : MoveKind::LEFT,
                 n <= 3 ? static_cast<std::size_t>(n) : 3 + digits(n));
    }
    return best;
}

// The shortest move from (from_row, from_col) to (row, col); an unknown row allows only the
// absolute move, an unknown column no move relative to it.
Move shortest_move(int from_row, int from_col, int row, int col) {
    if (from_row == row && from_col == col) return {MoveKind::NONE, 0, 0};
    Move best{MoveKind::ABSOLUTE, 0, absolute_move_length(row, col)};
    const int down = row - from_row;
    if (from_row < 0 || down < 0 || down > MOST_LINE_FEEDS) return best;
    Move along = along_row(from_col, col);
    along.down = down;
    along.length += static_cast<std::size_t>(down);
    return along.length < best.length ? along : best;
}

void append_move(int from_col, int row, int col, Move move, std::string& out) {
    out.append(static_cast<std::size_t>(move.down), '\n');
    switch (move.kind) {
        case MoveKind::NONE:
            break;
        case MoveKind::ABSOLUTE:
            if (row == 0 && col == 0) {
                out += "\x1b[H";
            } else if (col == 0) {
                out += "\x1b[" + std::to_string(row + 1) + "H";
            } else {
                out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
            }
            break;
        case MoveKind::RETURN:
            out += '\r';
            break;
        case MoveKind::COLUMN:
            out += "\x1b[" + std::to_string(col + 1) + "G";
            break;
        case MoveKind::RIGHT:
            out +=
                col - from_col == 1 ? std::string("\x1b[C") : "\x1b[" + std::to_string(col - from_col) + "C";
            break;
        case MoveKind::LEFT:
            out += "\x1b[" + std::to_string(from_col - col) + "D";
            break;
        case MoveKind::BACKSPACES:
            out.append(static_cast<std::size_t>(from_col - col), '\b');
            break;
    }
}

void append_absolute_move(int row, int col, std::string& out) {
    append_move(UNKNOWN_COL, row, col, {MoveKind::ABSOLUTE, 0, 0}, out);
}

// The attribute of most blanks on the screen, attr_normal where none has more: the colour to
// clear the screen with.
int most_common_blank(const Screen& screen) {
    int count[256] = {};
    for (const auto& row : screen.cells) {
        for (ScreenCell cell : row) {
            if (cell.ch == ' ') ++count[cell.attr];
        }
    }
    int best = attr_normal;
    for (int attr = 0; attr < 256; ++attr) {
        if (count[attr] > count[best]) best = attr;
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
    m_scroll_count = 0;
    m_attr = UNKNOWN;
    m_row = UNKNOWN;
    m_col = UNKNOWN;
    for (int row = 0; row < SCREEN_ROWS; ++row) forget_row(row);
}

void FrameRenderer::forget_row(int row) {
    std::fill(std::begin(m_known[row]), std::end(m_known[row]), false);
    m_unknown[row] = SCREEN_COLS;
}

void FrameRenderer::know(int row, int col, ScreenCell cell) {
    m_shown[row][col] = cell;
    if (m_known[row][col]) return;
    m_known[row][col] = true;
    --m_unknown[row];
}

bool FrameRenderer::changed(const Screen& screen, int row, int col) const {
    return !m_known[row][col] || m_shown[row][col] != screen.cells[row][col];
}

std::size_t FrameRenderer::changed_glyphs(const Screen& screen) const {
    std::size_t count = 0;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int col = 0; col < SCREEN_COLS; ++col)
            if (screen.cells[row][col].ch != ' ' && changed(screen, row, col)) ++count;
    }
    return count;
}

bool FrameRenderer::row_changed(const Screen& screen, int row) const {
    return m_unknown[row] > 0 || std::memcmp(m_shown[row], screen.cells[row], sizeof m_shown[row]) != 0;
}

int FrameRenderer::changed_cells(const Screen& screen) const {
    int count = 0;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        if (!row_changed(screen, row)) continue;
        for (int col = 0; col < SCREEN_COLS; ++col) count += changed(screen, row, col) ? 1 : 0;
    }
    return count;
}

void FrameRenderer::set_attr(int attr, std::string& out) {
    append_attr_change(m_attr, attr, out);
    m_attr = attr;
}

void FrameRenderer::write_cell(int row, int col, ScreenCell cell, std::string& out) {
    set_attr(cell.attr, out);
    append_glyph(cell.ch, out);
    know(row, col, cell);
    m_row = row;
    m_col = col + 1;
    // With autowrap off the cursor stays in the row, on the last column; a wide glyph may have
    // moved it on by two.
    if (m_col >= SCREEN_COLS || may_be_wide(cell.ch)) m_col = UNKNOWN;
}

void FrameRenderer::move_to(int row, int col, std::string& out) {
    append_move(m_col, row, col, shortest_move(m_row, m_col, row, col), out);
    m_row = row;
    m_col = col;
}

// An erase fills the cells with blanks in the attribute set, foreground and blink included,
// whatever the terminal keeps of them: a blank shows only its background.
void FrameRenderer::erased(int row, int from, int to) {
    for (int col = from; col < to; ++col) {
        know(row, col, ScreenCell{' ', static_cast<std::uint8_t>(m_attr)});
    }
}

void FrameRenderer::clear(int attr, std::string& out) {
    set_attr(attr, out);
    out += "\x1b[2J";
    for (int row = 0; row < SCREEN_ROWS; ++row) erased(row, 0, SCREEN_COLS);
}

void FrameRenderer::start_frame(const Screen& screen, std::string& out) {
    m_valid = true;
    m_row = 0;
    m_col = 0;
    if (m_erase) {
        // Blanks in the colour most of them have cost nothing more.
        out += "\x1b[H";
        clear(most_common_blank(screen), out);
        return;
    }
    out += "\x1b[0m\x1b[H\x1b[2J";
    m_attr = DEFAULT_ATTR;
}

std::size_t FrameRenderer::cost_of_rewriting(const Screen& screen, int row, int from, int to, int state,
                                             int attr) const {
    std::size_t cost = 0;
    for (int col = from; col < to; ++col) {
        ScreenCell cell = screen.cells[row][col];
        if (may_be_wide(cell.ch)) return std::numeric_limits<std::size_t>::max();
        cost += attr_change_length(state, cell.attr) + glyph_length(cell.ch);
        state = cell.attr;
    }
    return cost + attr_change_length(state, attr);
}

FrameRenderer::Approach FrameRenderer::approach(const Screen& screen, int from_row, int from_col, int state,
                                                int row, int col) const {
    int attr = screen.cells[row][col].attr;
    std::size_t by_move =
        shortest_move(from_row, from_col, row, col).length + attr_change_length(state, attr);
    if (from_row == row && from_col >= 0 && from_col < col && col - from_col <= LONGEST_REWRITE) {
        // The cells in between show what they should, so writing them again changes nothing.
        std::size_t by_rewriting = cost_of_rewriting(screen, row, from_col, col, state, attr);
        if (by_rewriting <= by_move) return {true, by_rewriting};
    }
    return {false, by_move};
}

void FrameRenderer::reach(const Screen& screen, int row, int col, std::string& out) {
    if (m_row == row && m_col == col) return;
    if (approach(screen, m_row, m_col, m_attr, row, col).rewrite) {
        for (int c = m_col; c < col; ++c) write_cell(row, c, screen.cells[row][c], out);
        return;
    }
    move_to(row, col, out);
}

// At a changed blank: erases it and the changed blanks of the same attribute after it, when that
// is shorter than writing them: to the end of the row where the blanks reach it, from the start
// of the row where they begin there, or by a count. The erase starts right at the cursor when
// only blanks like these lie between, which spares the move.
bool FrameRenderer::erase_blanks(const Screen& screen, int row, int col, std::string& out) {
    const ScreenCell blank = screen.cells[row][col];
    if (blank.ch != ' ') return false;
    int from = col;
    if (m_row == row && m_col >= 0 && m_col < col) {
        int c = col;
        while (c > m_col && screen.cells[row][c - 1] == blank) --c;
        if (c == m_col) from = c;
    }
    int end = col + 1;
    while (end < SCREEN_COLS && screen.cells[row][end] == blank) ++end;
    int last = col;
    for (int c = col + 1; c < end; ++c) {
        if (changed(screen, row, c)) last = c;
    }
    int next = end;
    while (next < SCREEN_COLS && !changed(screen, row, next)) ++next;
    // Erasing leaves the cursor where it is, writing leaves it behind the blanks: the way on to
    // the next change of the row counts too.
    auto onward = [&](int from_col) {
        return next < SCREEN_COLS ? approach(screen, row, from_col, blank.attr, row, next).cost : 0;
    };
    const std::size_t to_col = approach(screen, m_row, m_col, m_attr, row, col).cost;
    const std::size_t start = from == col ? to_col : attr_change_length(m_attr, blank.attr);

    enum class Way { WRITE, TO_END, FROM_START, COUNT };
    Way way = Way::WRITE;
    std::size_t least = to_col + static_cast<std::size_t>(last - col + 1) + onward(last + 1);
    auto consider = [&](Way candidate, std::size_t cost) {
        if (cost >= least) return;
        least = cost;
        way = candidate;
    };
    if (end == SCREEN_COLS) {
        consider(Way::TO_END, start + ERASE_LINE.size());
    } else {
        const bool from_row_start = std::all_of(&screen.cells[row][0], &screen.cells[row][col],
                                                [blank](ScreenCell c) { return c == blank; });
        if (from_row_start) {
            consider(Way::FROM_START, approach(screen, m_row, m_col, m_attr, row, last).cost +
                                          ERASE_LINE_START.size() + onward(last));
        }
        consider(Way::COUNT, start + erase_characters_length(last - from + 1) + onward(from));
    }

    switch (way) {
        case Way::WRITE:
            return false;
        case Way::TO_END:
            if (from == col) reach(screen, row, col, out);
            set_attr(blank.attr, out);
            out += ERASE_LINE;
            erased(row, from, SCREEN_COLS);
            break;
        case Way::FROM_START:
            reach(screen, row, last, out);
            set_attr(blank.attr, out);
            out += ERASE_LINE_START;
            erased(row, 0, last + 1);
            break;
        case Way::COUNT:
            if (from == col) reach(screen, row, col, out);
            set_attr(blank.attr, out);
            out += erase_characters(last - from + 1);
            erased(row, from, last + 1);
            break;
    }
    return true;
}

// Where the screen ends in blanks of one attribute and more than one of those rows changed:
// erases them in one go, from where they begin to the end of the screen.
void FrameRenderer::erase_below(const Screen& screen, std::string& out) {
    const ScreenCell blank = screen.cells[SCREEN_ROWS - 1][SCREEN_COLS - 1];
    if (blank.ch != ' ') return;
    int changed_rows = 0;
    for (int r = 0; r < SCREEN_ROWS && changed_rows < 2; ++r) changed_rows += row_changed(screen, r) ? 1 : 0;
    if (changed_rows < 2) return;
    ScreenCell blank_row[SCREEN_COLS];
    std::fill(std::begin(blank_row), std::end(blank_row), blank);
    // The rows of blanks at the bottom, and the blanks the row above them ends in.
    int row = SCREEN_ROWS;
    while (row > 0 && std::memcmp(screen.cells[row - 1], blank_row, sizeof blank_row) == 0) --row;
    int col = 0;
    if (row > 0) {
        int c = SCREEN_COLS;
        while (c > 0 && screen.cells[row - 1][c - 1] == blank) --c;
        if (c < SCREEN_COLS) {
            --row;
            col = c;
        }
    }
    // Row by row each changed row would cost a move and an erase (or fewer blanks).
    std::size_t by_rows = 0;
    int rows = 0;
    for (int r = row; r < SCREEN_ROWS; ++r) {
        if (!row_changed(screen, r)) continue;
        int changes = 0;
        for (int c = r == row ? col : 0; c < SCREEN_COLS; ++c) changes += changed(screen, r, c) ? 1 : 0;
        if (changes == 0) continue;
        ++rows;
        by_rows += absolute_move_length(r, 0) +
                   std::min<std::size_t>(static_cast<std::size_t>(changes), ERASE_LINE.size());
    }
    const std::size_t at_once = shortest_move(m_row, m_col, row, col).length +
                                attr_change_length(m_attr, blank.attr) + ERASE_BELOW.size();
    if (rows < 2 || at_once >= by_rows) return;
    move_to(row, col, out);
    set_attr(blank.attr, out);
    out += ERASE_BELOW;
    erased(row, col, SCREEN_COLS);
    for (int r = row + 1; r < SCREEN_ROWS; ++r) erased(r, 0, SCREEN_COLS);
}

void FrameRenderer::draw_run(const Screen& screen, const Run& run, std::string& out) {
    for (int col = run.start; col < run.end; ++col) {
        // An erase of an earlier run may have done this one's cells.
        if (!changed(screen, run.row, col)) continue;
        if (m_erase && erase_blanks(screen, run.row, col, out)) continue;
        reach(screen, run.row, col, out);
        write_cell(run.row, col, screen.cells[run.row][col], out);
    }
}

// The chains in the order that saves attribute changes: next the first one on the screen that
// starts in the attribute the one before ended in, or else the first that needs the shortest
// change. In screen order the moves between them stay short (line feeds, moves along the row).
// The chain numbered last, if any, comes last. cost gets what the order spends on attribute
// changes into the chains and on moves, up to the text cursor (cursor_row, cursor_col).
std::vector<std::size_t> FrameRenderer::chain_order(const Screen& screen, const std::vector<Run>& runs,
                                                    const std::vector<std::size_t>& chains, std::size_t last,
                                                    int cursor_row, int cursor_col, std::size_t& cost) const {
    const std::size_t count = chains.size() - 1;
    std::vector<std::size_t> order;
    order.reserve(count);
    std::vector<bool> done(count, false);
    int row = m_row;
    int col = m_col;
    int attr = m_attr;
    cost = 0;
    for (std::size_t step = 0; step < count; ++step) {
        std::size_t next = count;
        if (step + 1 == count && last < count) {
            next = last;
        } else if (count > MAX_ORDERED_CHAINS) {
            next = step < last ? step : step + 1;
        } else {
            std::size_t best_cost = std::numeric_limits<std::size_t>::max();
            for (std::size_t c = 0; c < count && best_cost > 0; ++c) {
                if (done[c] || c == last) continue;
                const std::size_t start = attr_change_length(attr, runs[chains[c]].attr);
                if (start < best_cost) {
                    best_cost = start;
                    next = c;
                }
            }
        }
        const Run& first = runs[chains[next]];
        cost += approach(screen, row, col, attr, first.row, first.start).cost;
        done[next] = true;
        order.push_back(next);
        const Run& end = runs[chains[next + 1] - 1];
        row = end.row;
        col = end.end < SCREEN_COLS ? end.end : UNKNOWN;
        attr = end.attr;
    }
    cost += shortest_move(row, col, cursor_row, cursor_col).length;
    return order;
}

// Runs that touch on a row, or nearly, go out together, left to right, as one chain. Where the
// frame would end in another attribute than the text cursor's cell has, the chain that holds
// that cell goes last if it ends in that attribute and costs less than the change it saves: the
// terminal is left in the attribute of the cell the next key most likely changes (a field being
// typed into).
void FrameRenderer::draw(const Screen& screen, std::string& out) {
    if (m_erase) erase_below(screen, out);
    std::vector<Run> runs;
    std::vector<std::size_t> chains;  // the index of each chain's first run, and the end
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        if (!row_changed(screen, row)) continue;
        for (int col = 0; col < SCREEN_COLS;) {
            if (!changed(screen, row, col)) {
                ++col;
                continue;
            }
            // A gap of a cell or two is written again on the way rather than left for a move.
            if (runs.empty() || runs.back().row != row || col - runs.back().end > LONGEST_GAP_IN_CHAIN)
                chains.push_back(runs.size());
            const int attr = screen.cells[row][col].attr;
            const int start = col;
            while (col < SCREEN_COLS && changed(screen, row, col) && screen.cells[row][col].attr == attr)
                ++col;
            runs.push_back({row, start, col, attr});
        }
    }
    chains.push_back(runs.size());
    const std::size_t chain_count = chains.size() - 1;
    const int cursor_row = std::clamp(screen.cursor_row, 0, SCREEN_ROWS - 1);
    const int cursor_col = std::clamp(screen.cursor_col, 0, SCREEN_COLS - 1);
    const int cursor_attr = screen.cells[cursor_row][cursor_col].attr;

    std::size_t cost = 0;
    std::vector<std::size_t> order =
        chain_order(screen, runs, chains, chain_count, cursor_row, cursor_col, cost);
    auto final_attr = [&](std::size_t c) { return runs[chains[c + 1] - 1].attr; };
    if (!order.empty() && final_attr(order.back()) != cursor_attr) {
        for (std::size_t c = 0; c < chain_count; ++c) {
            const Run& first = runs[chains[c]];
            if (first.row != cursor_row || cursor_col < first.start ||
                cursor_col >= runs[chains[c + 1] - 1].end)
                continue;
            std::size_t cost_last = 0;
            std::vector<std::size_t> cursor_last =
                chain_order(screen, runs, chains, c, cursor_row, cursor_col, cost_last);
            if (final_attr(c) == cursor_attr &&
                cost_last < cost + attr_change_length(final_attr(order.back()), cursor_attr))
                order = std::move(cursor_last);
            break;
        }
    }
    for (std::size_t c : order) {
        for (std::size_t r = chains[c]; r < chains[c + 1]; ++r) draw_run(screen, runs[r], out);
    }
    move_to(cursor_row, cursor_col, out);
}

void FrameRenderer::render(const Screen& screen, std::string& out) {
    const int scrolls = m_scroll_count;
    m_scroll_count = 0;
    if (scrolls <= 0 || !m_valid) {
        render_changes(screen, out);
        return;
    }
    // The terminal has not seen the scrolls yet: the frame goes out with them or without them,
    // whichever is shorter.
    FrameRenderer scrolled = *this;
    std::string by_scrolling;
    for (int i = 0; i < scrolls; ++i) scrolled.send_scroll(m_scrolls[i], by_scrolling);
    scrolled.render_changes(screen, by_scrolling);
    // Without the scrolls every changed cell that is not a blank costs at least a byte: where
    // that is more already, the other way need not be worked out.
    if (by_scrolling.size() <= changed_glyphs(screen)) {
        *this = scrolled;
        out += by_scrolling;
        return;
    }
    std::string by_drawing;
    render_changes(screen, by_drawing);
    if (by_scrolling.size() < by_drawing.size()) {
        *this = scrolled;
        out += by_scrolling;
    } else {
        out += by_drawing;
    }
}

void FrameRenderer::render_changes(const Screen& screen, std::string& out) {
    if (!m_valid) {
        start_frame(screen, out);
    } else if (m_erase && changed_cells(screen) >= CLEARING_MAY_PAY) {
        FrameRenderer on_cleared = *this;
        std::string by_clearing;
        on_cleared.clear(most_common_blank(screen), by_clearing);
        on_cleared.draw(screen, by_clearing);
        std::string by_changes;
        draw(screen, by_changes);
        if (by_clearing.size() < by_changes.size()) {
            *this = on_cleared;
            out += by_clearing;
        } else {
            out += by_changes;
        }
        return;
    }
    draw(screen, out);
}

void FrameRenderer::scroll(int top, int bottom, int lines) {
    top = std::clamp(top, 0, SCREEN_ROWS - 1);
    bottom = std::clamp(bottom, 0, SCREEN_ROWS - 1);
    const int height = bottom - top + 1;
    if (!m_valid || m_scroll_count < 0 || lines == 0 || std::abs(lines) >= height) return;
    if (m_scroll_count > 0) {
        Scroll& last = m_scrolls[m_scroll_count - 1];
        if (last.top == top && last.bottom == bottom && (last.lines > 0) == (lines > 0)) {
            // Moved by the whole height, every row of the window is new: scrolling further
            // changes nothing.
            last.lines = std::clamp(last.lines + lines, -height, height);
            return;
        }
    }
    if (m_scroll_count == MOST_SCROLLS) {
        m_scroll_count = -1;
        return;
    }
    m_scrolls[m_scroll_count++] = {top, bottom, lines};
}

void FrameRenderer::send_scroll(const Scroll& scroll, std::string& out) {
    const int top = scroll.top;
    const int bottom = scroll.bottom;
    const int lines = scroll.lines;
    const int count = std::abs(lines);

    // The rows uncovered are blank in attr_normal on the screen; erased in it, they are so in
    // the terminal as well.
    if (m_erase) set_attr(attr_normal, out);
    const bool whole_screen = top == 0 && bottom == SCREEN_ROWS - 1;
    // The whole screen is the scroll region already. Setting a region homes the cursor.
    if (!whole_screen) {
        out += "\x1b[" + std::to_string(top + 1) + ";" + std::to_string(bottom + 1) + "r";
        m_row = 0;
        m_col = 0;
    }
    if (lines > 0) {
        // A line feed on the bottom margin scrolls the region up.
        move_to(bottom, 0, out);
        out.append(static_cast<std::size_t>(count), '\n');
    } else {
        move_to(top, 0, out);
        for (int i = 0; i < count; ++i) out += "\x1bM";
    }
    if (m_erase) {
        // Terminals differ in the colour of the rows a scroll brings in (the current background,
        // or their own); an erase makes it the background set.
        for (int i = 0; i < count; ++i) {
            const int row = lines > 0 ? bottom - i : top + i;
            move_to(row, 0, out);
            out += ERASE_LINE;
        }
    }
    if (!whole_screen) {
        // Resetting the region homes the cursor.
        out += "\x1b[r";
        m_row = 0;
        m_col = 0;
    }

    auto shift = [this](int to, int from) {
        std::copy(std::begin(m_shown[from]), std::end(m_shown[from]), std::begin(m_shown[to]));
        std::copy(std::begin(m_known[from]), std::end(m_known[from]), std::begin(m_known[to]));
        m_unknown[to] = m_unknown[from];
    };
    auto uncovered = [this](int row) {
        if (m_erase) {
            erased(row, 0, SCREEN_COLS);
        } else {
            // They hold whatever the terminal filled them with.
            forget_row(row);
        }
    };
    if (lines > 0) {
        for (int row = top; row + count <= bottom; ++row) shift(row, row + count);
        for (int row = bottom - count + 1; row <= bottom; ++row) uncovered(row);
    } else {
        for (int row = bottom; row - count >= top; --row) shift(row, row - count);
        for (int row = top; row < top + count; ++row) uncovered(row);
    }
}

void set_rescue_file_naming(RescueFileNaming naming) { rescue_file_naming = naming; }

void FrameRenderer::render_notice(int rows, int cols, std::string& out) {
    invalidate();
    out += "\x1b[0m\x1b[H\x1b[2J";
    std::string size = "Jetzt sind es " + std::to_string(cols) + " x " + std::to_string(rows) + " Zeichen.";
    std::vector<std::string> lines = wrapped(NOTICE_TEXT, static_cast<std::size_t>(std::max(cols, 1)));
    lines.emplace_back();
    for (std::string& line : wrapped(size, static_cast<std::size_t>(std::max(cols, 1))))
        lines.push_back(line);
    lines.emplace_back();
    for (std::string& line : wrapped(notice_way_out(), static_cast<std::size_t>(std::max(cols, 1))))
        lines.push_back(line);
    int row = 0;
    for (const std::string& line : lines) {
        if (row >= rows) break;
        append_absolute_move(row++, 0, out);
        out += line;
    }
}

}  // namespace mv
