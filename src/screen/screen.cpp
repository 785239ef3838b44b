/*
 * Keeps the 25 by 80 cells and the cursor in one static screen and passes them to the installed
 * backend. Text output runs through the teletype routine, which moves the cursor, wraps and, on
 * the last row, scrolls the whole screen; rectangle and single-cell access goes to the cells
 * directly and leaves the cursor alone. Changes stay in memory until flush_screen, but the bell
 * and whole-width scrolls are reported to the backend as they happen. The cell access at the
 * cursor has no range check and relies on set_cursor and the teletype routine keeping the cursor
 * inside the screen.
 */
#include "screen/screen.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/os_services.h"
#include "screen/dialog.h"

namespace mv {
namespace {

// Used until the program installs its backend: shows nothing and delivers no key.
class NullBackend final : public Backend {
public:
    void flush(const Screen&) override {}
    // Returns at once even for a negative timeout, which on other backends means waiting without
    // limit.
    int read_byte(int) override { return -1; }
    std::int64_t now_ms() override { return 0; }
    void discard_input() override {}
    void bell() override {}
};

NullBackend null_backend;
// Never null, so the primitives call through it unchecked. The backend is not owned and must
// outlive its use here.
Backend* current_backend = &null_backend;
Screen the_screen;

int clamp_row(int row) { return std::clamp(row, 0, SCREEN_ROWS - 1); }
int clamp_col(int col) { return std::clamp(col, 0, SCREEN_COLS - 1); }

ScreenCell& cursor_cell() { return the_screen.cells[the_screen.cursor_row][the_screen.cursor_col]; }

void line_feed() {
    if (the_screen.cursor_row < SCREEN_ROWS - 1) {
        ++the_screen.cursor_row;
    } else {
        // The cursor stays on the last row, which comes up blank in attr_normal.
        scroll_up(0, 0, SCREEN_ROWS - 1, SCREEN_COLS - 1, 1);
    }
}

// Teletype output of one code at the cursor, as the PC display service does it.
void teletype(int ch) {
    switch (ch) {
        case 7:
            current_backend->bell();
            return;
        case 8:
            if (the_screen.cursor_col > 0) --the_screen.cursor_col;
            return;
        case 10:
            line_feed();
            return;
        case 13:
            the_screen.cursor_col = 0;
            return;
        default:
            // Only the character changes; the cell keeps its attribute, so callers that want a
            // colour store it first.
            cursor_cell().ch = static_cast<std::uint8_t>(ch);
            // The wrap comes with the character in column 79, not with the next one: a full row of
            // 80 followed by a line end leaves an empty row, and writing the bottom-right cell
            // scrolls the screen.
            if (++the_screen.cursor_col >= SCREEN_COLS) {
                the_screen.cursor_col = 0;
                line_feed();
            }
            return;
    }
}

void store_at_cursor(int ch, int attr) {
    cursor_cell() = ScreenCell{static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(attr)};
}

// Normalises a window and its line count; false when the window is empty.
bool window(int& top, int& left, int& bottom, int& right, int& lines) {
    // Corners are pulled onto the screen, not rejected: columns 70 to 90 become 70 to 79. Only a
    // window whose edges are still crossed afterwards counts as empty.
    top = clamp_row(top);
    bottom = clamp_row(bottom);
    left = clamp_col(left);
    right = clamp_col(right);
    if (bottom < top || right < left) return false;
    // A count larger than the window blanks it, as does 0.
    if (lines < 0 || bottom - top < lines) lines = 0;
    return true;
}

void blank_row(int row, int left, int right) {
    for (int col = left; col <= right; ++col) the_screen.cells[row][col] = ScreenCell{};
}

void copy_row(int from, int to, int left, int right) {
    // right is inclusive, hence the + 1 for the end of the copy.
    std::copy(&the_screen.cells[from][left], &the_screen.cells[from][right] + 1, &the_screen.cells[to][left]);
}

}  // namespace

void set_backend(Backend* b) {
    // Null brings back the silent backend. The hooks below look the backend up when they are
    // called, so they follow a later change.
    current_backend = b != nullptr ? b : &null_backend;
    // The platform runs children and meets disk errors without knowing the screen: the
    // backend takes the terminal back from a child, and the screen asks about the disk.
    set_terminal_hand_off({[] { backend().suspend(); }, [] { backend().resume(); },
                           [] { backend().end_if_asked_from_outside(); }});
    set_disk_error_question(disk_error_guard);
}
Backend& backend() { return *current_backend; }
Screen& screen() { return the_screen; }
void flush_screen() { current_backend->flush(the_screen); }

void clear_screen() {
    scroll_up(0, 0, SCREEN_ROWS - 1, SCREEN_COLS - 1, 0);
    set_cursor(0, 0);
}

void scroll_up(int top, int left, int bottom, int right, int lines) {
    if (!window(top, left, bottom, right, lines)) return;
    if (lines == 0) {
        for (int row = top; row <= bottom; ++row) blank_row(row, left, right);
        return;
    }
    // Goes from the top down so that each row is read before it is overwritten. With rows 5 to 9
    // and 2 lines, 7 to 9 move to 5 to 7, then 8 and 9 are blanked.
    for (int row = top; row + lines <= bottom; ++row) copy_row(row + lines, row, left, right);
    for (int row = bottom - lines + 1; row <= bottom; ++row) blank_row(row, left, right);
    // Narrower windows are not reported, since note_scroll describes whole-width rows; a window
    // that was only blanked has returned above.
    if (left == 0 && right == SCREEN_COLS - 1) current_backend->note_scroll(top, bottom, lines);
}

void scroll_down(int top, int left, int bottom, int right, int lines) {
    if (!window(top, left, bottom, right, lines)) return;
    if (lines == 0) {
        for (int row = top; row <= bottom; ++row) blank_row(row, left, right);
        return;
    }
    // Runs from the bottom up, the reverse of scroll_up, or the upper rows would be copied over
    // rows still to be moved.
    for (int row = bottom; row - lines >= top; --row) copy_row(row - lines, row, left, right);
    for (int row = top; row < top + lines; ++row) blank_row(row, left, right);
    if (left == 0 && right == SCREEN_COLS - 1) current_backend->note_scroll(top, bottom, -lines);
}

void get_cursor(int& row, int& col) {
    row = the_screen.cursor_row;
    col = the_screen.cursor_col;
}

void set_cursor(int row, int col) {
    the_screen.cursor_row = clamp_row(row);
    the_screen.cursor_col = clamp_col(col);
}

void write_char(int ch) {
    ch &= 0xFF;
    // The attribute has to be stored before teletype output moves the cursor on. Codes up to 31
    // skip this, since some of them only move the cursor or ring the bell.
    if (ch > 31) store_at_cursor(ch, attr_normal);
    teletype(ch);
}

void echo_char(int ch) { teletype(ch & 0xFF); }

void write_char_attr(int ch, int attr) { store_at_cursor(ch & 0xFF, attr & 0xFF); }

void write_text_attr(const char* text, int attr) {
    for (const char* p = text; *p != '\0'; ++p) {
        // Without the unsigned cast, codes from 128 would be negative where char is signed and
        // miss the branch that stores the attribute.
        int ch = static_cast<unsigned char>(*p);
        if (ch == '\n') {
            teletype('\r');
            teletype('\n');
        } else if (ch >= 32) {
            store_at_cursor(ch, attr & 0xFF);
            teletype(ch);
        } else {
            teletype(ch);
        }
    }
}

void write_text(const char* text) { write_text_attr(text, attr_normal); }

void write_at(int row, int col, const char* text) {
    set_cursor(row, col);
    write_text(text);
}

void write_at_attr(int row, int col, const char* text, int attr) {
    set_cursor(row, col);
    write_text_attr(text, attr);
}

void save_rect(int top, int left, int bottom, int right, std::uint8_t* buffer) {
    for (int row = top; row <= bottom; ++row) {
        for (int col = left; col <= right; ++col) {
            // Positions off the screen read the nearest edge cell, so the buffer is filled for the
            // full rectangle asked for and restore_rect with the same corners stays in step.
            const ScreenCell& cell = the_screen.cells[clamp_row(row)][clamp_col(col)];
            *buffer++ = cell.ch;
            *buffer++ = cell.attr;
        }
    }
}

void restore_rect(int top, int left, int bottom, int right, const std::uint8_t* buffer) {
    for (int row = top; row <= bottom; ++row) {
        for (int col = left; col <= right; ++col) {
            ScreenCell& cell = the_screen.cells[clamp_row(row)][clamp_col(col)];
            cell.ch = *buffer++;
            cell.attr = *buffer++;
        }
    }
}

void put_cell(int col, int row, int ch, int attr) {
    // Unlike the rectangle routines, drops a cell off the screen instead of clamping it. Note that
    // col comes before row here.
    if (row < 0 || row >= SCREEN_ROWS || col < 0 || col >= SCREEN_COLS) return;
    the_screen.cells[row][col] = ScreenCell{static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(attr)};
}

int console_print(const char* format, ...) {
    char small[512];
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    // The first vsnprintf uses up args; a second pass for long text needs its own copy.
    va_copy(again, args);
    int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return -1;
    }
    std::vector<char> large;
    const char* text = small;
    // length leaves out the terminating zero, so 511 bytes still fit and 512 already need the
    // large buffer.
    if (static_cast<std::size_t>(length) >= sizeof small) {
        large.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(large.data(), large.size(), format, again);
        text = large.data();
    }
    va_end(again);
    for (int i = 0; i < length; ++i) {
        int ch = static_cast<unsigned char>(text[i]);
        // The added carriage return is not part of the returned count.
        if (ch == '\n') teletype('\r');
        teletype(ch);
    }
    return length;
}

}  // namespace mv
