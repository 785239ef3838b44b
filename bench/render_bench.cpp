// Bytes the terminal renderer sends for typical updates, against the least the changed cells
// need, and the processor time it takes for them. Not a test: run it by hand after changing
// the renderer (bench/figures.py puts these figures beside ncurses' and less's).
//
// The updates are those of scenario.h, replayed through the renderer the terminal backend uses,
// once as for a terminal that erases in the colours set (xterm, rxvt, the Linux console, tmux)
// and once as for one that may not (GNU screen without bce), which gets blanks.
//
// The minimum of an update: for every run of adjacent changed cells on a row, one absolute
// cursor move to its start ("ESC[row;colH", the short forms for column 1 and the home position),
// or the glyphs of the unchanged cells before it on its row where they are fewer bytes, and the
// UTF-8 bytes of its glyphs; plus one such move for the text cursor when it does not stand
// right behind the last run. Attribute changes (SGR) are not counted. Where the terminal
// erases in colour, a stretch of equal blanks costs no more than erasing it ("ESC[nX", or
// "ESC[K" when blanks of that attribute reach the right edge), and clearing the screen
// ("ESC[2J") followed by the cells that differ from a blank screen is the other way to count.
// A scroll noted counts as a move to the bottom row and a line feed, when that is less.
//
//   render_bench            the figures as a table, updates of one name averaged
//   render_bench --tsv      tab-separated, every update: name, bytes and minimum (erasing),
//                           bytes and minimum (blanks), microseconds; for bench/figures.py
//   render_bench --list F   writes the viewer's list text to F in UTF-8, for less
//   render_bench --main-menu F   writes the first frame, the main menu, to F for
//                           bench/ncurses_start: character and attribute of every cell, row by
//                           row, then the cursor's row and column, a byte each
//   render_bench --bytes    the bytes of every update (erasing), control bytes escaped
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "scenario.h"
#include "screen/frame_renderer.h"
#include "screen/screen.h"

