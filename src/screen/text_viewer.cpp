#include "screen/text_viewer.h"

#include <sys/stat.h>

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

constexpr std::int64_t HALF = 5000;
constexpr std::int64_t WINDOW = 2 * HALF;
constexpr std::int64_t LINE_WIDTH = SCREEN_COLS;
// Page Up: the new top line lies this many line starts before the line below the screen.
constexpr int PAGE_BACK_LINES = 98;

constexpr int CR = 13;
constexpr int LF = 10;
constexpr int FF = 12;
constexpr int NO_BYTE = -1;            // at or behind the end of the file
constexpr int PAGE_BREAK_GLYPH = 205;  // ═
constexpr int TEXT_ATTR = attr_normal;

bool ends_line(int byte) { return byte == CR || byte == LF || byte == FF; }

// The file seen through a window of 10,000 bytes that starts on a 5,000-byte block: whatever
// the file's size, no more of it is held. Moving on or back by a block keeps the half that
// stays in view; a jump reads the window afresh.
class FileWindow {
public:
    explicit FileWindow(FileDescriptor file)
        : m_file(std::move(file)), m_bytes(static_cast<std::size_t>(WINDOW)) {
        struct stat status {};
        m_size = ::fstat(m_file.get(), &status) == 0 ? status.st_size : 0;
    }

    // Where the file ends: at its size, or where a read came back short (a failed read counts
    // as the end of the data).
    std::int64_t size() const { return m_size; }

    // The byte at offset, or NO_BYTE behind the end.
    int at(std::int64_t offset) {
        if (offset < 0 || offset >= m_size) return NO_BYTE;
        if (offset < m_start || offset >= m_start + m_held) {
            bring(offset);
            if (offset < m_start || offset >= m_start + m_held) return NO_BYTE;
        }
        return m_bytes[static_cast<std::size_t>(offset - m_start)];
    }

    // The size, where a read of the last byte does not come back short: a file cut short since
    // it was opened ends where its data end.
    std::int64_t data_end() {
        while (m_size > 0) {
            const std::int64_t size = m_size;
            // Each read that comes back short brings the size down.
            if (at(size - 1) != NO_BYTE || m_size == size) break;
        }
        return m_size;
    }

    // The offset of the last CR, LF or FF in [floor, before), or floor - 1 where there is none;
    // reads back block by block.
    std::int64_t last_line_end(std::int64_t floor, std::int64_t before) {
        before = std::min(before, m_size);
        while (before > floor) {
            if (at(before - 1) == NO_BYTE) return floor - 1;
            const std::int64_t low = std::max(floor, m_start);
            const std::uint8_t* bytes = m_bytes.data();
            for (std::int64_t i = before - 1; i >= low; --i) {
                if (ends_line(bytes[i - m_start])) return i;
            }
            before = low;
        }
        return floor - 1;
    }

private:
    void bring(std::int64_t offset) {
        const std::int64_t block = offset / HALF;
        const std::int64_t first = m_start / HALF;
        if (m_held == WINDOW && block == first + 2) {
            std::memmove(m_bytes.data(), m_bytes.data() + HALF, static_cast<std::size_t>(HALF));
            m_start += HALF;
            m_held = HALF + read_into(m_start + HALF, HALF, HALF);
        } else if (m_held > 0 && block == first - 1) {
            const std::int64_t kept = std::min(m_held, HALF);
            std::memmove(m_bytes.data() + HALF, m_bytes.data(), static_cast<std::size_t>(kept));
            m_start -= HALF;
            const std::int64_t n = read_into(m_start, 0, HALF);
            m_held = n < HALF ? n : HALF + kept;
        } else {
            // Going back, the byte's block ends the window, so that the bytes before it come too.
            const std::int64_t back = offset < m_start && block > 0 ? 1 : 0;
            m_start = (block - back) * HALF;
            m_held = read_into(m_start, 0, WINDOW);
        }
    }

    // What a read brought, where a short one ends the file.
    std::int64_t read_into(std::int64_t offset, std::int64_t at, std::int64_t count) {
        const ssize_t n = read_at(m_file.get(), offset, m_bytes.data() + at, static_cast<std::size_t>(count));
        const std::int64_t got = n > 0 ? n : 0;
        if (got < count) m_size = std::min(m_size, offset + got);
        return got;
    }

