// The screen and the keyboard on a real terminal.
//
// The terminal runs in raw mode (no echo, no line buffering, Ctrl-C, Ctrl-Z and Ctrl-\ as plain
// bytes, no output processing) on the alternate screen with autowrap off. Each flush sends the
// cells that changed since the last one as UTF-8, in one write(). A window smaller than 80 x 25
// shows a notice to enlarge it instead of the screen until it is large enough.
//
// The cursor's shape at the end is the one the terminal had at start: as it reports it when
// asked at start, whatever time its answer takes (the start never waits for it, and the answers
// never reach the keyboard as keys); until it has come, or where none comes, as its terminfo
// entry's Se sets it, or the default shape where neither is known.
//
// The terminal is given back as it was found on every way out: shutdown(), the end of the
// process through exit(), and every signal that ends it by default (SIGTERM, SIGHUP, the crash
// signals including a stack overflow, SIGUSR1 ...), whose handlers restore it with
// async-signal-safe calls and raise the signal again.
// Only one terminal backend can be open at a time.
#pragma once

#include <cstdint>
#include <string>

#include "screen/screen.h"
#include "screen/terminal_answers.h"
#include "screen/window_view.h"

namespace mv {

// Whether the terminal fills erased cells with the background set (what terminfo calls bce),
// told from the environment at start: TERM, and TMUX and STY, which tmux and GNU screen set in
// the windows they run (TERM alone cannot tell them apart: both call themselves screen). tmux
// erases in colour though its terminfo entry does not say so; GNU screen does only with its bce
// option, and then names itself screen-bce. Where it cannot be told (both set, an unknown
// terminal) the answer is false, and the renderer writes blanks. Unset variables are null.
bool terminal_erases_in_colour(const char* term, const char* tmux, const char* sty);

// Called when the program is ended from outside (a hang-up, a termination, the terminal gone,
// Ctrl-C on the notice of a window too small), while the terminal is still the program's: keeps
// what can be kept and returns a line to show once the terminal is given back ("" for none).
using RescueHandler = std::string (*)();

class TerminalBackend final : public Backend {
public:
    TerminalBackend() = default;
    ~TerminalBackend() override;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    // Takes the terminal of standard input and output, or else the controlling terminal
    // (/dev/tty). 0, or -1 when there is no terminal (or another backend has it).
    int open();
    // Takes the terminal on the given descriptors, which stay the caller's.
    int open_on(int in_fd, int out_fd);
    bool is_open() const { return m_open; }

    void flush(const Screen& screen) override;
    // Waits with poll(); a change of the window size meanwhile redraws the screen at once.
    int read_byte(int timeout_ms) override;
    std::int64_t now_ms() override;
    void discard_input() override;
    // Rings with the next flush.
    void bell() override { m_bell = true; }
    void note_scroll(int top, int bottom, int lines) override;
    // The terminal in the mode it was found, for a child process; resume() takes it back and
    // redraws it fully at the next flush.
    void suspend() override;
    void resume() override;
    void shutdown() override;
    // A hang-up or termination that arrived meanwhile ends the program now, rescue first.
    void end_if_asked_from_outside() override;

    // What to do before the program ends from outside; without one it ends at once.
    void set_rescue_handler(RescueHandler handler);

private:
    void enter_raw_mode();
    void read_size();
    void prepare_restore();
    void ask_for_full_size();
    // The question for the terminal's cursor shape, to be sent ("" for a terminal not asked);
    // its answers are taken from the input whenever they come.
    std::string ask_cursor_shape();
    // A shape that the answers brought goes into what gives the terminal back.
    void note_answers();
    // Before the terminal is given back: answers still on their way shortly after the start are
    // waited for, so that they reach no shell as typing.
    void await_answers();
    void write_all(const std::string& bytes);
    [[noreturn]] void terminal_lost();
    // Runs the rescue, gives the terminal back and ends as the signal would (0: Ctrl-C).
    [[noreturn]] void end_from_outside(int signal_number);
    void take_input();

    WindowView m_view;
    TerminalAnswers m_answers;
    std::int64_t m_answer_deadline_ms = 0;
    const Screen* m_last_screen = nullptr;  // repainted when the window changes during a wait
    std::string m_cursor_shape;             // the terminal's own, sent when it is given back
    RescueHandler m_rescue = nullptr;
    int m_in_fd = -1;
    int m_out_fd = -1;
    int m_own_fd = -1;     // /dev/tty when this backend opened it
    int m_start_rows = 0;  // the size found at start when the backend asked for 80 x 25
    int m_start_cols = 0;
    bool m_open = false;
    bool m_suspended = false;
    bool m_bell = false;
};

}  // namespace mv
