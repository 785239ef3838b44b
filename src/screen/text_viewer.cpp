#include "screen/text_viewer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/file_io.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace mv {
namespace {

constexpr std::int32_t HALF = 5000;
constexpr std::int32_t WINDOW = 2 * HALF;
// Fewer bytes than a full line left behind the position: the window slides on before drawing.
constexpr std::int32_t LINE_WIDTH = SCREEN_COLS;
// A page forward from this far before the data end draws the page anew instead of scrolling.
constexpr std::int32_t PAGE_BYTES = SCREEN_ROWS * SCREEN_COLS;
// Scrolling back walks the line index only while it holds more lines than a screen.
constexpr std::int32_t SCREEN_LINES = SCREEN_ROWS;
// Below this position a line back first brings the previous half of the file into the window.
constexpr std::int32_t NEAR_WINDOW_START = 2000;
constexpr int RING_SLOTS = 100;
constexpr std::int32_t MOST_LINES = RING_SLOTS - 1;

constexpr std::uint8_t CR = 13;
constexpr std::uint8_t LF = 10;
constexpr std::uint8_t FF = 12;
constexpr int PAGE_BREAK_GLYPH = 205;  // ═
constexpr int TEXT_ATTR = attr_normal;

bool ends_line(std::uint8_t byte) { return byte == CR || byte == LF || byte == FF; }

// One viewing of one file: the window of the file, where the next line starts in it, and the
// starts of the lines above it for scrolling back.
class TextViewer {
public:
    explicit TextViewer(FileDescriptor file) : m_file(std::move(file)), m_window(WINDOW) {}

    void load_start();
    void draw_page();
    void line_down();
    void page_forward();
    void to_end();
    void line_back();
    void page_back();
    // Any key but cursor up: the next cursor up builds the line index afresh.
    void forget_lines() { m_lines_before = 0; }

private:
    std::int32_t valid_bytes() const { return m_data_end == WINDOW ? WINDOW : m_data_end + 1; }
    std::int32_t read_into(std::int64_t offset, std::int32_t at, std::int32_t size);
    void keep_line_ahead();
    bool more_to_show();
    void slide_forward();
    bool slide_back();
    std::int32_t text_end(std::int32_t start, std::int32_t limit) const;
    std::int32_t next_line_start(std::int32_t start, std::int32_t limit) const;
    void skip(std::uint8_t byte);
    void draw_line(int row);
    void build_line_index();
    std::int32_t slot_back(int slots) const {
        return m_line_starts[(m_free_slot + RING_SLOTS - slots) % RING_SLOTS];
    }

