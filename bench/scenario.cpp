/*
 * Runs the program's own main menu against a scripted backend, then draws result list pages
 * straight onto the toolkit's screen, and keeps what reaches the backend as a list of named
 * updates. record_updates drives it: it installs a Recorder, fills the global competition with
 * made-up participants, enters the menu and afterwards plays the viewer's part with draw_page and
 * put_line. The Recorder opens a new update whenever the program waits for a key with no time
 * limit, while the viewer part opens its updates by hand with begin. Names, times and points come
 * from the loop index by fixed arithmetic, so two runs give the same data. scrolled and
 * print_bytes work on recorded screens and updates and do not touch the global state.
 */
#include "scenario.h"

#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/main_menu.h"
#include "competition/competition_state.h"
#include "competition/defaults.h"
#include "platform/code_page.h"
#include "screen/keyboard.h"

using mv::operator""_cp;

namespace bench {
namespace {

constexpr int TABLE_PARTICIPANTS = 40;
constexpr int LIST_PARTICIPANTS = 60;
// A multiple of three, the lines one participant takes: 24 steps bring in each of the three kinds
// of line eight times.
constexpr int VIEWER_LINE_STEPS = 24;

const char* const SURNAMES[] = {
    "Müller"_cp, "Schmidt", "Schneider",   "Fischer",    "Weber",   "Meyer"_cp,   "Wagner",
    "Becker",    "Schulz",  "Hoffmann",    "Schäfer"_cp, "Koch",    "Bauer",      "Richter",
    "Klein",     "Wolf",    "Schröder"_cp, "Neumann",    "Schwarz", "Zimmermann", "Braun",
    "Krüger"_cp, "Hofmann", "Hartmann",    "Lange",      "Schmitt", "Werner",     "Krause",
    "Meier",     "Lehmann", "Schmid",      "Schulze",    "Maier",   "Köhler"_cp,  "Herrmann",
    "König"_cp,  "Walter",  "Mayer",       "Huber",      "Kaiser",  "Fuchs",      "Peters",
};
const char* const GIRLS[] = {"Anna",   "Lena",  "Sophie", "Marie",    "Lea",
                             "Hannah", "Julia", "Laura",  "Jülide"_cp};
const char* const BOYS[] = {"Lukas", "Jonas",      "Leon", "Finn",   "Paul",
                            "Felix", "Maximilian", "Tim",  "Jörg"_cp};
const char* const CLUBS[] = {"SV Neustadt", "TSV Lindau",  "MTV Celle",
                             "SC Borken",   "Post SV Ulm", "TV Jahn Hof"};
const char* const HORSES[] = {"Flocke", "Asterix", "Luna", "Donner", "Fee", "Merlin", "Sternchen"};
const char GROUPS[] = {'m', 'C', 'B', 'A', 'J', 'S'};

template <typename T, std::size_t N>
const T& pick(const T (&items)[N], int i) {
    // The index wraps round, so callers may multiply it freely: with the 42 surnames, i * 5
    // reaches every name before one repeats, and index 45 gives entry 3.
    return items[static_cast<std::size_t>(i) % N];
}

// Cuts text that is too long to size - 1 bytes and always ends it with a zero byte, which strncpy
// leaves out when the text fills the field. size must be at least 1, or size - 1 wraps round.
void copy_text(char* to, std::size_t size, const char* text) {
    std::strncpy(to, text, size - 1);
    to[size - 1] = '\0';
}

void fill_participants() {
    mv::competition.participant_count = TABLE_PARTICIPANTS;
    // The count is set before the table grows, and records are written only once growing has
    // succeeded.
    if (mv::grow_participant_table() != 0) {
        std::fputs("no memory for the participants\n", stderr);
        std::exit(1);
    }
    for (int i = 0; i < TABLE_PARTICIPANTS; ++i) {
        mv::Participant& p = mv::participant(i);
        const bool girl = i % 3 == 1;
        copy_text(p.name, sizeof p.name, pick(SURNAMES, i * 7));
        copy_text(p.first_name, sizeof p.first_name, girl ? pick(GIRLS, i) : pick(BOYS, i));
        copy_text(p.club, sizeof p.club, pick(CLUBS, i * 5));
        p.sex = girl ? 'W' : 'M';
        p.group = pick(GROUPS, i);
        // Runs through 1995 to 2010: for i = 6, 18 % 16 is 2, which gives 1997.
        p.birth_year = static_cast<std::int16_t>(1995 + (i * 3) % 16);
        // For i = 5, 6865 % 6000 is 865, so the time is 6865, or 1:08,65.
        p.best_run_time = 1000 * 60 / 10 + (i * 1373) % 6000;  // hundredths: 1:00,00 to 2:00,00
    }
}

// A time in hundredths as the lists show it, minutes:seconds,hundredths.
std::string time_text(int hundredths) {
    char text[16];
    // 6537 gives 6537 / 6000 = 1 minute, 65 % 60 = 5 seconds and 37 hundredths: "1:05,37".
    std::snprintf(text, sizeof text, "%d:%02d,%02d", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}

// Feeds each step's key bytes when the program waits for a key and files every frame and
// scroll under the step it follows.
class Recorder final : public mv::Backend {
public:
    struct Step {
        const char* name;
        std::string keys;
    };

    explicit Recorder(std::vector<Step> steps) : m_steps(std::move(steps)) {}

    // Must have run before the first flush or note_scroll, since both append to the last update
    // and back() on an empty list is undefined.
    void begin(const char* name) { m_updates.push_back({name, {}}); }
    // Moves the updates out, so it is meant to be called once, when recording is over.
    std::vector<Update> take() { return std::move(m_updates); }

    void flush(const mv::Screen& screen) override {
        Event event;
        event.screen = screen;
        m_updates.back().events.push_back(event);
    }
    void note_scroll(int top, int bottom, int lines) override {
        Event event;
        event.kind = Event::SCROLL;
        event.top = top;
        event.bottom = bottom;
        event.lines = lines;
        m_updates.back().events.push_back(event);
    }
    // Three cases in order: bytes left over from the current step come first, so the rest of an
    // escape sequence arrives without time passing; a wait with a limit then runs out at once;
    // only a wait without one (negative timeout) starts the next step.
    int read_byte(int timeout_ms) override {
        if (m_offset < m_keys.size()) return static_cast<unsigned char>(m_keys[m_offset++]);
        if (timeout_ms >= 0) {
            // Time passes only while the program waits, so a lone Esc is told from a sequence.
            m_clock_ms += timeout_ms;
            return -1;
        }
        if (m_next >= m_steps.size()) {
            std::fputs("the program waits for a key the script does not have\n", stderr);
            std::exit(1);
        }
        // The update is opened before the key is handed over, so whatever the program draws in
        // answer lands in it. A step needs at least one byte: the first is returned here, and the
        // offset of 1 leaves the others to later calls.
        const Step& step = m_steps[m_next++];
        begin(step.name);
        m_keys = step.keys;
        m_offset = 1;
        return static_cast<unsigned char>(m_keys[0]);
    }
    std::int64_t now_ms() override { return m_clock_ms; }
    // Does nothing, so a program that empties its input cannot lose bytes of the script.
    void discard_input() override {}
    void bell() override {}

private:
    std::vector<Step> m_steps;
    std::vector<Update> m_updates;
    std::size_t m_next = 0;
    std::string m_keys;
    std::size_t m_offset = 0;
    std::int64_t m_clock_ms = 0;
};

// Writes only as many cells as the line has, up to the screen's width. The rest of the row keeps
// its content, so the row has to be blank beforehand. The cast keeps code page bytes above 127
// from turning negative where char is signed.
void put_line(int row, const std::string& line) {
    for (int col = 0; col < mv::SCREEN_COLS && col < static_cast<int>(line.size()); ++col) {
        mv::put_cell(col, row, static_cast<unsigned char>(line[static_cast<std::size_t>(col)]),
                     mv::attr_normal);
    }
}

// A page of the viewer from line first on: a cleared screen and 25 lines.
void draw_page(const std::vector<std::string>& lines, std::size_t first) {
    mv::clear_screen();
    for (int row = 0; row < mv::SCREEN_ROWS; ++row)
        put_line(row, lines[first + static_cast<std::size_t>(row)]);
}

// Counts bytes, which are columns here because the code page has one byte per character. Text
// longer than width is returned uncut.
std::string padded(const char* text, std::size_t width) {
    std::string result = text;
    if (result.size() < width) result.append(width - result.size(), ' ');
    return result;
}

// Declared apart from the definition because GCC does not take the attribute on a definition; it
// makes the compiler check the arguments against the format. Results over 63 characters are cut.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* format, ...) {
    char text[64];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

}  // namespace

std::vector<std::string> list_lines() {
    std::vector<std::string> lines = {
        "  Ergebnisliste                                               Datum 14.09.24",
        "",
        "  Kategorie : Jugend A männl.  , 60 Teilnehmer, beim Fechten 60 Teilnehmer"_cp,
        "",
        "  Kreismeisterschaft 2024",
        std::string(79, '='),
        "   Name          Vorname     │Jg│Schwimmen│Schießen│Fechten│Reiten│Laufen║Summe"_cp,
        "═════════════════════════════╪══╪═════════╪════════╪═══════╪══════╪══════╬═════"_cp,
    };
    const std::string bar = "│"_cp;
    const std::string double_bar = "║"_cp;
    for (int i = 0; i < LIST_PARTICIPANTS; ++i) {
        const bool girl = i % 3 == 1;
        // The first column is 3 + 13 + 1 + 12 = 29 characters wide, as in the heading. For i = 1
        // the line starts with " 2." and shows 6500 + 37 = 6537 as "1:05,37" for swimming.
        std::string line = format("%2d.", i + 1) + padded(pick(SURNAMES, i * 5), 13) + " " +
                           padded(girl ? pick(GIRLS, i) : pick(BOYS, i), 12) + bar +
                           format("%2d", 6 + i % 4) + bar + format("%8s ", time_text(6500 + i * 37).c_str()) +
                           bar + format("    %3d ", 190 - i % 23) + bar + format("   %3d ", 30 - i % 17) +
                           bar + format("%6s", time_text(6200 + i * 11).c_str()) + bar +
                           format("%6s", time_text(3900 + i * 29).c_str()) + double_bar;
        lines.push_back(line);
        // The total matches the five events: their starting values add up to 5400 and their steps
        // 7, 5, 9, 3 and 4 to 28. For i = 1, 1193 + 995 + 1091 + 1097 + 996 = 5372 = 5400 - 28.
        // Whoever changes one figure has to change the total too.
        line = "         Pferd: " + padded(pick(HORSES, i), 8) + "     " + bar + "  " + bar + "    " +
               format("%4d ", 1200 - i * 7) + bar + format("   %4d ", 1000 - i * 5) + bar +
               format("  %4d ", 1100 - i * 9) + bar + format(" %4d ", 1100 - i * 3) + bar +
               format(" %4d ", 1000 - i * 4) + double_bar + format("%5d", 5400 - i * 28);
        lines.push_back(line);
        lines.emplace_back(
            "─────────────────────────────┼──┼─────────┼────────┼───────┼──────┼──────╫─────"_cp);
    }
    return lines;
}

void print_bytes(const Update& update, const std::string& bytes) {
    std::printf("%s (%zu bytes)\n", update.name.empty() ? "-" : update.name.c_str(), bytes.size());
    for (char c : bytes) {
        // Without the cast, bytes above 127 would be negative where char is signed and be printed
        // as control bytes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0x1b) {
            std::fputs("\\e", stdout);
        } else if (byte < 0x20) {
            std::printf("\\x%02x", byte);
        } else {
            std::putchar(byte);
        }
    }
    std::putchar('\n');
}

mv::Screen scrolled(const mv::Screen& screen, int top, int bottom, int lines) {
    // Rows are read from the untouched original and written to the copy, so the loop's direction
    // does not matter and rows outside top to bottom stay as they were.
    mv::Screen result = screen;
    const int count = std::abs(lines);
    for (int row = top; row <= bottom; ++row) {
        // With lines = 2 and rows 0 to 24, row 0 takes row 2, while row 23 would take row 25,
        // which lies beyond bottom, and becomes blank. With lines = -2, row 2 takes row 0.
        const int from = lines > 0 ? row + count : row - count;
        for (int col = 0; col < mv::SCREEN_COLS; ++col) {
            result.cells[row][col] =
                from >= top && from <= bottom ? screen.cells[from][col] : mv::ScreenCell{};
        }
    }
    return result;
}

std::vector<Update> record_updates() {
    const std::string DOWN = "\x1b[B";
    const std::string UP = "\x1b[A";
    const std::string ENTER = "\r";
    const std::string ESC = "\x1b";
    // One step is used up per wait without a time limit, so the order has to follow the program's
    // screens exactly. An extra wait in one of them shifts all later names onto the wrong updates,
    // or ends the run when the script is used up.
    Recorder recorder({
        {"Menu highlight one item down", DOWN},
        {"Menu highlight one item up", UP},
        {"", DOWN},
        {"", DOWN},
        {"", ENTER},  // participant entry: the title field
        {"Typing one character into a field", "4"},
        {"", ENTER},
        {"", ENTER},
        {"", ENTER},  // the table, page 1 of 3
        {"Table page change", "\x1b[6~"},
        {"Table back to the main menu", ESC},
        {"", ESC},
        {"", ENTER},
        {"", "E"},
    });

    // The title screen names the rescues recorded in the state directory: the updates are those of
    // a machine without any, whatever this one has recorded.
    char state_home[] = "/tmp/mv-bench-state-XXXXXX";
    // mkdtemp writes the real name over the Xs, hence the writable array. The variable has to be
    // set before the menu runs below.
    if (::mkdtemp(state_home) == nullptr || ::setenv("XDG_STATE_HOME", state_home, 1) != 0) {
        std::perror("state directory");
        std::exit(1);
    }
    mv::set_backend(&recorder);
    mv::set_defaults();
    copy_text(mv::competition.date, sizeof mv::competition.date, "14.09.24");
    // One digit short: the "4" of the script is the character typed into this field.
    copy_text(mv::competition.title, sizeof mv::competition.title, "Kreismeisterschaft 202");
    fill_participants();
    recorder.begin("Full redraw: the main menu");
    mv::main_menu();

    const std::vector<std::string> lines = list_lines();
    recorder.begin("Viewer first page");
    draw_page(lines, 0);
    mv::flush_screen();
    // A participant takes three lines of the list: over a number of them every kind of line
    // comes in alike.
    std::size_t top = 0;
    for (int i = 0; i < VIEWER_LINE_STEPS; ++i) {
        recorder.begin("Viewer one line on");
        // Scrolling comes before the new line is written; the other way round the line would move
        // up with the rest and leave the bottom row blank.
        mv::scroll_up(0, 0, mv::SCREEN_ROWS - 1, mv::SCREEN_COLS - 1, 1);
        ++top;
        // After the first step top is 1, so on a screen of 25 rows the bottom row gets lines[25],
        // the one right after the first page.
        put_line(mv::SCREEN_ROWS - 1, lines[top + mv::SCREEN_ROWS - 1]);
        mv::flush_screen();
    }
    recorder.begin("Viewer page on");
    draw_page(lines, top + mv::SCREEN_ROWS);
    mv::flush_screen();
    // The recorder is a local object, so the toolkit must let go of it before this function
    // returns.
    mv::set_backend(nullptr);
    ::rmdir(state_home);
    return recorder.take();
}

}  // namespace bench