    FileDescriptor m_file;
    // On the heap, so that the sanitizers see any read outside it.
    std::vector<std::uint8_t> m_bytes;
    std::int64_t m_size = 0;
    std::int64_t m_start = 0;  // the file offset of the window's first byte
    std::int64_t m_held = 0;   // bytes of the file in the window
};

// One viewing of one file. The screen always shows whole lines of the line rule: a line ends
// at CR, LF or FF or after 80 characters; CR, then LF, after a line is skipped; a form feed is
// a line of its own. Every line start the viewer moves to is found from the file, not from
// where the window happens to begin: a line's start lies behind the last CR, LF or FF before
// it, and a long line is cut every 80 characters from there.
class TextViewer {
public:
    explicit TextViewer(FileDescriptor file) : m_file(std::move(file)) {}

    void show_page(std::int64_t top);
    void line_down();
    void page_down();
    void to_end();
    void line_up();
    void page_up();

private:
    std::int64_t top() const { return m_starts[0]; }
    std::int64_t below() const { return m_starts[m_lines]; }
    std::int64_t next_line(std::int64_t start);
    std::int64_t segment_start(std::int64_t offset);
    std::int64_t line_start_of(std::int64_t offset);
    std::int64_t lines_back(std::int64_t start, int count);
    int lines_after(std::int64_t start, int most);
    std::int64_t draw_line(std::int64_t start, int row);
    void scroll_in(int count);

    FileWindow m_file;
    // The starts of the lines on rows 0 .. m_lines - 1, then of the line below the screen (the
    // file's size at its end).
    std::int64_t m_starts[SCREEN_ROWS + 1] = {};
    int m_lines = 0;
    // No line end lies in [m_clear_from, m_clear_to) and one (or the file's start) right before:
    // a long line found once is not read back again for every line of it.
    std::int64_t m_clear_from = 0;
    std::int64_t m_clear_to = 0;
};

std::int64_t TextViewer::next_line(std::int64_t start) {
    if (m_file.at(start) == FF) return start + 1;
    std::int64_t end = start;
    while (end - start < LINE_WIDTH) {
        const int byte = m_file.at(end);
        if (byte == NO_BYTE || ends_line(byte)) break;
        ++end;
    }
    if (m_file.at(end) == CR) ++end;
    if (m_file.at(end) == LF) ++end;
    return end;
}

// Where the text holding the byte at offset begins: behind the last line end before it. A LF
// right after a CR belongs to the CR's line, a form feed is a line of its own.
std::int64_t TextViewer::segment_start(std::int64_t offset) {
    if (m_file.at(offset) == FF) return offset;
    if (offset > 0 && m_file.at(offset) == LF && m_file.at(offset - 1) == CR) --offset;
    if (offset >= m_clear_from && offset <= m_clear_to) return m_clear_from;
    const std::int64_t floor = m_clear_to < offset ? m_clear_to : 0;
    const std::int64_t end = m_file.last_line_end(floor, offset);
    // No line end between the cleared stretch and offset: the stretch goes on to offset.
    const std::int64_t start = end >= floor ? end + 1 : floor > 0 ? m_clear_from : 0;
    if (start == m_clear_from) {
        m_clear_to = std::max(m_clear_to, offset);
    } else {
        m_clear_from = start;
        m_clear_to = offset;
    }
    return start;
}

// The start of the screen line that holds the byte at offset.
std::int64_t TextViewer::line_start_of(std::int64_t offset) {
    const std::int64_t start = segment_start(offset);
    const int byte = m_file.at(offset);
    if (byte == CR || byte == LF) {
        // The line end: the line is the last piece of the text before it.
        const std::int64_t text_end =
            byte == LF && offset > start && m_file.at(offset - 1) == CR ? offset - 1 : offset;
        return text_end == start ? start : start + (text_end - 1 - start) / LINE_WIDTH * LINE_WIDTH;
    }
    return start + (offset - start) / LINE_WIDTH * LINE_WIDTH;
}

// The line start count lines before start, or 0 where there are fewer.
std::int64_t TextViewer::lines_back(std::int64_t start, int count) {
    for (int i = 0; i < count && start > 0; ++i) start = line_start_of(start - 1);
    return start;
}

