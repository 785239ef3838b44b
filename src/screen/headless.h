// The headless backend: the screen without a terminal, for tests.
//
// Keys are scripted as KeyCodes; the backend hands them to the program as the bytes an xterm
// sends, so they pass through the same key decoder as in the terminal. Each key arrives when
// the program next waits for one, except keys typed ahead, which a flushing read discards.
// The backend has a clock of its own: a wait with a time limit before a key ends by that limit
// (the user is still thinking), for at most MOST_THINKING_MS before each key, so that work that
// looks at something again and again while the program waits does not keep the key away.
//
// The window has a size, which the script changes between keys as a terminal's user does. The
// backend keeps its window as the terminal backend does (screen/window_view.h): a window
// smaller than 80 x 25 shows the notice in place of the screen, the keys scripted meanwhile
// wait behind it, and the screen is drawn whole once the window is large enough again. Every
// frame is rendered into the bytes a terminal would get, which a test may look at.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/window_view.h"

namespace mv {

// Thrown by the headless backend when the program waits for a key the script does not have.
struct HeadlessInputExhausted {};

// Thrown by the exit handler of a HeadlessSession instead of ending the test process.
struct ProgramEnded {
    int exit_code;
};

// The bytes an xterm sends for a key (UTF-8 for characters of code page 437 above 127, ESC
// and the letter or digit for an Alt combination); empty for a key that no terminal sends.
std::string terminal_bytes_of(KeyCode key);

class HeadlessBackend final : public Backend {
public:
    static constexpr std::int64_t MOST_THINKING_MS = 2000;

    HeadlessBackend();
    // Keys pressed one after the other, each when the program next waits. A key without
    // terminal bytes throws std::invalid_argument.
    void press(KeyCode key);
    void press(std::initializer_list<KeyCode> keys);
    // Every byte of a code page 437 text as one key press.
    void press_text(const char* text);
    // Raw bytes arriving together as one burst (a terminal sequence, pasted text). Once the
    // first byte is read the rest count as typed ahead: a flushing read drops them.
    void press_bytes(const std::string& bytes);
    // Keys already typed before the next read; a read_key_flush discards them.
    void type_ahead(KeyCode key);
    // The window takes this size once the keys pressed before have been read, as when the
    // user drags it while the program waits: the frame in the new window follows at once.
    void resize(int rows, int cols);
    bool keys_left() const;
    // Called whenever the program waits for a key and none is scripted: it may press more
    // (a test that generates keys as it goes, looking at the screen first).
    void set_refill(std::function<void(HeadlessBackend&)> refill) { m_refill = std::move(refill); }
    // Gets the bytes of every frame that sends any, with the size of the window it is for.
    using Display = std::function<void(int rows, int cols, const std::string& bytes)>;
    void set_display(Display display) { m_display = std::move(display); }
    // Called where the terminal would end the program from outside, rescue first: Ctrl-C typed
    // on the notice of a window too small. It must not return; without one, ProgramEnded with
    // the status of an end by Ctrl-C is thrown.
    void set_outside_end(std::function<void()> end) { m_outside_end = std::move(end); }

    // The code page 437 characters of a row, all 80 of them.
    std::string row_text(int row) const;
    std::string text_at(int row, int col, int length) const;
    int attr_at(int row, int col) const;
    int bells() const { return m_bells; }
    int flushes() const { return m_flushes; }
    int suspends() const { return m_suspends; }
    int rows() const { return m_view.rows(); }
    int cols() const { return m_view.cols(); }
    // The bytes of the keys scripted while the window was too small: all of them, those the
    // program read once it was large again, and those a flushing read dropped unread.
    std::size_t held_bytes() const { return m_held; }
    std::size_t held_bytes_read() const { return m_held_read; }
    std::size_t held_bytes_dropped() const { return m_held_dropped; }

    void flush(const Screen& screen) override;
    int read_byte(int timeout_ms) override;
    std::int64_t now_ms() override { return m_clock_ms; }
    void discard_input() override;
    void bell() override { ++m_bells; }
    void note_scroll(int top, int bottom, int lines) override { m_view.note_scroll(top, bottom, lines); }
    void suspend() override { ++m_suspends; }
    // A child had the terminal: the next frame draws the screen whole.
    void resume() override { m_view.invalidate(); }

private:
    struct Burst {
        std::string bytes;
        bool typed_ahead = false;
        int rows = 0;  // a change of the window to rows x cols when there are no bytes
        int cols = 0;
    };
    // Takes the scripted events of a window too small: resizes, and keys, which wait.
    void wait_behind_the_notice();
    void apply_resize(const Burst& burst);
    std::deque<Burst> m_bursts;
    std::size_t m_offset = 0;  // bytes of the front burst already delivered
    bool m_in_burst = false;   // the front burst has started arriving
    std::int64_t m_clock_ms = 0;
    std::int64_t m_thought_ms = 0;  // the time waits took since the last key
    int m_bells = 0;
    int m_flushes = 0;
    int m_suspends = 0;
    std::size_t m_held = 0;
    std::size_t m_held_read = 0;
    std::size_t m_held_dropped = 0;
    std::function<void(HeadlessBackend&)> m_refill;
    Display m_display;
    std::function<void()> m_outside_end;
    WindowView m_view;
};

// Installs a fresh headless backend, a clear screen, a keyboard without pending bytes, and an
// exit handler that throws ProgramEnded; puts the previous backend and exit handler back at
// the end of the scope.
class HeadlessSession {
public:
    HeadlessSession();
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;
    HeadlessBackend& keys() { return m_backend; }
    HeadlessBackend& screen() { return m_backend; }

private:
    HeadlessBackend m_backend;
    Backend* m_previous;
    ExitHandler m_previous_handler;
};

}  // namespace mv
