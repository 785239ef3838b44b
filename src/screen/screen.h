// The one text screen: 25 rows by 80 columns of cells (code page 437 character, attribute),
// the text cursor, and the primitives that every screen of the program draws with.
//
// Nothing writes to the terminal directly. The primitives change the cells in memory; the
// backend shows them (a real terminal, or the headless backend of the tests) when the program
// waits for a key.
#pragma once

#include <cstdint>

namespace mv {

inline constexpr int SCREEN_ROWS = 25;
inline constexpr int SCREEN_COLS = 80;

// Attribute byte: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
inline constexpr std::int16_t attr_normal = 0x07;
inline constexpr std::int16_t attr_inverse = 0x70;
inline constexpr std::int16_t attr_blink = 0x87;

struct ScreenCell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = attr_normal;
    friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

struct Screen {
    ScreenCell cells[SCREEN_ROWS][SCREEN_COLS];
    int cursor_row = 0;
    int cursor_col = 0;
};

// Where the screen is shown and keys come from: the terminal, or the headless test backend.
class Backend {
public:
    virtual ~Backend() = default;
    // Shows the screen; called before the program waits for a key.
    virtual void flush(const Screen& screen) = 0;
    // One input byte, or -1 when none arrives within timeout_ms (a negative timeout waits
    // as long as it takes).
    virtual int read_byte(int timeout_ms) = 0;
    // Milliseconds of a monotonic clock, for telling a lone Esc from a key sequence.
    virtual std::int64_t now_ms() = 0;
    // Drops every byte typed ahead and not read yet.
    virtual void discard_input() = 0;
    virtual void bell() = 0;
    // The whole-width rows top..bottom moved up (lines > 0) or down (lines < 0); a renderer
    // may use this to scroll the terminal instead of redrawing the rows.
    virtual void note_scroll(int top, int bottom, int lines) {
        (void)top;
        (void)bottom;
        (void)lines;
    }
    // Hands the terminal to a child process and takes it back afterwards.
    virtual void suspend() {}
    virtual void resume() {}
    // Gives the terminal back as it was found; called on every way out of the program.
    virtual void shutdown() {}
    // Called by waits other than the one for a key (for a child process) whenever they wake: a
    // backend that ends the program from its key wait when a signal from outside asks for it
    // (after keeping what was typed) ends it here as well, since the key wait may be far off.
    virtual void end_if_asked_from_outside() {}
};

// The backend in use; the program installs the terminal, tests install a headless backend.
void set_backend(Backend* backend);
Backend& backend();

// The one screen. Tests read its cells; the program changes it only through the primitives.
Screen& screen();

// Shows the screen now (the keyboard does this before it waits).
void flush_screen();

void clear_screen();
void scroll_up(int top, int left, int bottom, int right, int lines);
void scroll_down(int top, int left, int bottom, int right, int lines);
void get_cursor(int& row, int& col);
void set_cursor(int row, int col);

// Teletype output of ch; a code from 32 to 255 is stored with attr_normal.
void write_char(int ch);
// Teletype output of ch; the cell keeps its attribute; 7 rings the bell.
void echo_char(int ch);
// Stores ch (any code, as its glyph) with attr under the cursor; the cursor stays.
void write_char_attr(int ch, int attr);
void write_text_attr(const char* text, int attr);
void write_text(const char* text);
void write_at(int row, int col, const char* text);
void write_at_attr(int row, int col, const char* text, int attr);

// Copies the cells of the rectangle into buffer, two bytes a cell (character, attribute),
// row by row; buffer holds (bottom - top + 1) * (right - left + 1) * 2 bytes.
void save_rect(int top, int left, int bottom, int right, std::uint8_t* buffer);
void restore_rect(int top, int left, int bottom, int right, const std::uint8_t* buffer);
void put_cell(int col, int row, int ch, int attr);

// Formatted console output at the cursor, printf style: every "\n" starts the next row at
// column 0, every other byte goes out by teletype output and keeps the cell's attribute.
// Returns the number of bytes written.
int console_print(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace mv