// How many lines begin at start and after it, up to most.
int TextViewer::lines_after(std::int64_t start, int most) {
    int count = 0;
    for (; count < most && start < m_file.size(); ++count) start = next_line(start);
    return count;
}

// Draws the line that starts at start into row and returns the start of the next one; the
// cells right of a short line keep what they had.
std::int64_t TextViewer::draw_line(std::int64_t start, int row) {
    if (m_file.at(start) == FF) {
        for (int col = 0; col < SCREEN_COLS; ++col) put_cell(col, row, PAGE_BREAK_GLYPH, TEXT_ATTR);
        return start + 1;
    }
    std::int64_t position = start;
    for (int col = 0; col < SCREEN_COLS; ++col, ++position) {
        const int byte = m_file.at(position);
        if (byte == NO_BYTE || ends_line(byte)) break;
        put_cell(col, row, byte, TEXT_ATTR);
    }
    if (m_file.at(position) == CR) ++position;
    if (m_file.at(position) == LF) ++position;
    return position;
}

void TextViewer::show_page(std::int64_t top) {
    clear_screen();
    m_starts[0] = top;
    m_lines = 0;
    while (m_lines < SCREEN_ROWS && m_starts[m_lines] < m_file.size()) {
        m_starts[m_lines + 1] = draw_line(m_starts[m_lines], m_lines);
        ++m_lines;
    }
}

// The next count lines (fewer than a screen) come in at the bottom: one scroll, and only the
// new lines drawn.
void TextViewer::scroll_in(int count) {
    if (count <= 0) return;
    scroll_up(0, 0, SCREEN_ROWS - 1, SCREEN_COLS - 1, count);
    std::move(m_starts + count, m_starts + m_lines + 1, m_starts);
    for (int row = SCREEN_ROWS - count; row < SCREEN_ROWS; ++row)
        m_starts[row + 1] = draw_line(m_starts[row], row);
}

void TextViewer::line_down() {
    if (below() < m_file.size()) scroll_in(1);
}

// A page of new lines where a whole one follows; else the lines left scroll in.
void TextViewer::page_down() {
    const int count = lines_after(below(), SCREEN_ROWS);
    if (count == SCREEN_ROWS) {
        show_page(below());
    } else {
        scroll_in(count);
    }
}

// The last page, found back from the end of the file: nothing between is read.
void TextViewer::to_end() {
    const std::int64_t end = m_file.data_end();
    if (below() >= end) return;
    if (lines_after(below(), SCREEN_ROWS) < SCREEN_ROWS) {
        page_down();
    } else {
        show_page(lines_back(end, SCREEN_ROWS));
    }
}

// The line above the top row comes in at the top.
void TextViewer::line_up() {
    if (top() == 0) return;
    const std::int64_t start = line_start_of(top() - 1);
    scroll_down(0, 0, SCREEN_ROWS - 1, SCREEN_COLS - 1, 1);
    const int kept = std::min(m_lines, SCREEN_ROWS - 1);
    std::move_backward(m_starts, m_starts + kept + 1, m_starts + kept + 2);
    m_starts[0] = start;
    m_lines = kept + 1;
    draw_line(start, 0);
}

// 98 line starts back from the line below the screen: 73 lines above the top row.
void TextViewer::page_up() {
    if (top() == 0) return;
    show_page(lines_back(below(), PAGE_BACK_LINES));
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
    viewer.show_page(0);
    for (;;) {
        // The cursor waits on the bottom row, where the next line appears: the terminal's
        // cursor is there after a line is drawn, so a line down costs no move back.
        set_cursor(SCREEN_ROWS - 1, 0);
        switch (read_key()) {
            case KEY_ENTER:
            case KEY_SPACE:
            case KEY_DOWN:
                viewer.line_down();
                break;
            case KEY_PGDN:
                viewer.page_down();
                break;
            case KEY_END:
                viewer.to_end();
                break;
            case KEY_HOME:
                viewer.show_page(0);
                break;
            case KEY_UP:
                viewer.line_up();
                break;
            case KEY_PGUP:
                viewer.page_up();
                break;
            case KEY_ESC:
                return 0;
            default:
                break;
        }
    }
}

}  // namespace mv