namespace {

constexpr int TIMING_ROUNDS = 2000;

std::size_t digits(int n) { return n < 10 ? 1 : 2; }

std::size_t move_length(int row, int col) {
    if (row == 0 && col == 0) return 3;
    return col == 0 ? 3 + digits(row + 1) : 4 + digits(row + 1) + digits(col + 1);
}

std::size_t erase_length(int count) { return count == 1 ? 3 : 3 + (count < 10 ? 1 : 2); }

std::size_t glyph_length(std::uint8_t code) {
    std::string glyph;
    mv::append_glyph(code, glyph);
    return glyph.size();
}

// What the terminal shows before an update: the cells, and the rows whose cells it may not
// show as they are (a row a scroll uncovered where the terminal fills with its own colours).
struct Shown {
    mv::Screen screen;
    bool row_known[mv::SCREEN_ROWS];
};

// The least a change from shown to after needs, counted as the head comment says.
std::size_t changes_minimum(const Shown& shown, const mv::Screen& after, bool erase) {
    std::size_t bytes = 0;
    int end_row = -1;
    int end_col = -1;
    for (int row = 0; row < mv::SCREEN_ROWS; ++row) {
        auto changed = [&](int col) {
            return !shown.row_known[row] || shown.screen.cells[row][col] != after.cells[row][col];
        };
        int row_end = -1;  // behind the last run on this row
        for (int col = 0; col < mv::SCREEN_COLS;) {
            if (!changed(col)) {
                ++col;
                continue;
            }
            std::size_t gap = SIZE_MAX;
            if (row_end >= 0) {
                gap = 0;
                for (int c = row_end; c < col; ++c) gap += glyph_length(after.cells[row][c].ch);
            }
            bytes += std::min(gap, move_length(row, col));
            while (col < mv::SCREEN_COLS && changed(col)) {
                const mv::ScreenCell cell = after.cells[row][col];
                int stretch = 1;
                while (col + stretch < mv::SCREEN_COLS && changed(col + stretch) &&
                       after.cells[row][col + stretch] == cell)
                    ++stretch;
                std::size_t cost = glyph_length(cell.ch) * static_cast<std::size_t>(stretch);
                if (erase && cell.ch == ' ') {
                    cost = std::min(cost, erase_length(stretch));
                    bool to_edge = true;
                    for (int c = col; c < mv::SCREEN_COLS; ++c)
                        to_edge = to_edge && after.cells[row][c] == cell;
                    if (to_edge) cost = std::min<std::size_t>(cost, 3);
                }
                bytes += cost;
                col += stretch;
            }
            end_row = row;
            end_col = col;
            row_end = col;
        }
    }
    if (end_row < 0) return 0;
    if (after.cursor_row != end_row || after.cursor_col != end_col) {
        bytes += move_length(after.cursor_row, after.cursor_col);
    }
    return bytes;
}

Shown blank_shown(int attr) {
    Shown shown;
    for (auto& row : shown.screen.cells) {
        for (mv::ScreenCell& cell : row) cell = mv::ScreenCell{' ', static_cast<std::uint8_t>(attr)};
    }
    std::fill(std::begin(shown.row_known), std::end(shown.row_known), true);
    return shown;
}

std::size_t minimum_bytes(const Shown* before, const bench::Update& update, bool erase) {
    const mv::Screen* after = nullptr;
    std::vector<const bench::Event*> scrolls;
    for (const bench::Event& event : update.events) {
        if (event.kind == bench::Event::FRAME)
            after = &event.screen;
        else
            scrolls.push_back(&event);
    }
    if (after == nullptr) return 0;
    std::size_t best = SIZE_MAX;
    if (before != nullptr) {
        best = changes_minimum(*before, *after, erase);
        if (!scrolls.empty()) {
            Shown shifted = *before;
            std::size_t scrolling = 0;
            for (const bench::Event* scroll : scrolls) {
                shifted.screen = bench::scrolled(shifted.screen, scroll->top, scroll->bottom, scroll->lines);
                const int count = std::abs(scroll->lines);
                for (int i = 0; i < count && !erase; ++i) {
                    shifted.row_known[scroll->lines > 0 ? scroll->bottom - i : scroll->top + i] = false;
                }
                scrolling += move_length(mv::SCREEN_ROWS - 1, 0) + static_cast<std::size_t>(count);
            }
            best = std::min(best, scrolling + changes_minimum(shifted, *after, erase));
        }
    } else if (!erase) {
        Shown unknown = blank_shown(mv::attr_normal);
        std::fill(std::begin(unknown.row_known), std::end(unknown.row_known), false);
        best = changes_minimum(unknown, *after, erase);
    }
    if (erase) {
        // The most common blank is the colour to clear with; any other is no cheaper here.
        int count[256] = {};
        for (const auto& row : after->cells) {
            for (mv::ScreenCell cell : row) count[cell.attr] += cell.ch == ' ' ? 1 : 0;
        }
        const int attr =
            static_cast<int>(std::max_element(std::begin(count), std::end(count)) - std::begin(count));
        best = std::min(best, 4 + changes_minimum(blank_shown(attr), *after, erase));
    }
    return best;
}

// The renderer of the terminal backend, fed as the backend feeds it.
std::string replay(mv::FrameRenderer& renderer, const bench::Update& update) {
    std::string out;
    for (const bench::Event& event : update.events) {
        if (event.kind == bench::Event::SCROLL) {
            renderer.scroll(event.top, event.bottom, event.lines);
        } else {
            renderer.render(event.screen, out);
        }
    }
    return out;
}

int print_bytes() {
    mv::FrameRenderer renderer;
    renderer.set_erases_in_colour(true);
    for (const bench::Update& update : bench::record_updates()) {
        bench::print_bytes(update, replay(renderer, update));
    }
    return 0;
}

struct Figures {
    std::string name;
    std::size_t bytes[2];    // [1] erasing, [0] blanks
    std::size_t minimum[2];  // the same
    double microseconds;     // erasing
};

std::vector<Figures> measure(const std::vector<bench::Update>& updates) {
    std::vector<Figures> figures;
    mv::FrameRenderer renderers[2];
    renderers[1].set_erases_in_colour(true);
    Shown shown[2];
    bool started = false;
    for (const bench::Update& update : updates) {
        Figures f{update.name, {0, 0}, {0, 0}, 0.0};
        if (!update.name.empty()) {
            mv::FrameRenderer saved = renderers[1];
            auto start = std::chrono::steady_clock::now();
            for (int round = 0; round < TIMING_ROUNDS; ++round) {
                mv::FrameRenderer copy = saved;
                replay(copy, update);
            }
            std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
            f.microseconds = spent.count() / TIMING_ROUNDS;
        }
        for (int erase = 0; erase < 2; ++erase) {
            f.minimum[erase] = minimum_bytes(started ? &shown[erase] : nullptr, update, erase == 1);
            f.bytes[erase] = replay(renderers[erase], update).size();
            for (const bench::Event& event : update.events) {
                if (event.kind != bench::Event::FRAME) continue;
                shown[erase].screen = event.screen;
                std::fill(std::begin(shown[erase].row_known), std::end(shown[erase].row_known), true);
            }
        }
        started = true;
        if (!update.name.empty()) figures.push_back(f);
    }
    return figures;
}

// The figures of updates of one name averaged, in the order the names first come.
std::vector<Figures> averaged(const std::vector<Figures>& figures) {
    std::vector<Figures> means;
    std::vector<int> counts;
    for (const Figures& f : figures) {
        auto same =
            std::find_if(means.begin(), means.end(), [&f](const Figures& m) { return m.name == f.name; });
        if (same == means.end()) {
            means.push_back({f.name, {0, 0}, {0, 0}, 0.0});
            counts.push_back(0);
            same = means.end() - 1;
        }
        for (int erase = 0; erase < 2; ++erase) {
            same->bytes[erase] += f.bytes[erase];
            same->minimum[erase] += f.minimum[erase];
        }
        same->microseconds += f.microseconds;
        ++counts[static_cast<std::size_t>(same - means.begin())];
    }
    for (std::size_t i = 0; i < means.size(); ++i) {
        const auto n = static_cast<std::size_t>(counts[i]);
        for (int erase = 0; erase < 2; ++erase) {
            means[i].bytes[erase] = (means[i].bytes[erase] + n / 2) / n;
            means[i].minimum[erase] = (means[i].minimum[erase] + n / 2) / n;
        }
        means[i].microseconds /= static_cast<double>(n);
    }
    return means;
}

int write_list(const char* path) {
    std::ofstream file(path, std::ios::binary);
    for (const std::string& line : bench::list_lines()) {
        std::string utf8;
        for (char c : line) mv::append_glyph(static_cast<std::uint8_t>(c), utf8);
        file << utf8 << '\n';
    }
    file.close();
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    return 0;
}

int write_main_menu(const char* path) {
    const std::vector<bench::Update> updates = bench::record_updates();
    const mv::Screen& menu = updates.front().events.back().screen;
    std::string bytes;
    for (const auto& row : menu.cells) {
        for (const mv::ScreenCell& cell : row) {
            bytes += static_cast<char>(cell.ch);
            bytes += static_cast<char>(cell.attr);
        }
    }
    bytes += static_cast<char>(menu.cursor_row);
    bytes += static_cast<char>(menu.cursor_col);
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    file.close();
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--list") == 0) return write_list(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--main-menu") == 0) return write_main_menu(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "--bytes") == 0) return print_bytes();
    const bool tsv = argc == 2 && std::strcmp(argv[1], "--tsv") == 0;
    if (argc > 1 && !tsv) {
        std::fputs("usage: render_bench [--tsv | --bytes | --list FILE | --main-menu FILE]\n", stderr);
        return 2;
    }
    const std::vector<Figures> all = measure(bench::record_updates());
    // The tab-separated form keeps every update; bench/figures.py averages them with the others.
    const std::vector<Figures> figures = tsv ? all : averaged(all);
    if (!tsv) {
        std::printf("%-36s %18s %18s %8s\n", "", "erasing terminals", "blanks only", "CPU");
        std::printf("%-36s %6s %6s %4s %6s %6s %4s %8s\n", "update", "bytes", "min", "x", "bytes", "min", "x",
                    "us");
    }
    for (const Figures& f : figures) {
        if (tsv) {
            std::printf("%s\t%zu\t%zu\t%zu\t%zu\t%.1f\n", f.name.c_str(), f.bytes[1], f.minimum[1],
                        f.bytes[0], f.minimum[0], f.microseconds);
            continue;
        }
        std::printf("%-36s %6zu %6zu %4.2f %6zu %6zu %4.2f %8.1f\n", f.name.c_str(), f.bytes[1], f.minimum[1],
                    static_cast<double>(f.bytes[1]) / static_cast<double>(f.minimum[1]), f.bytes[0],
                    f.minimum[0], static_cast<double>(f.bytes[0]) / static_cast<double>(f.minimum[0]),
                    f.microseconds);
    }
    return 0;
}
