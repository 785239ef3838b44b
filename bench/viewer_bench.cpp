// Figures of the text viewer. Not a test: run it by hand after changing the viewer or the
// renderer.
//
//   viewer_bench [SAMPLE]
//   viewer_bench --sample FILE BYTES      writes a sample text of at least BYTES bytes
//   viewer_bench --terminal FILE REPORT   views FILE through the terminal backend on the
//                                         terminal it runs in, then writes VmHWM before and
//                                         after viewing (kB) to REPORT (bench/end_of_file.py)
//
// 1. Peak memory while paging a 10 KB and a 100 MB file to the end and back, each viewed in a
//    fresh process of this program (viewer_bench --page FILE).
// 2. The bytes the terminal renderer sends for one line down, one line up and one page down,
//    beside the least the changed cells need (minimum_bytes.h), once against the frame as it
//    was and once against the frame after a whole-screen scroll of the terminal's own, which
//    costs a 3-byte command. The sample text is written to SAMPLE when it is given, so that
//    less_scroll_bytes.py can show it in less.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "minimum_bytes.h"
#include "screen/frame_renderer.h"
#include "screen/screen.h"
#include "screen/terminal.h"
#include "screen/text_viewer.h"

namespace {

// The bytes an xterm sends for the keys.
const char* const DOWN = "\x1b[B";
const char* const UP = "\x1b[A";
const char* const PAGE_DOWN = "\x1b[6~";
const char* const PAGE_UP = "\x1b[5~";
const char* const HOME = "\x1b[H";
const char* const END = "\x1b[F";
const char* const ESC = "\x1b";

// Hands the viewer scripted keys, each when it next waits, and counts what the renderer sends
// for every frame when it renders.
class ScriptBackend final : public mv::Backend {
public:
    ScriptBackend(std::deque<std::string> keys, bool render, bool erases = false)
        : m_keys(std::move(keys)), m_render(render) {
        m_renderer.set_erases_in_colour(erases);
    }

    struct Frame {
        std::size_t bytes;
        std::size_t unscrolled;  // the minimum against the frame shown before
        std::size_t minimum;     // against that frame scrolled as the screen was, plus the command
        std::size_t bridged;     // the same with gaps of unchanged cells rewritten where cheaper
    };
    std::vector<Frame> frames;

    void flush(const mv::Screen& screen) override {
        if (!m_render) return;
        std::string out;
        m_renderer.render(screen, out);
        if (out.empty()) return;
        const bool first = frames.empty();
        const mv::Screen shown = m_scrolled == 0 ? m_last : bench::scrolled(m_last, m_scrolled);
        const std::size_t command = m_scrolled == 0 ? 0 : bench::SCROLL_COMMAND_BYTES;
        frames.push_back({out.size(), bench::minimum_bytes(m_last, screen, first),
                          command + bench::minimum_bytes(shown, screen, first),
                          command + bench::minimum_bytes(shown, screen, first, true)});
        m_last = screen;
        m_scrolled = 0;
    }
    void note_scroll(int top, int bottom, int lines) override {
        if (!m_render) return;
        m_renderer.scroll(top, bottom, lines);
        m_scrolled = top == 0 && bottom == mv::SCREEN_ROWS - 1 ? m_scrolled + lines : 0;
    }
    int read_byte(int timeout_ms) override {
        if (m_next >= m_burst.size()) {
            // Between two keys: a wait with a time limit runs out, the next key comes otherwise.
            if (timeout_ms >= 0) {
                m_clock_ms += timeout_ms;
                return -1;
            }
            if (m_keys.empty()) {
                std::fprintf(stderr, "the viewer waits for more keys than the script has\n");
                std::exit(1);
            }
            m_burst = m_keys.front();
            m_keys.pop_front();
            m_next = 0;
        }
        return static_cast<unsigned char>(m_burst[m_next++]);
    }
    std::int64_t now_ms() override { return m_clock_ms; }
    void discard_input() override {}
    void bell() override {}

private:
    std::deque<std::string> m_keys;
    std::string m_burst;
    std::size_t m_next = 0;
    std::int64_t m_clock_ms = 0;
    bool m_render;
    mv::FrameRenderer m_renderer;
    mv::Screen m_last;
    int m_scrolled = 0;
};

// Writes a text like a long result list in the spool file: pages of 54 lines, each page after
// the first behind CR LF FF CR LF and the title line, until the file has at least size bytes.
void write_sample(const std::string& name, std::size_t size) {
    static const char* const surnames[] = {"Mustermann", "Schneider", "Fischer", "Weber", "Becker",
                                           "Hoffmann",   "Koch",      "Richter", "Wolf",  "Neumann"};
    static const char* const first_names[] = {"Erika", "Jonas", "Lena", "Paul", "Mia", "Felix", "Hanna"};
    static const char* const clubs[] = {"TSV Nordheim", "SC Talstadt", "MSV Bergen", "PSG Auental"};
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    std::string chunk;
    std::size_t written = 0;
    int line = 0;
    for (int n = 1; written + chunk.size() < size; ++n, ++line) {
        if (line == 54) {
            chunk += "\r\n\f\r\n";
            line = 0;
        }
        if (line == 0) chunk += " Programm zur Punkteberechung im modernen Malvetrin\r\n\r\n";
        char row[128];
        std::snprintf(row, sizeof row, "%5d  %-12s %-7s %-13s %4d %4d %4d %4d %4d  %5d\r\n", n,
                      surnames[n % 10], first_names[n % 7], clubs[n % 4], 900 + n % 300, 800 + n % 250,
                      700 + n % 200, 1000 + n % 150, 600 + n % 350, 4000 + n % 1250);
        chunk += row;
        if (chunk.size() >= 65536) {
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            written += chunk.size();
            chunk.clear();
        }
    }
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
}

long status_kilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0) return std::atol(line.c_str() + length + 1);
    }
    return -1;
}