    FileDescriptor m_file;
    // On the heap, so that the sanitizers see any read outside it.
    std::vector<std::uint8_t> m_window;
    // 5,000-byte blocks of the file before the window; 64 bits, so that files past the
    // 163 MB a 16-bit count reaches still page to their end.
    std::int64_t m_block = 0;
    // WINDOW when the last read filled the window (the file may go on), else the index of the
    // last byte read.
    std::int32_t m_data_end = -1;
    // The next byte to show: after drawing, the start of the line below the bottom row.
    std::int32_t m_position = 0;
    std::int32_t m_line_starts[RING_SLOTS] = {};
    int m_free_slot = 0;
    std::int32_t m_lines_before = 0;
};

// A failed read counts as the end of the data.
std::int32_t TextViewer::read_into(std::int64_t offset, std::int32_t at, std::int32_t size) {
    ssize_t n = read_at(m_file.get(), offset, m_window.data() + at, static_cast<std::size_t>(size));
    return n > 0 ? static_cast<std::int32_t>(n) : 0;
}

void TextViewer::load_start() {
    m_block = 0;
    m_position = 0;
    std::int32_t n = read_into(0, 0, WINDOW);
    m_data_end = n == WINDOW ? WINDOW : n - 1;
}

void TextViewer::slide_forward() {
    std::memmove(m_window.data(), m_window.data() + HALF, HALF);
    ++m_block;
    std::int32_t n = read_into(m_block * HALF + HALF, HALF, HALF);
    m_position -= HALF;
    m_data_end = HALF + n;
    if (m_data_end < WINDOW) --m_data_end;
}

// Brings the previous half of the file in front of the window. Not when the position lies in
// the second half: it would land behind the window, where nothing of the file is held.
bool TextViewer::slide_back() {
    if (m_block == 0 || m_position > HALF) return false;
    std::memmove(m_window.data() + HALF, m_window.data(), HALF);
    --m_block;
    std::int32_t n = read_into(m_block * HALF, 0, HALF);
    m_position += HALF;
    m_data_end = HALF + n;
    if (m_data_end < WINDOW) --m_data_end;
    return true;
}

// Slides on while the file may go on and less than a line is left in the window, so that no
// line and no line end is ever looked for behind the window.
void TextViewer::keep_line_ahead() {
    if (m_data_end == WINDOW && WINDOW - m_position < LINE_WIDTH) slide_forward();
}

// Whether a line is left to show; every byte read counts, so a last line of one character
// without a line end is shown too.
bool TextViewer::more_to_show() {
    keep_line_ahead();
    return m_position < valid_bytes();
}

// Where the text of a line that starts with no form feed ends: before CR, LF or FF, after 80
// characters, or at limit.
std::int32_t TextViewer::text_end(std::int32_t start, std::int32_t limit) const {
    std::int32_t end = start;
    while (end < limit && end - start < LINE_WIDTH && !ends_line(m_window[static_cast<std::size_t>(end)]))
        ++end;
    return end;
}

// The line rule for the line index, on the bytes before limit only.
std::int32_t TextViewer::next_line_start(std::int32_t start, std::int32_t limit) const {
    if (m_window[static_cast<std::size_t>(start)] == FF) return start + 1;
    std::int32_t next = text_end(start, limit);
    if (next < limit && m_window[static_cast<std::size_t>(next)] == CR) ++next;
    if (next < limit && m_window[static_cast<std::size_t>(next)] == LF) ++next;
    return next;
}

void TextViewer::skip(std::uint8_t byte) {
    keep_line_ahead();
    if (m_position < valid_bytes() && m_window[static_cast<std::size_t>(m_position)] == byte) ++m_position;
}

// Draws the line at the position into row; the cells right of a short line keep what they had.
void TextViewer::draw_line(int row) {
    keep_line_ahead();
    const std::int32_t valid = valid_bytes();
    if (m_position < valid && m_window[static_cast<std::size_t>(m_position)] == FF) {
        for (int col = 0; col < SCREEN_COLS; ++col) put_cell(col, row, PAGE_BREAK_GLYPH, TEXT_ATTR);
        ++m_position;
        return;
    }
    const std::int32_t end = text_end(m_position, valid);
    for (int col = 0; m_position < end; ++col, ++m_position) {
        put_cell(col, row, m_window[static_cast<std::size_t>(m_position)], TEXT_ATTR);
    }
    skip(CR);
    skip(LF);
}

void TextViewer::draw_page() {
    clear_screen();
    for (int row = 0; row < SCREEN_ROWS && more_to_show(); ++row) draw_line(row);
}

void TextViewer::line_down() {
    if (!more_to_show()) return;
    scroll_up(0, 0, SCREEN_ROWS - 1, SCREEN_COLS - 1, 1);
    draw_line(SCREEN_ROWS - 1);
}

void TextViewer::page_forward() {
    if (m_data_end - m_position >= PAGE_BYTES) {
        draw_page();
        return;
    }
    for (int i = 0; i < SCREEN_ROWS; ++i) line_down();
}

void TextViewer::to_end() {
    while (more_to_show()) page_forward();
}

// The ring starts with the window start; each line found before the position adds the start
// of the line after it, so the newest slot holds the position itself.
void TextViewer::build_line_index() {
    m_line_starts[0] = 0;
    m_free_slot = 1;
    std::int32_t lines = 0;
    const std::int32_t limit = std::min(m_position, valid_bytes());
    for (std::int32_t start = 0; start < limit; ++lines) {
        start = next_line_start(start, limit);
        m_line_starts[m_free_slot] = start;
        m_free_slot = (m_free_slot + 1) % RING_SLOTS;
    }
    m_lines_before = std::min(lines, MOST_LINES);
}

// Cursor up: the first press after another key builds the line index, the following ones walk
// it back, one line a press.
void TextViewer::line_back() {
    if (m_lines_before > SCREEN_LINES) {
        m_free_slot = (m_free_slot + RING_SLOTS - 1) % RING_SLOTS;
    } else {
        build_line_index();
    }
    if ((m_lines_before <= SCREEN_LINES || m_position < NEAR_WINDOW_START) && slide_back()) {
        build_line_index();
    }
    if (m_lines_before > SCREEN_LINES) {
        const std::int32_t below = slot_back(2);   // the bottom line, pushed off the screen
        m_position = slot_back(SCREEN_LINES + 2);  // the line above the top row
        scroll_down(0, 0, SCREEN_ROWS - 1, SCREEN_COLS - 1, 1);
        draw_line(0);
        m_position = below;
    }
    if (m_lines_before > 0) --m_lines_before;
}

// Page Up: the page that starts 98 line starts before the line below the screen, or the start
// of the window when the window holds fewer lines before it.
void TextViewer::page_back() {
    build_line_index();
    if (m_lines_before < MOST_LINES && slide_back()) build_line_index();
    m_position = m_lines_before == MOST_LINES ? m_line_starts[(m_free_slot + 1) % RING_SLOTS] : 0;
    draw_page();
    m_lines_before = 0;
}

}  // namespace

int view_text_file(const char* name) {
    FileDescriptor file(open_regular_file(name));
    if (!file.is_open()) {
        write_text("\nDatei nicht gefunden\n");
        read_key();
        return -1;
    }
    TextViewer viewer(std::move(file));
    viewer.load_start();
    viewer.draw_page();
    for (;;) {
        // The cursor waits on the bottom row, where the next line appears: the terminal's
        // cursor is there after a line is drawn, so a line down costs no move back.
        set_cursor(SCREEN_ROWS - 1, 0);
        const KeyCode key = read_key();
        if (key != KEY_UP) viewer.forget_lines();
        switch (key) {
            case KEY_ENTER:
            case KEY_SPACE:
            case KEY_DOWN:
                viewer.line_down();
                break;
            case KEY_PGDN:
                viewer.page_forward();
                break;
            case KEY_END:
                viewer.to_end();
                break;
            case KEY_HOME:
                viewer.load_start();
                viewer.draw_page();
                break;
            case KEY_UP:
                viewer.line_back();
                break;
            case KEY_PGUP:
                viewer.page_back();
                break;
            case KEY_ESC:
                return 0;
            default:
                break;
        }
    }
}

}  // namespace mv
