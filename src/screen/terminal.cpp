#include "screen/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string_view>

#include "screen/terminal_answers.h"
#include "screen/terminfo.h"

namespace mv {
namespace {

// Alternate screen, no autowrap (so the bottom-right cell can be written), cursor shown as the
// PC showed it: a blinking underline, which leaves the highlighted typing marker under it
// visible (a block cursor on the grey marker cell turns it black again).
constexpr char ENTER_SEQUENCE[] = "\x1b[?1049h\x1b[?7l\x1b[?25h\x1b[3 q";

// The cursor's shape at the end where nothing better is known: the terminal's default, which
// many terminals take as a blinking block whatever their own shape is.
constexpr char DEFAULT_CURSOR_SHAPE[] = "\x1b[0 q";

// The question for the cursor's shape (DECRQSS for DECSCUSR), followed by one for the device
// attributes, which every terminal answers: its answer, in order behind the first one, says
// that no shape is coming where the terminal does not know the first question.
constexpr char CURSOR_SHAPE_QUESTION[] = "\x1bP$q q\x1b\\\x1b[c";
// How long after the start the answers are waited for when the terminal is given back before
// they have come, so that they reach neither the shell nor a child as typing. The start itself
// never waits for them.
constexpr int ANSWER_WAIT_MS = 200;

// How long a terminal that honours the request for 80 x 25 gets to resize at start.
constexpr int RESIZE_WAIT_MS = 200;

// How long the program may take to write its rescue file after a hang-up or termination.
constexpr unsigned RESCUE_WATCHDOG_SECONDS = 10;

// Ctrl-C on the notice of a window too small ends the program after the rescue, with the
// status a shell gives a program ended by Ctrl-C.
constexpr int EXIT_AFTER_RESCUE = 130;

// Every signal whose default action ends the process (the real-time signals aside).
constexpr int ENDING_SIGNALS[] = {SIGTERM, SIGHUP,  SIGQUIT, SIGINT,  SIGSEGV, SIGABRT,   SIGBUS,
                                  SIGFPE,  SIGILL,  SIGTRAP, SIGSYS,  SIGPIPE, SIGALRM,   SIGUSR1,
                                  SIGUSR2, SIGXCPU, SIGXFSZ, SIGPROF, SIGIO,   SIGVTALRM, SIGPWR};
constexpr std::size_t ENDING_SIGNAL_COUNT = std::size(ENDING_SIGNALS);

// A stack overflow leaves no room on the stack for the handler; it runs on this one.
constexpr std::size_t SIGNAL_STACK_SIZE = 64 * 1024;
alignas(16) unsigned char signal_stack[SIGNAL_STACK_SIZE];

// What the signal handlers need to give the terminal back, prepared before they can run: two
// texts, so that a new one is written while the handlers still see the other.
struct RestoreState {
    pid_t owner = 0;  // a child between fork() and exec() must not touch the program's terminal
    int in_fd = -1;
    int out_fd = -1;
    termios saved{};
    char text[2][96] = {};
    std::size_t length[2] = {0, 0};
    volatile std::sig_atomic_t current = 0;
    volatile std::sig_atomic_t armed = 0;
};

RestoreState restore;
volatile std::sig_atomic_t window_changed = 0;
// A hang-up or termination waiting for the program to save what was typed and end; 0 when none.
volatile std::sig_atomic_t deferred_signal = 0;
// The rescue runs once; set before the handlers can see a deferred signal.
volatile std::sig_atomic_t rescue_installed = 0;
int wake_pipe[2] = {-1, -1};
TerminalBackend* active_backend = nullptr;
struct sigaction previous_actions[ENDING_SIGNAL_COUNT];
struct sigaction previous_winch_action;
stack_t previous_signal_stack;
bool exit_hook_installed = false;

void write_fully(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        ssize_t written = ::write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd out{fd, POLLOUT, 0};
                if (::poll(&out, 1, 1000) > 0) continue;
            }
            return;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

// Async-signal-safe: getpid(), write() and tcsetattr() only.
void restore_terminal(int when) {
    if (restore.armed == 0 || ::getpid() != restore.owner) return;
    restore.armed = 0;
    int index = restore.current;
    write_fully(restore.out_fd, restore.text[index], restore.length[index]);
    ::tcsetattr(restore.in_fd, when, &restore.saved);
}

void on_ending_signal(int signal_number) {
    int saved_errno = errno;
    restore_terminal(TCSANOW);
    // The default action ends the process as the signal meant to once this handler returns.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
    errno = saved_errno;
}

// Ends the wait for a key in poll(), from a signal handler: one byte into the wake pipe.
void wake_the_wait() {
    if (wake_pipe[1] < 0) return;
    const char byte = 'w';
    [[maybe_unused]] ssize_t ignored = ::write(wake_pipe[1], &byte, 1);
}

// A hang-up or a termination: the program writes the rescue file at its next wait for a key
// and ends from there, since writing a file is nothing a signal handler may do. A second such
// signal, or no end within the watchdog's time, ends it at once.
void on_hang_up_or_termination(int signal_number) {
    if (rescue_installed == 0 || deferred_signal != 0) {
        on_ending_signal(signal_number);
        return;
    }
    int saved_errno = errno;
    deferred_signal = signal_number;
    ::alarm(RESCUE_WATCHDOG_SECONDS);
    wake_the_wait();
    errno = saved_errno;
}

void on_window_change(int) {
    int saved_errno = errno;
    window_changed = 1;
    wake_the_wait();
    errno = saved_errno;
}

void drain_wake_pipe() {
    char bytes[64];
    while (wake_pipe[0] >= 0 && ::read(wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

void shut_down_at_exit() {
    if (active_backend != nullptr) active_backend->shutdown();
}

void install_handlers() {
    stack_t stack{};
    stack.ss_sp = signal_stack;
    stack.ss_size = sizeof signal_stack;
    ::sigaltstack(&stack, &previous_signal_stack);

    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    action.sa_flags = SA_ONSTACK;
    // A second ending signal waits until the first has given the terminal back.
    sigemptyset(&action.sa_mask);
    for (int signal_number : ENDING_SIGNALS) sigaddset(&action.sa_mask, signal_number);
    struct sigaction deferred = action;
    deferred.sa_handler = on_hang_up_or_termination;
    for (std::size_t i = 0; i < ENDING_SIGNAL_COUNT; ++i) {
        const bool defer = ENDING_SIGNALS[i] == SIGHUP || ENDING_SIGNALS[i] == SIGTERM;
        ::sigaction(ENDING_SIGNALS[i], defer ? &deferred : &action, &previous_actions[i]);
    }

    struct sigaction winch {};
    winch.sa_handler = on_window_change;
    sigemptyset(&winch.sa_mask);
    winch.sa_flags = SA_RESTART;
    ::sigaction(SIGWINCH, &winch, &previous_winch_action);
}

void remove_handlers() {
    for (std::size_t i = 0; i < ENDING_SIGNAL_COUNT; ++i)
        ::sigaction(ENDING_SIGNALS[i], &previous_actions[i], nullptr);
    ::sigaction(SIGWINCH, &previous_winch_action, nullptr);
    ::sigaltstack(&previous_signal_stack, nullptr);
}

// What gives the terminal back: attributes, scroll region, autowrap, the cursor and its own
// shape, a screen cleared in the terminal's default colours and the main screen, and the
// window size found at start when the terminal took the size asked for. The Linux console and
// GNU screen (by default) have no alternate screen: without the clear the program's last frame
// would stay behind, grey on black.
std::string restore_sequence(const std::string& cursor_shape, int rows, int cols) {
    std::string text = "\x1b[0m\x1b[r\x1b[?7h\x1b[?25h" + cursor_shape + "\x1b[H\x1b[2J\x1b[?1049l";
    if (rows > 0 && cols > 0) text += "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(cols) + "t";
    return text;
}

bool is_set(const char* variable) { return variable != nullptr && variable[0] != '\0'; }

// The own shape of a terminal that neither answers nor has Se in its description, where the
// default shape is known to differ from it: urxvt's cursor is a steady block unless its
// cursorBlink resource is set, and urxvt takes the default shape as a blinking one. GNU screen
// passes the shape on to the terminal it runs in, and its own description for xterm gives Se
// as a steady block, which xterm and urxvt show of their own.
std::string known_cursor_shape(const char* term, const char* sty) {
    const std::string_view name = term != nullptr ? term : "";
    if (name.starts_with("rxvt-unicode")) return "\x1b[2 q";
    if (is_set(sty) && name.starts_with("screen")) return "\x1b[2 q";
    return "";
}

}  // namespace

bool terminal_erases_in_colour(const char* term, const char* tmux, const char* sty) {
    const std::string_view name = term != nullptr ? term : "";
    // Only tmux names itself so, and GNU screen with bce on names itself screen-bce: whatever
    // else the environment says, the innermost of them is the one named.
    if (name.starts_with("tmux") || name.find("-bce") != std::string_view::npos) return true;
    if (is_set(sty)) return false;
    if (is_set(tmux)) return true;
    if (name == "xterm-kitty") return false;  // kitty leaves erasing in colour out on purpose
    constexpr std::string_view erasing[] = {"xterm",   "rxvt",      "linux", "vte",   "gnome",
                                            "konsole", "alacritty", "foot",  "putty", "st-"};
    for (std::string_view prefix : erasing) {
        if (name.starts_with(prefix)) return true;
    }
    return name == "st";
}

TerminalBackend::~TerminalBackend() { shutdown(); }

int TerminalBackend::open() {
    if (::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1)
        return open_on(STDIN_FILENO, STDOUT_FILENO);
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (open_on(fd, fd) != 0) {
        ::close(fd);
        return -1;
    }
    m_own_fd = fd;
    return 0;
}

int TerminalBackend::open_on(int in_fd, int out_fd) {
    if (m_open || active_backend != nullptr) return -1;
    if (::isatty(in_fd) != 1 || ::isatty(out_fd) != 1) return -1;
    if (::tcgetattr(in_fd, &restore.saved) != 0) return -1;
    if (wake_pipe[0] < 0 && ::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return -1;

    m_in_fd = in_fd;
    m_out_fd = out_fd;
    restore.owner = ::getpid();
    restore.in_fd = in_fd;
    restore.out_fd = out_fd;
    m_start_rows = 0;
    m_start_cols = 0;
    m_view.clear_input();
    m_last_screen = nullptr;
    m_bell = false;
    m_suspended = false;
    m_view.invalidate();
    m_view.set_erases_in_colour(
        terminal_erases_in_colour(std::getenv("TERM"), std::getenv("TMUX"), std::getenv("STY")));

    m_cursor_shape = DEFAULT_CURSOR_SHAPE;
    prepare_restore();
    install_handlers();
    restore.armed = 1;
    enter_raw_mode();
    m_open = true;
    active_backend = this;
    if (!exit_hook_installed) {
        std::atexit(shut_down_at_exit);
        exit_hook_installed = true;
    }
    // The shape the cursor had before the program gives it its own: what the terminal says
    // when asked (VTE answers with its default, which gives back the shape of its profile;
    // xterm's and kitty's answers follow their settings), whenever its answer comes; until then,
    // or where none comes, the reset its description names (tmux does not answer; Se brings
    // back its cursor-style option's shape).
    m_cursor_shape = terminfo_cursor_reset();
    if (m_cursor_shape.empty()) m_cursor_shape = known_cursor_shape(std::getenv("TERM"), std::getenv("STY"));
    if (m_cursor_shape.empty()) m_cursor_shape = DEFAULT_CURSOR_SHAPE;
    prepare_restore();
    // The question goes before the program's own shape, which the terminal would report else.
    write_all(ask_cursor_shape() + ENTER_SEQUENCE);
    ask_for_full_size();
    prepare_restore();
    return 0;
}

void TerminalBackend::enter_raw_mode() {
    termios raw = restore.saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(m_in_fd, TCSANOW, &raw);
}

void TerminalBackend::read_size() {
    winsize size{};
    if (::ioctl(m_out_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        m_view.resized(size.ws_row, size.ws_col);
    } else {
        // A terminal that does not tell its size is taken to be large enough.
        m_view.resized(SCREEN_ROWS, SCREEN_COLS);
    }
}

void TerminalBackend::prepare_restore() {
    // The old size goes back only when the terminal took 80 x 25 and the user has not resized
    // it since.
    bool give_size_back = m_start_rows > 0 && m_view.rows() == SCREEN_ROWS && m_view.cols() == SCREEN_COLS;
    std::string text = give_size_back ? restore_sequence(m_cursor_shape, m_start_rows, m_start_cols)
                                      : restore_sequence(m_cursor_shape, 0, 0);
    int next = 1 - restore.current;
    std::size_t length = std::min(text.size(), sizeof restore.text[next]);
    std::memcpy(restore.text[next], text.data(), length);
    restore.length[next] = length;
    restore.current = next;
}

void TerminalBackend::ask_for_full_size() {
    window_changed = 0;
    read_size();
    if (!m_view.too_small()) return;
    m_start_rows = m_view.rows();
    m_start_cols = m_view.cols();
    write_all("\x1b[8;25;80t");
    std::int64_t deadline = now_ms() + RESIZE_WAIT_MS;
    while (m_view.too_small()) {
        std::int64_t left = deadline - now_ms();
        if (left <= 0) break;
        pollfd wake{wake_pipe[0], POLLIN, 0};
        ::poll(&wake, 1, static_cast<int>(left));
        drain_wake_pipe();
        window_changed = 0;
        read_size();
    }
}

std::string TerminalBackend::ask_cursor_shape() {
    m_answer_deadline_ms = now_ms() + ANSWER_WAIT_MS;
    m_answers = TerminalAnswers();
    // The Linux console knows neither question nor a shape to give back.
    const char* term = std::getenv("TERM");
    if (term != nullptr && std::string_view(term).starts_with("linux")) return "";
    m_answers.expect();
    return CURSOR_SHAPE_QUESTION;
}

void TerminalBackend::note_answers() {
    if (m_answers.shape().empty() || m_answers.shape() == m_cursor_shape) return;
    m_cursor_shape = m_answers.shape();
    prepare_restore();
}

void TerminalBackend::await_answers() {
    while (m_answers.waiting()) {
        const std::int64_t left = m_answer_deadline_ms - now_ms();
        if (left <= 0) break;
        pollfd in{m_in_fd, POLLIN, 0};
        const int ready = ::poll(&in, 1, static_cast<int>(left));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        char bytes[256];
        const ssize_t n = ::read(m_in_fd, bytes, sizeof bytes);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        m_answers.discard(bytes, static_cast<std::size_t>(n), now_ms());
    }
    note_answers();
}

void TerminalBackend::write_all(const std::string& bytes) {
    write_fully(m_out_fd, bytes.data(), bytes.size());
}

void TerminalBackend::flush(const Screen& screen) {
    if (!m_open || m_suspended) return;
    m_last_screen = &screen;
    if (window_changed != 0) {
        window_changed = 0;
        drain_wake_pipe();
        // Whatever the terminal did with its cells on the resize, the screen comes back whole.
        read_size();
        prepare_restore();
    }
    std::string out;
    m_view.render(screen, out);
    if (m_bell) out += '\a';
    m_bell = false;
    if (!out.empty()) write_all(out);
}

int TerminalBackend::read_byte(int timeout_ms) {
    if (deferred_signal != 0) end_from_outside(deferred_signal);
    if (!m_open) return -1;
    // While the notice stands in place of the screen, keys wait.
    if (const int byte = m_view.next_byte(); byte >= 0) return byte;
    const std::int64_t deadline = timeout_ms >= 0 ? now_ms() + timeout_ms : -1;
    for (;;) {
        const bool hidden = m_view.too_small();
        int wait = -1;
        if (deadline >= 0 && !hidden) wait = static_cast<int>(std::max<std::int64_t>(0, deadline - now_ms()));
        pollfd fds[2] = {{m_in_fd, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
        int ready = ::poll(fds, 2, wait);
        if (ready < 0 && errno != EINTR) return -1;
        if (deferred_signal != 0) end_from_outside(deferred_signal);
        if ((fds[1].revents & POLLIN) != 0) drain_wake_pipe();
        // The screen waiting for this key is shown again in the new window at once.
        if (window_changed != 0 && m_last_screen != nullptr) flush(*m_last_screen);
        if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) take_input();
        if (!m_view.too_small()) {
            if (const int byte = m_view.next_byte(); byte >= 0) return byte;
            if (deadline >= 0 && now_ms() >= deadline) return -1;
        } else if (m_view.asked_to_end()) {
            // A window that cannot grow still has a way out, and what was typed is kept.
            end_from_outside(0);
        }
    }
}

void TerminalBackend::take_input() {
    char bytes[256];
    const ssize_t n = ::read(m_in_fd, bytes, sizeof bytes);
    if (n > 0) {
        const std::size_t kept = m_answers.take(bytes, static_cast<std::size_t>(n), now_ms());
        note_answers();
        m_view.take_input(bytes, kept);
        return;
    }
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) terminal_lost();
}

std::int64_t TerminalBackend::now_ms() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void TerminalBackend::discard_input() {
    m_view.clear_input();
    if (!m_open) return;
    // While the answers are awaited, what is thrown away is looked at first: it may hold them.
    if (!m_answers.waiting()) ::tcflush(m_in_fd, TCIFLUSH);
    // Raw mode reads return at once; this takes what arrived between the flush and now.
    char bytes[256];
    ssize_t n = 0;
    while ((n = ::read(m_in_fd, bytes, sizeof bytes)) > 0)
        m_answers.discard(bytes, static_cast<std::size_t>(n), now_ms());
    m_answers.discard(nullptr, 0, now_ms());
    note_answers();
}

void TerminalBackend::note_scroll(int top, int bottom, int lines) {
    if (!m_open || m_suspended || window_changed != 0) return;
    m_view.note_scroll(top, bottom, lines);
}

void TerminalBackend::suspend() {
    if (!m_open || m_suspended) return;
    await_answers();
    write_all(restore_sequence(m_cursor_shape, 0, 0));
    restore.armed = 0;
    ::tcsetattr(m_in_fd, TCSADRAIN, &restore.saved);
    m_suspended = true;
}

void TerminalBackend::resume() {
    if (!m_open || !m_suspended) return;
    m_suspended = false;
    enter_raw_mode();
    restore.armed = 1;
    write_all(ENTER_SEQUENCE);
    window_changed = 0;
    drain_wake_pipe();
    read_size();
    prepare_restore();
}

void TerminalBackend::shutdown() {
    if (!m_open) return;
    if (!m_suspended) {
        await_answers();
        restore_terminal(TCSADRAIN);
    }
    restore.armed = 0;
    remove_handlers();
    if (m_own_fd >= 0) ::close(m_own_fd);
    m_own_fd = -1;
    m_open = false;
    m_suspended = false;
    m_last_screen = nullptr;
    active_backend = nullptr;
}

void TerminalBackend::end_if_asked_from_outside() {
    if (deferred_signal != 0) end_from_outside(deferred_signal);
}

void TerminalBackend::terminal_lost() {
    // Nobody can answer any more: keep what was typed and end as a hang-up does.
    end_from_outside(SIGHUP);
}

void TerminalBackend::end_from_outside(int signal_number) {
    const std::string said = m_rescue != nullptr ? m_rescue() : std::string();
    shutdown();
    if (!said.empty()) write_fully(STDERR_FILENO, said.data(), said.size());
    if (signal_number == 0) std::_Exit(EXIT_AFTER_RESCUE);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
    std::_Exit(128 + signal_number);
}

void TerminalBackend::set_rescue_handler(RescueHandler handler) {
    m_rescue = handler;
    rescue_installed = handler != nullptr ? 1 : 0;
}

}  // namespace mv
