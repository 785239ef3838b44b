/*
 * Plays both the terminal and its user in memory. Queued keys become the bytes a terminal sends,
 * and read_byte hands them out one at a time, while flush passes each frame to m_view and what it
 * writes to m_display. The queue holds bursts, each one key press, a block of raw bytes or a
 * resize, and time passes only as a counter. HeadlessSession puts such a backend in place of the
 * current one and turns the program's exit into a ProgramEnded exception.
 */
#include "screen/headless.h"

#include <stdexcept>

#include "platform/code_page.h"
#include "screen/key_decoder.h"

namespace mv {
namespace {

std::string utf8_of(char32_t ch) {
    std::string out;
    append_utf8(ch, out);
    return out;
}

// ESC and the letter or digit whose Alt combination has the scan code.
std::string alt_bytes_of(int scan) {
    // The range also spans capitals and signs, which are skipped: "[" and "O" behind ESC would
    // begin a cursor or function key instead.
    for (int ch = '0'; ch <= 'z'; ++ch) {
        bool lower_or_digit = (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
        if (lower_or_digit && alt_scan_code(static_cast<std::uint8_t>(ch)) == scan) {
            return std::string("\x1b") + static_cast<char>(ch);
        }
    }
    return {};
}

std::string extended_bytes_of(KeyCode key) {
    switch (key) {
        case KEY_UP:
            return "\x1b[A";
        case KEY_DOWN:
            return "\x1b[B";
        case KEY_RIGHT:
            return "\x1b[C";
        case KEY_LEFT:
            return "\x1b[D";
        case KEY_HOME:
            return "\x1b[H";
        case KEY_END:
            return "\x1b[F";
        case KEY_INS:
            return "\x1b[2~";
        case KEY_DEL:
            return "\x1b[3~";
        case KEY_PGUP:
            return "\x1b[5~";
        case KEY_PGDN:
            return "\x1b[6~";
        case KEY_F1:
            return "\x1bOP";
        case KEY_F2:
            return "\x1bOQ";
        case KEY_F3:
            return "\x1bOR";
        case KEY_F4:
            return "\x1bOS";
        case KEY_F5:
            return "\x1b[15~";
        case KEY_F6:
            return "\x1b[17~";
        case KEY_F7:
            return "\x1b[18~";
        case KEY_F8:
            return "\x1b[19~";
        case KEY_F9:
            return "\x1b[20~";
        case KEY_F10:
            return "\x1b[21~";
        case KEY_F11:
            return "\x1b[23~";
        case KEY_F12:
            return "\x1b[24~";
        case KEY_EXTENDED + 15:
            return "\x1b[Z";  // Shift+Tab
        default:
            // What is left of the key is a scan code; one without a letter or digit gives "",
            // which press and type_ahead refuse.
            return alt_bytes_of(key - KEY_EXTENDED);
    }
}

[[noreturn]] void throw_program_ended(int exit_code) { throw ProgramEnded{exit_code}; }

// The status of a program that Ctrl-C ended, as a shell gives it.
constexpr int EXIT_AFTER_CTRL_C = 130;

}  // namespace

std::string terminal_bytes_of(KeyCode key) {
    if (key <= 0) return {};
    // Byte 127 is the Backspace key of a terminal; the character 127 is typed as its glyph.
    if (key < 127) return std::string(1, static_cast<char>(key));
    if (key < 256) return utf8_of(cp437_glyphs[static_cast<std::size_t>(key)]);
    return extended_bytes_of(key);
}

HeadlessBackend::HeadlessBackend() {
    // As tmux does, where the end-to-end tests run.
    m_view.set_erases_in_colour(true);
}

void HeadlessBackend::press(KeyCode key) {
    std::string bytes = terminal_bytes_of(key);
    if (bytes.empty()) throw std::invalid_argument("no terminal sends this key");
    m_bursts.push_back(Burst{bytes, false});
}

void HeadlessBackend::press(std::initializer_list<KeyCode> keys) {
    for (KeyCode key : keys) press(key);
}

void HeadlessBackend::press_text(const char* text) {
    // Without the step through unsigned char a signed char above 127 would turn negative and be
    // refused. Code 132, "ä" in code page 437, is queued as the two bytes C3 A4.
    for (const char* p = text; *p != '\0'; ++p) press(static_cast<KeyCode>(static_cast<unsigned char>(*p)));
}

void HeadlessBackend::press_bytes(const std::string& bytes) {
    if (!bytes.empty()) m_bursts.push_back(Burst{bytes, false});
}

void HeadlessBackend::type_ahead(KeyCode key) {
    std::string bytes = terminal_bytes_of(key);
    if (bytes.empty()) throw std::invalid_argument("no terminal sends this key");
    m_bursts.push_back(Burst{bytes, true});
}

void HeadlessBackend::resize(int rows, int cols) {
    if (rows <= 0 || cols <= 0) throw std::invalid_argument("a window has rows and columns");
    // Empty bytes mark a burst as a resize. This holds because press and type_ahead throw on empty
    // bytes and press_bytes ignores them.
    m_bursts.push_back(Burst{"", false, rows, cols});
}

bool HeadlessBackend::keys_left() const { return !m_bursts.empty(); }

std::string HeadlessBackend::row_text(int row) const { return text_at(row, 0, SCREEN_COLS); }

std::string HeadlessBackend::text_at(int row, int col, int length) const {
    std::string text;
    // Cuts off at the right edge only, so row and col must lie on the screen. The result holds one
    // cell code per column, not UTF-8.
    for (int c = col; c < col + length && c < SCREEN_COLS; ++c) {
        text += static_cast<char>(mv::screen().cells[row][c].ch);
    }
    return text;
}

int HeadlessBackend::attr_at(int row, int col) const { return mv::screen().cells[row][col].attr; }

void HeadlessBackend::flush(const Screen& screen) {
    ++m_flushes;
    std::string out;
    m_view.render(screen, out);
    if (!out.empty() && m_display) m_display(m_view.rows(), m_view.cols(), out);
}

// Bytes that m_view kept while the notice stood come before the queue, so typing order is kept. A
// resize yields no byte; the loop starts over because the new window may be too small.
int HeadlessBackend::read_byte(int timeout_ms) {
    for (;;) {
        if (const int byte = m_view.next_byte(); byte >= 0) {
            ++m_held_read;
            return byte;
        }
        if (m_view.too_small()) {
            wait_behind_the_notice();
            continue;
        }
        if (!m_in_burst) {
            // Between two bursts: the user is still thinking.
            if (timeout_ms >= 0 && m_thought_ms + timeout_ms <= MOST_THINKING_MS) {
                // The wait costs no real time. Timeouts add up to at most MOST_THINKING_MS before
                // the next burst starts, so a program that polls with a positive timeout does get
                // its key; a negative timeout starts the burst at once. Inside a burst no wait
                // ends empty, which keeps an escape sequence together.
                m_clock_ms += timeout_ms;
                m_thought_ms += timeout_ms;
                return -1;
            }
            m_thought_ms = 0;
            if (m_bursts.empty() && m_refill) m_refill(*this);
            if (m_bursts.empty()) throw HeadlessInputExhausted{};
            if (m_bursts.front().bytes.empty()) {
                const Burst resize = m_bursts.front();
                m_bursts.pop_front();
                apply_resize(resize);
                continue;
            }
            m_in_burst = true;
            m_offset = 0;
        }
        const std::string& bytes = m_bursts.front().bytes;
        // Copied before the pop below, which destroys the string that bytes refers to.
        int byte = static_cast<unsigned char>(bytes[m_offset++]);
        if (m_offset == bytes.size()) {
            m_bursts.pop_front();
            m_in_burst = false;
            m_offset = 0;
        }
        return byte;
    }
}

void HeadlessBackend::wait_behind_the_notice() {
    // Asked before the queue is touched, so a Ctrl-C taken in on the round before ends the program
    // even when no keys are left.
    if (m_view.asked_to_end()) {
        if (m_outside_end) m_outside_end();
        throw ProgramEnded{EXIT_AFTER_CTRL_C};
    }
    // The notice stands as long as the user likes: no wait ends without a key.
    if (m_bursts.empty() && m_refill) m_refill(*this);
    if (m_bursts.empty()) throw HeadlessInputExhausted{};
    const Burst burst = m_bursts.front();
    m_bursts.pop_front();
    if (burst.bytes.empty()) {
        apply_resize(burst);
    } else {
        m_held += m_view.take_input(burst.bytes.data(), burst.bytes.size());
    }
}

void HeadlessBackend::apply_resize(const Burst& burst) {
    m_view.resized(burst.rows, burst.cols);
    // The screen waiting for the key is shown in the new window at once.
    flush(mv::screen());
}

// Drops typed-ahead bursts up to the first that is not: of type_ahead(A), press(B), type_ahead(C)
// only A goes. A resize stops it too.
void HeadlessBackend::discard_input() {
    m_held_dropped += m_view.input_waiting();
    m_view.clear_input();
    // The rest of a burst already arriving is typed ahead as well.
    if (m_in_burst) {
        // Goes whether typed ahead or not: if only the ESC of "\x1b[A" was read, "[A" is dropped.
        m_bursts.pop_front();
        m_in_burst = false;
        m_offset = 0;
    }
    while (!m_bursts.empty() && m_bursts.front().typed_ahead) m_bursts.pop_front();
}

HeadlessSession::HeadlessSession()
    : m_previous(&backend()), m_previous_handler(set_exit_handler(throw_program_ended)) {
    set_backend(&m_backend);
    clear_screen();
    reset_keyboard();
}

// The global backend pointer refers to a member of this object, so it must be put back before that
// member goes. Nested sessions have to end in reverse order, as each restores what it found.
HeadlessSession::~HeadlessSession() {
    reset_keyboard();
    set_backend(m_previous);
    set_exit_handler(m_previous_handler);
}

}  // namespace mv
