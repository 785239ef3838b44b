#include "screen/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "screen/key_decoder.h"
#include "screen/screen.h"
#include "screen/terminfo_entry.h"
#include "support/scoped_variable.h"
#include "support/screen_text.h"

namespace mv {
namespace {

using test::put_text;
using test::ScopedVariable;

TEST(TerminalErasesInColour, TellsFromTheEnvironmentWhereErasingIsSafe) {
    const char* const TMUX = "/tmp/tmux-1000/default,4711,0";
    const char* const STY = "4712.pts-0.rechner";
    struct Case {
        const char* term;
        const char* tmux;
        const char* sty;
        bool erases;
    };
    const Case cases[] = {
        {"xterm-256color", nullptr, nullptr, true},
        {"xterm", "", "", true},  // empty counts as unset
        {"rxvt-unicode-256color", nullptr, nullptr, true},
        {"linux", nullptr, nullptr, true},
        {"screen", TMUX, nullptr, true},  // tmux calls itself screen by default
        {"tmux-256color", nullptr, nullptr, true},
        {"screen", nullptr, STY, false},  // GNU screen without bce
        {"screen-bce", nullptr, STY, true},
        {"screen.xterm-256color", nullptr, STY, false},
        {"xterm-256color", TMUX, STY, false},  // which of the two is innermost cannot be told
        {"tmux-256color", TMUX, STY, true},    // screen never names itself tmux
        {"screen", nullptr, nullptr, false},   // a screen window reached through ssh
        {"xterm-kitty", nullptr, nullptr, false},
        {"vt100", nullptr, nullptr, false},
        {"dumb", nullptr, nullptr, false},
        {nullptr, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term != nullptr ? c.term : "(no TERM)") +
                     (c.tmux != nullptr ? " TMUX" : "") + (c.sty != nullptr ? " STY" : ""));
        EXPECT_EQ(terminal_erases_in_colour(c.term, c.tmux, c.sty), c.erases);
    }
}

// The backend on a pseudo terminal: the test reads what the program would send to the
// terminal from the master side.
class TerminalOnPty : public ::testing::Test {
protected:
    void SetUp() override {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(::grantpt(master), 0);
        ASSERT_EQ(::unlockpt(master), 0);
        slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        set_size(25, 80);
        ASSERT_EQ(::tcgetattr(slave, &original), 0);
        // A terminal whose description gives its own cursor shape back, and one whose does not.
        char directory[] = "/tmp/mv-terminfo-XXXXXX";
        ASSERT_NE(::mkdtemp(directory), nullptr);
        terminfo_directory = directory;
        test::install_entry(terminfo_directory, "mv-test", test::compiled_entry({{"Se", "\x1b[2 q"}}));
        test::install_entry(terminfo_directory, "mv-bare", test::compiled_entry({}));
        terminfo_variable.set(directory);
    }
    void TearDown() override {
        if (answering.joinable()) answering.join();
        terminal.shutdown();
        ::close(slave);
        ::close(master);
        for (const char* name : {"/m/mv-test", "/m/mv-bare", "/m", ""}) {
            const std::string path = terminfo_directory + name;
            ::remove(path.c_str());
        }
    }
    void set_size(int rows, int cols) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(cols);
        ::ioctl(master, TIOCSWINSZ, &size);
    }
    void resize(int rows, int cols) {
        set_size(rows, cols);
        // The pty is not the test's controlling terminal, so the kernel does not signal.
        std::raise(SIGWINCH);
    }
    // Opens the backend on the pty, which never answers. What came before the question is kept
    // for sent().
    int open_terminal() {
        const int result = open_answering("");
        answered();
        return result;
    }
    // Opens the backend on the pty, whose other side reads up to the question and writes the
    // answer delay_ms later; answered() waits for that. sent() only after answered().
    int open_answering(const std::string& answer, int delay_ms = 0) {
        answering = std::thread([this, answer, delay_ms] {
            char buffer[256];
            pollfd in{master, POLLIN, 0};
            while (asked.find(QUESTION) == std::string::npos && ::poll(&in, 1, 2000) > 0) {
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n <= 0) break;
                asked.append(buffer, static_cast<std::size_t>(n));
            }
            if (answer.empty()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
            [[maybe_unused]] ssize_t ignored = ::write(master, answer.data(), answer.size());
        });
        return terminal.open_on(slave, slave);
    }
    void answered() {
        if (!answering.joinable()) return;
        answering.join();
        const std::size_t question = asked.find(QUESTION);
        if (question != std::string::npos) unread = asked.substr(question + std::string(QUESTION).size());
    }
    // The keys in what the backend delivers until nothing more comes for 100 ms.
    std::string keys_read() {
        KeyDecoder decoder;
        std::string keys;
        for (int byte = terminal.read_byte(1000); byte >= 0; byte = terminal.read_byte(100)) {
            decoder.feed(static_cast<std::uint8_t>(byte), terminal.now_ms());
            while (decoder.key_ready(terminal.now_ms())) keys += static_cast<char>(decoder.take_key());
        }
        while (decoder.key_ready(terminal.now_ms() + 1000)) keys += static_cast<char>(decoder.take_key());
        return keys;
    }
    // Everything the backend wrote so far.
    std::string sent() {
        std::string out;
        out.swap(unread);
        char buffer[4096];
        pollfd in{master, POLLIN, 0};
        while (::poll(&in, 1, 50) > 0) {
            ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            out.append(buffer, static_cast<std::size_t>(n));
        }
        return out;
    }
    termios current() {
        termios now{};
        ::tcgetattr(slave, &now);
        return now;
    }