// In a fresh process: pages the file to its end and back and reports the peak memory.
int page_through(const char* name) {
    std::deque<std::string> keys = {END};
    for (int i = 0; i < 30; ++i) keys.emplace_back(PAGE_UP);
    keys.insert(keys.end(), {HOME, END, HOME, ESC});
    ScriptBackend backend(std::move(keys), false);
    mv::set_backend(&backend);
    const long before = status_kilobytes("VmHWM:");
    const auto start = std::chrono::steady_clock::now();
    const int result = mv::view_text_file(name);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long after = status_kilobytes("VmHWM:");
    mv::set_backend(nullptr);
    std::printf("%12ju  %8ld kB  %8ld kB  %+6ld kB  %7.2f s",
                static_cast<std::uintmax_t>(std::filesystem::file_size(name)), before, after, after - before,
                seconds);
    std::fflush(stdout);
    return result == 0 ? 0 : 1;
}

void measure_memory(const std::filesystem::path& directory) {
    std::printf("Paging to the end and back (End, 30 x PgUp, Home, End, Home), VmHWM of a fresh process:\n");
    std::printf("%12s  %11s  %11s  %9s  %9s  %s\n", "file bytes", "before", "after", "growth", "time",
                "ru_maxrss");
    for (std::size_t size : {std::size_t{10'000}, std::size_t{100'000'000}}) {
        const std::string name = (directory / ("probe-" + std::to_string(size))).string();
        write_sample(name, size);
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl("/proc/self/exe", "viewer_bench", "--page", name.c_str(), static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        int status = 0;
        struct rusage usage {};
        ::wait4(child, &status, 0, &usage);
        std::printf("  %8ld kB%s\n", usage.ru_maxrss,
                    WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "  FAILED");
        std::filesystem::remove(name);
    }
}

// The viewer as the program runs it: the terminal backend on a real terminal.
int view_in_terminal(const char* name, const char* report) {
    mv::TerminalBackend terminal;
    if (terminal.open() != 0) {
        std::fprintf(stderr, "no terminal\n");
        return 1;
    }
    mv::set_backend(&terminal);
    const long before = status_kilobytes("VmHWM:");
    const int result = mv::view_text_file(name);
    const long after = status_kilobytes("VmHWM:");
    terminal.shutdown();
    mv::set_backend(nullptr);
    std::FILE* out = std::fopen(report, "w");
    if (out == nullptr) return 1;
    std::fprintf(out, "%ld %ld\n", before, after);
    return std::fclose(out) == 0 && result == 0 ? 0 : 1;
}

double ratio(std::size_t bytes, std::size_t minimum) {
    return static_cast<double>(bytes) / static_cast<double>(minimum);
}

void report(const char* what, const ScriptBackend::Frame& frame) {
    std::printf("%-14s %6zu  %8zu  %8zu %5.2f  %8zu %5.2f\n", what, frame.bytes, frame.unscrolled,
                frame.minimum, ratio(frame.bytes, frame.minimum), frame.bridged,
                ratio(frame.bytes, frame.bridged));
}

// The bytes of a first page, a line down, a line up and a page down, for a terminal that erases
// in the colours set (xterm, tmux) or one that gets blanks (GNU screen without bce).
int measure_bytes(const std::string& sample, bool erases) {
    ScriptBackend backend({DOWN, UP, PAGE_DOWN, ESC}, true, erases);
    mv::set_backend(&backend);
    const int result = mv::view_text_file(sample.c_str());
    mv::set_backend(nullptr);
    if (result != 0 || backend.frames.size() != 4) {
        std::printf("expected 4 frames, got %zu\n", backend.frames.size());
        return 1;
    }
    std::printf("\nBytes sent for the sample text (%ju bytes, a result list of 54-line pages), %s:\n",
                static_cast<std::uintmax_t>(std::filesystem::file_size(sample)),
                erases ? "erasing in colour (xterm, tmux)" : "blanks (GNU screen)");
    std::printf("%-14s %6s  %8s  %8s %5s  %8s %5s\n", "", "sent", "no scroll", "minimum", "ratio", "bridged",
                "ratio");
    report("first page", backend.frames[0]);
    report("one line down", backend.frames[1]);
    report("one line up", backend.frames[2]);
    report("one page down", backend.frames[3]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--page") == 0) return page_through(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--sample") == 0) {
        write_sample(argv[2], std::strtoull(argv[3], nullptr, 10));
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--terminal") == 0) return view_in_terminal(argv[2], argv[3]);

    char pattern[] = "/tmp/viewer-bench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path directory = made;
    measure_memory(directory);
    const std::string sample = argc > 1 ? argv[1] : (directory / "sample").string();
    write_sample(sample, 30'000);
    const int result = measure_bytes(sample, true) | measure_bytes(sample, false);
    std::filesystem::remove_all(directory);
    return result;
}
