#include "screen/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "screen/code_page.h"
#include "screen/frame_renderer.h"
#include "screen/screen.h"

namespace mv {
namespace {

void put_text(Screen& screen, int row, int col, const char* text, int attr) {
    for (const char* p = text; *p != '\0'; ++p) {
        screen.cells[row][col++] = ScreenCell{static_cast<std::uint8_t>(*p), static_cast<std::uint8_t>(attr)};
    }
}

// A renderer that has drawn a blank screen once, so the next render shows only the changes.
struct RendererTest : ::testing::Test {
    void SetUp() override {
        std::string first;
        renderer.render(screen, first);
    }
    std::string render() {
        std::string out;
        renderer.render(screen, out);
        return out;
    }
    Screen screen;
    FrameRenderer renderer;
};

TEST(SgrParameters, SwapsColourBitsAndMapsIntensityAndBlink) {
    struct Case {
        int attr;
        const char* expected;
    };
    const Case cases[] = {
        {0x07, "37;40"}, {0x70, "30;47"}, {0x87, "5;37;40"}, {0x01, "34;40"},
        {0x0C, "91;40"}, {0x1E, "93;44"}, {0x4A, "92;41"},   {0xFF, "5;97;47"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attr);
        EXPECT_EQ(sgr_parameters(c.attr), c.expected);
    }
}

TEST(AppendGlyph, WritesTheUnicodeGlyphOfEveryCode) {
    struct Case {
        int code;
        const char* utf8;
    };
    const Case cases[] = {
        {'A', "A"},  {0x00, " "}, {0x84, "ä"}, {0x99, "Ö"}, {0xE1, "ß"}, {0xC9, "╔"},
        {0xCD, "═"}, {0xC4, "─"}, {0xB0, "░"}, {0xDB, "█"}, {0x01, "☺"}, {0x7F, "⌂"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::string out;
        append_glyph(static_cast<std::uint8_t>(c.code), out);
        EXPECT_EQ(out, c.utf8);
    }
}

TEST(FrameRendererFull, FirstRenderClearsAndDrawsEveryCell) {
    Screen screen;
    put_text(screen, 24, 79, "x", 0x70);
    FrameRenderer renderer;
    std::string out;
    renderer.render(screen, out);
    EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J\x1b[37;40m", 0), 0u);
    // 1999 blanks and the bottom-right x, each row reached by one move.
    EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 1999);
    EXPECT_NE(out.find("\x1b[30;47mx"), std::string::npos);

    std::string again;
    renderer.render(screen, again);
    EXPECT_EQ(again, "");

    renderer.invalidate();
    std::string after_invalidate;
    renderer.render(screen, after_invalidate);
    EXPECT_EQ(after_invalidate, out);
}

TEST_F(RendererTest, OneChangedCellCostsAMoveAndItsGlyph) {
    screen.cells[5][7] = ScreenCell{0x84, 0x07};
    EXPECT_EQ(render(), "\x1b[6;8H\xc3\xa4\x1b[H");
}

TEST_F(RendererTest, AttributeChangesOnlyWhatDiffers) {
    put_text(screen, 0, 0, "ab", 0x87);
    put_text(screen, 0, 2, "c", 0x07);
    screen.cursor_col = 3;
    EXPECT_EQ(render(), "\x1b[5mab\x1b[25mc");
}

TEST_F(RendererTest, RewritesShortGapsInsteadOfMoving) {
    put_text(screen, 0, 0, "a", 0x07);
    put_text(screen, 0, 2, "b", 0x07);
    put_text(screen, 0, 40, "c", 0x07);
    screen.cursor_col = 41;
    // One unchanged blank is cheaper written again than skipped; 37 are not.
    EXPECT_EQ(render(), "a b\x1b[41Gc");
}

// On the row it is on, the cursor takes the shortest of a carriage return, a column move, a
// relative move right or left and backspaces; on another row the absolute move.
TEST_F(RendererTest, CursorTakesTheShortestMoveToTheTextCursor) {
    struct Case {
        int x_col;  // the changed cell, written on row 3
        int cursor_row;
        int cursor_col;
        const char* move;
    };
    const Case cases[] = {
        {10, 3, 0, "\r"},          {10, 3, 12, "\x1b[C"},  {10, 3, 20, "\x1b[9C"}, {10, 3, 9, "\b\b"},
        {10, 3, 8, "\b\b\b"},      {74, 3, 70, "\x1b[5D"}, {10, 3, 6, "\x1b[7G"},  {10, 3, 50, "\x1b[51G"},
        {10, 7, 11, "\x1b[8;12H"}, {10, 3, 11, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        Screen blank;
        screen = blank;
        FrameRenderer fresh;
        std::string first;
        fresh.render(screen, first);
        screen.cells[3][c.x_col] = ScreenCell{'x', 0x07};
        screen.cursor_row = c.cursor_row;
        screen.cursor_col = c.cursor_col;
        std::string out;
        fresh.render(screen, out);
        const std::string write_x = "\x1b[4;" + std::to_string(c.x_col + 1) + "Hx";
        ASSERT_EQ(out.rfind(write_x, 0), 0u) << out;
        EXPECT_EQ(out.substr(write_x.size()), c.move);
    }
}

TEST_F(RendererTest, HighlightMoveWritesTheTwoItemsWithOneAttributeChangeEach) {
    put_text(screen, 6, 10, " Eins ", 0x70);
    put_text(screen, 8, 10, " Zwei ", 0x07);
    std::string ignored = render();
    put_text(screen, 6, 10, " Eins ", 0x07);
    put_text(screen, 8, 10, " Zwei ", 0x70);
    // The terminal is still in 0x07 from writing "Zwei": only the second item needs a change.
    EXPECT_EQ(render(), "\x1b[7;11H Eins \x1b[9;11H\x1b[30;47m Zwei \x1b[H");
}

TEST_F(RendererTest, ScrollMovesTheTerminalRowsAndRewritesOnlyTheUncoveredRow) {
    put_text(screen, 3, 0, "oben", 0x07);
    put_text(screen, 24, 0, "unten", 0x07);
    std::string ignored = render();
    // The screen moved up by one row: what stood on row 24 is now on row 23.
    for (int row = 0; row < SCREEN_ROWS - 1; ++row) {
        for (int col = 0; col < SCREEN_COLS; ++col) screen.cells[row][col] = screen.cells[row + 1][col];
    }
    for (ScreenCell& cell : screen.cells[24]) cell = ScreenCell{};
    std::string out;
    renderer.scroll(0, 24, 1, out);
    EXPECT_EQ(out, "\x1b[1;25r\x1b[25H\n\x1b[r");
    EXPECT_EQ(render(), "\x1b[25H" + std::string(80, ' ') + "\x1b[H");
}

TEST(FrameRendererNotice, AsksToEnlargeInLinesThatFitTheWindow) {
    FrameRenderer renderer;
    std::string out;
    renderer.render_notice(24, 30, out);
    EXPECT_NE(out.find("vergrößern"), std::string::npos);
    EXPECT_NE(out.find("30 x 24"), std::string::npos);
    // Every line is placed by a cursor move and stays within the 30 columns.
    std::string body = out.substr(out.find("\x1b[2J") + 4);
    int lines = 0;
    for (std::size_t pos = body.find("\x1b["); pos != std::string::npos; ++lines) {
        std::size_t start = body.find('H', pos) + 1;
        pos = body.find("\x1b[", start);
        std::string line = body.substr(start, pos == std::string::npos ? std::string::npos : pos - start);
        std::size_t chars = 0;
        for (char c : line) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        EXPECT_LE(chars, 30u) << line;
    }
    EXPECT_GE(lines, 3);

    Screen screen;
    std::string redraw;
    renderer.render(screen, redraw);
    EXPECT_EQ(redraw.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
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
    }
    void TearDown() override {
        terminal.shutdown();
        ::close(slave);
        ::close(master);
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
    // Everything the backend wrote so far.
    std::string sent() {
        std::string out;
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

    int master = -1;
    int slave = -1;
    termios original{};
    TerminalBackend terminal;
    Screen screen;
};

TEST_F(TerminalOnPty, OpenEntersRawModeOnTheAlternateScreenAndShutdownGivesItBack) {
    ASSERT_EQ(terminal.open_on(slave, slave), 0);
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
    // The terminal's own cursor shape, and a screen cleared in its default colours before the
    // main screen comes back, for terminals without an alternate screen.
    EXPECT_NE(restore.find("\x1b[0 q"), std::string::npos);
    EXPECT_NE(restore.find("\x1b[0m\x1b[r\x1b[?7h\x1b[?25h\x1b[0 q\x1b[H\x1b[2J\x1b[?1049l"),
              std::string::npos);
}

TEST_F(TerminalOnPty, FlushSendsOnlyChangesAndRingsTheBell) {
    ASSERT_EQ(terminal.open_on(slave, slave), 0);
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
    EXPECT_EQ(sent(), "\x1b[2;3Hm\x1b[H\a");
}

TEST_F(TerminalOnPty, ReadByteDeliversTypedBytesAndTimesOut) {
    ASSERT_EQ(terminal.open_on(slave, slave), 0);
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
    ASSERT_EQ(terminal.open_on(slave, slave), 0);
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
    ASSERT_EQ(terminal.open_on(slave, slave), 0);
    EXPECT_NE(sent().find("\x1b[8;25;80t"), std::string::npos);
    terminal.flush(screen);
    EXPECT_NE(sent().find("vergrößern"), std::string::npos);
}

TEST_F(TerminalOnPty, SuspendGivesTheTerminalBackAndResumeRedrawsFully) {
    ASSERT_EQ(terminal.open_on(slave, slave), 0);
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
    ASSERT_EQ(terminal.open_on(slave, slave), 0);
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