    static constexpr const char* QUESTION = "\x1bP$q q\x1b\\\x1b[c";
    std::thread answering;
    std::string asked;   // what the backend sent up to its question, the question included
    std::string unread;  // what it sent after the question and the answering side read
    ScopedVariable term_variable{"TERM", "mv-test"};
    ScopedVariable sty_variable{"STY", nullptr};
    ScopedVariable terminfo_variable{"TERMINFO", nullptr};
    std::string terminfo_directory;
    int master = -1;
    int slave = -1;
    termios original{};
    TerminalBackend terminal;
    Screen screen;
};

TEST_F(TerminalOnPty, OpenEntersRawModeOnTheAlternateScreenAndShutdownGivesItBack) {
    ASSERT_EQ(open_terminal(), 0);
    termios raw = current();
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    // The cursor as the PC showed it: a blinking underline.
    EXPECT_EQ(sent(), "\x1b[?1049h\x1b[?7l\x1b[?25h\x1b[3 q");

    terminal.shutdown();
    terminal.shutdown();
    termios back = current();
    EXPECT_EQ(back.c_lflag, original.c_lflag);
    EXPECT_EQ(back.c_iflag, original.c_iflag);
    EXPECT_EQ(back.c_oflag, original.c_oflag);
    std::string restore = sent();
    EXPECT_NE(restore.find("\x1b[0m"), std::string::npos);
    EXPECT_NE(restore.find("\x1b[?7h"), std::string::npos);
    EXPECT_NE(restore.find("\x1b[?1049l"), std::string::npos);
    // The terminal's own cursor shape as its description gives it, and a screen cleared in its
    // default colours before the main screen comes back, for terminals without an alternate
    // screen.
    EXPECT_NE(restore.find("\x1b[0m\x1b[r\x1b[?7h\x1b[?25h\x1b[2 q\x1b[H\x1b[2J\x1b[?1049l"),
              std::string::npos);
}

// The terminal is asked for its shape before the program sets its own, and the start goes on at
// once: the answer counts whenever it comes, among the keys or long after the first frame;
// where it gives none, its description's reset counts, and without that the default shape.
// The answers never come out as keys.
TEST_F(TerminalOnPty, GivesTheCursorBackTheShapeTheTerminalHadAtStart) {
    struct Case {
        const char* name;
        const char* term;
        std::string answer;  // written delay_ms after the question arrives
        int delay_ms;
        const char* shape;
    };
    const Case cases[] = {
        {"steady underline", "mv-test", "\x1bP1$r4 q\x1b\\\x1b[?62;22c", 0, "\x1b[4 q"},
        {"an answer long after the first frame", "mv-test", "\x1bP1$r4 q\x1b\\\x1b[?62;22c", 400, "\x1b[4 q"},
        {"the terminal's default", "mv-test", "\x1bP1$r0 q\x1b\\\x1b[?65;1;9c", 0, "\x1b[0 q"},
        {"DEC's way of marking it valid", "mv-bare", "\x1bP0$r6 q\x1b\\\x1b[?64c", 0, "\x1b[6 q"},
        {"the question unknown", "mv-test", "\x1bP0$r\x1b\\\x1b[?1;2c", 0, "\x1b[2 q"},
        {"only the device attributes", "mv-bare", "\x1b[?1;2c", 0, "\x1b[0 q"},
        {"no answer at all", "mv-test", "", 0, "\x1b[2 q"},
        {"no answer and no reset", "mv-bare", "", 0, "\x1b[0 q"},
        {"urxvt, known to blink on the default", "rxvt-unicode-256color", "\x1b[?1;2c", 0, "\x1b[2 q"},
        {"GNU screen", "screen", "\x1b[?1;2c", 0, "\x1b[2 q"},
    };
    put_text(screen, 1, 2, "Malvetrin", 0x07);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        term_variable.set(c.term);
        sty_variable.set(std::string_view(c.term) == "screen" ? "4712.pts-0.rechner" : nullptr);
        asked.clear();
        const std::int64_t start = terminal.now_ms();
        ASSERT_EQ(open_answering(c.answer, c.delay_ms), 0);
        // The first frame goes out without waiting for an answer.
        terminal.flush(screen);
        EXPECT_LT(terminal.now_ms() - start, 100);
        ASSERT_EQ(::write(master, "k", 1), 1);
        answered();
        // The question comes before the program's own shape.
        EXPECT_EQ(asked.rfind(QUESTION, 0), 0u);
        EXPECT_EQ(sent().rfind("\x1b[?1049h\x1b[?7l\x1b[?25h\x1b[3 q", 0), 0u);
        EXPECT_EQ(keys_read(), "k");
        terminal.shutdown();
        EXPECT_NE(sent().find(std::string("\x1b[?25h") + c.shape + "\x1b[H"), std::string::npos);
    }
}

// Keys typed ahead are thrown away before a menu reads its key: an answer among them counts, and
// when the throw cuts an answer in two its rest never comes out as keys.
TEST_F(TerminalOnPty, AnswersThrownAwayWithKeysTypedAheadCountAndNeverLeak) {
    struct Case {
        const char* name;
        const char* before;  // arrived before the discard
        const char* after;   // arrived behind it
    };
    const Case cases[] = {
        {"whole among keys", "ab\x1bP1$r4 q\x1b\\\x1b[?62;22cc", "k"},
        {"cut behind its Esc", "\x1b", "P1$r4 q\x1b\\\x1b[?62;22ck"},
        {"cut inside the shape", "\x1bP1$r4", " q\x1b\\\x1b[?62;22ck"},
        {"cut inside the device attributes", "\x1bP1$r4 q\x1b\\\x1b[?6", "2;22ck"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(open_terminal(), 0);
        ASSERT_EQ(::write(master, c.before, std::strlen(c.before)),
                  static_cast<ssize_t>(std::strlen(c.before)));
        ::usleep(20000);
        terminal.discard_input();
        ASSERT_EQ(::write(master, c.after, std::strlen(c.after)), static_cast<ssize_t>(std::strlen(c.after)));
        EXPECT_EQ(keys_read(), "k");
        sent();
        terminal.shutdown();
        EXPECT_NE(sent().find("\x1b[?25h\x1b[4 q\x1b[H"), std::string::npos);
    }
}

TEST_F(TerminalOnPty, FlushSendsOnlyChangesAndRingsTheBell) {
    ASSERT_EQ(open_terminal(), 0);
    sent();
    put_text(screen, 1, 2, "Malvetrin", 0x07);
    terminal.flush(screen);
    std::string full = sent();
    EXPECT_NE(full.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(full.find("Malvetrin"), std::string::npos);

    terminal.flush(screen);
    EXPECT_EQ(sent(), "");

    screen.cells[1][2].ch = 'm';
    terminal.bell();
    terminal.flush(screen);
    EXPECT_EQ(sent(), "\n\x1b[3Gm\x1b[H\a");
}

// The environment at the start decides: xterm clears the first frame in the colour of its
// blanks, GNU screen without bce gets the blanks written.
TEST_F(TerminalOnPty, OpenTellsFromTheEnvironmentWhetherTheTerminalErasesInColour) {
    struct Case {
        const char* term;
        const char* sty;
        const char* frame_start;
    };
    const Case cases[] = {
        {"xterm-256color", nullptr, "\x1b[H\x1b[0;37;40m\x1b[2J\n\x1b[3GMalvetrin"},
        {"screen", "4712.pts-0.rechner", "\x1b[0m\x1b[H\x1b[2J\x1b[37;40m"},
    };
    const std::string saved_term = std::getenv("TERM") != nullptr ? std::getenv("TERM") : "";
    const std::string saved_sty = std::getenv("STY") != nullptr ? std::getenv("STY") : "";
    const std::string saved_tmux = std::getenv("TMUX") != nullptr ? std::getenv("TMUX") : "";
    put_text(screen, 1, 2, "Malvetrin", 0x07);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        ::setenv("TERM", c.term, 1);
        ::unsetenv("TMUX");
        if (c.sty != nullptr) {
            ::setenv("STY", c.sty, 1);
        } else {
            ::unsetenv("STY");
        }
        ASSERT_EQ(open_terminal(), 0);
        sent();
        terminal.flush(screen);
        EXPECT_EQ(sent().rfind(c.frame_start, 0), 0u);
        terminal.shutdown();
        sent();
    }
    auto restore = [](const char* name, const std::string& value) {
        if (value.empty()) {
            ::unsetenv(name);
        } else {
            ::setenv(name, value.c_str(), 1);
        }
    };
    restore("TERM", saved_term);
    restore("STY", saved_sty);
    restore("TMUX", saved_tmux);
}

TEST_F(TerminalOnPty, ReadByteDeliversTypedBytesAndTimesOut) {
    ASSERT_EQ(open_terminal(), 0);
    ASSERT_EQ(::write(master, "a\x03", 2), 2);
    EXPECT_EQ(terminal.read_byte(1000), 'a');
    EXPECT_EQ(terminal.read_byte(1000), 3);
    std::int64_t start = terminal.now_ms();
    EXPECT_EQ(terminal.read_byte(30), -1);
    EXPECT_GE(terminal.now_ms() - start, 29);

    ASSERT_EQ(::write(master, "xyz", 3), 3);
    ::usleep(20000);
    terminal.discard_input();
    ASSERT_EQ(::write(master, "k", 1), 1);
    EXPECT_EQ(terminal.read_byte(1000), 'k');
}

TEST_F(TerminalOnPty, SmallWindowShowsTheNoticeUntilItIsLargeEnough) {
    ASSERT_EQ(open_terminal(), 0);
    put_text(screen, 1, 2, "Malvetrin", 0x07);
    terminal.flush(screen);
    sent();

    resize(24, 80);
    terminal.flush(screen);
    std::string notice = sent();
    EXPECT_NE(notice.find("vergrößern"), std::string::npos);
    EXPECT_EQ(notice.find("Malvetrin"), std::string::npos);
    terminal.flush(screen);
    EXPECT_EQ(sent(), "");

    // The window grows while the program waits for a key: the screen comes back without one.
    resize(30, 100);
    EXPECT_EQ(terminal.read_byte(20), -1);
    std::string repaint = sent();
    EXPECT_NE(repaint.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(repaint.find("Malvetrin"), std::string::npos);
}

TEST_F(TerminalOnPty, TooSmallAtStartAsksForTheFullSize) {
    set_size(24, 80);
    ASSERT_EQ(open_terminal(), 0);
    EXPECT_NE(sent().find("\x1b[8;25;80t"), std::string::npos);
    terminal.flush(screen);
    EXPECT_NE(sent().find("vergrößern"), std::string::npos);
}

TEST_F(TerminalOnPty, SuspendGivesTheTerminalBackAndResumeRedrawsFully) {
    ASSERT_EQ(open_terminal(), 0);
    put_text(screen, 1, 2, "Malvetrin", 0x07);
    terminal.flush(screen);
    sent();

    terminal.suspend();
    EXPECT_EQ(current().c_lflag, original.c_lflag);
    EXPECT_NE(sent().find("\x1b[?1049l"), std::string::npos);

    terminal.resume();
    EXPECT_EQ(current().c_lflag & (ECHO | ICANON), 0u);
    terminal.flush(screen);
    std::string redraw = sent();
    EXPECT_EQ(redraw.rfind("\x1b[?1049h", 0), 0u);
    EXPECT_NE(redraw.find("Malvetrin"), std::string::npos);
}

volatile int recursion_limit = -1;  // never reached: the stack runs out first

// The use after the call keeps the recursion from becoming a loop.
int recurse(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return depth == recursion_limit ? 0 : recurse(depth + 1) + frame[0];
}

TEST_F(TerminalOnPty, EndingSignalRestoresTheTerminalAndStillEndsTheProcess) {
    // SIGABRT comes from abort(), as a failed assertion sends it; 0 stands for a stack overflow,
    // whose SIGSEGV finds no stack left for its handler.
    const int signals[] = {SIGTERM, SIGHUP, SIGSEGV, SIGABRT, SIGUSR1, SIGALRM, SIGPIPE, 0};
    for (int signal_number : signals) {
        SCOPED_TRACE(signal_number);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TerminalBackend in_child;
            if (in_child.open_on(slave, slave) != 0) ::_exit(2);
            if (signal_number == SIGABRT) std::abort();
            if (signal_number == 0) ::_exit(recurse(1));
            std::raise(signal_number);
            ::_exit(3);
        }
        if (signal_number == 0) signal_number = SIGSEGV;
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal_number);
        EXPECT_EQ(current().c_lflag, original.c_lflag);
        EXPECT_NE(sent().find("\x1b[?1049l"), std::string::npos);
    }
}

TEST_F(TerminalOnPty, ChildEndedBySignalBeforeExecLeavesTheTerminalToTheProgram) {
    ASSERT_EQ(open_terminal(), 0);
    sent();
    // A child between fork() and exec() still has the program's handlers.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::raise(SIGTERM);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(current().c_lflag & (ECHO | ICANON), 0u);
    EXPECT_EQ(sent(), "");
}

}  // namespace
}  // namespace mv
