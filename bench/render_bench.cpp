// Bytes the terminal renderer sends for typical updates, against the least the changed cells
// need. Not a test: run it by hand after changing the renderer.
//
// The title screen and its menu are drawn and driven by the program's own toolkit (show_heading,
// menu_select, the key decoder); a backend of this benchmark hands it the keys and puts each
// frame through the renderer the terminal backend uses.
//
// The minimum of an update: for every run of adjacent changed cells on a row, the UTF-8 bytes
// of its glyphs plus one absolute cursor move to its start ("ESC[row;colH", the short forms
// for column 1 and the home position); plus one such move for the cursor when the text cursor
// does not stand right behind the last run. Attribute changes (SGR) are not counted.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "screen/code_page.h"
#include "screen/frame_renderer.h"
#include "screen/heading.h"
#include "screen/menu.h"
#include "screen/screen.h"

using mv::operator""_cp;

namespace {

constexpr int ITEM_WIDTH = 40;

const char* const ITEMS[] = {
    " Dateiverwaltung (Laden/Speichern) ",    " Eingabe der Bewertungsgrundlage   ",
    " Eingabe der Teilnehmer            ",    " Eingabe der Ergebnisse            ",
    " Ausgabe                           ",    "            E N D E                ",
    " Löschen der Ergebnisse            "_cp,
};
constexpr int ITEM_COUNT = static_cast<int>(sizeof ITEMS / sizeof ITEMS[0]);

std::size_t move_length(int row, int col) {
    if (row == 0 && col == 0) return 3;
    return (col == 0 ? 3 : 4 + std::to_string(col + 1).size()) + std::to_string(row + 1).size();
}

std::size_t minimum_bytes(const mv::Screen& before, const mv::Screen& after, bool everything) {
    std::size_t bytes = 0;
    int end_row = -1;
    int end_col = -1;
    for (int row = 0; row < mv::SCREEN_ROWS; ++row) {
        bool in_run = false;
        for (int col = 0; col < mv::SCREEN_COLS; ++col) {
            bool changed = everything || before.cells[row][col] != after.cells[row][col];
            if (!changed) {
                in_run = false;
                continue;
            }
            if (!in_run) bytes += move_length(row, col);
            in_run = true;
            std::string glyph;
            mv::append_glyph(after.cells[row][col].ch, glyph);
            bytes += glyph.size();
            end_row = row;
            end_col = col + 1;
        }
    }
    if (after.cursor_row != end_row || after.cursor_col != end_col) {
        bytes += move_length(after.cursor_row, after.cursor_col);
    }
    return bytes;
}

// Feeds scripted key bytes and records every frame the renderer sends.
class BenchBackend final : public mv::Backend {
public:
    explicit BenchBackend(std::string keys) : m_keys(std::move(keys)) {}

    struct Frame {
        std::size_t bytes;
        std::size_t minimum;
    };
    std::vector<Frame> frames;

    void flush(const mv::Screen& screen) override {
        std::string out;
        m_renderer.render(screen, out);
        if (out.empty()) return;
        frames.push_back({out.size(), minimum_bytes(m_last, screen, frames.empty())});
        m_last = screen;
    }
    int read_byte(int) override {
        if (m_next >= m_keys.size()) return -1;
        return static_cast<unsigned char>(m_keys[m_next++]);
    }
    std::int64_t now_ms() override { return 0; }
    void discard_input() override {}
    void bell() override {}

private:
    mv::FrameRenderer m_renderer;
    mv::Screen m_last;
    std::string m_keys;
    std::size_t m_next = 0;
};

void report(const char* what, const BenchBackend::Frame& frame) {
    std::printf("%-26s %6zu bytes   minimum %6zu   ratio %.2f\n", what, frame.bytes, frame.minimum,
                static_cast<double>(frame.bytes) / static_cast<double>(frame.minimum));
}

}  // namespace

int main() {
    std::vector<char> slots(ITEM_COUNT * ITEM_WIDTH, '\0');
    for (int i = 0; i < ITEM_COUNT; ++i)
        std::strncpy(&slots[static_cast<std::size_t>(i * ITEM_WIDTH)], ITEMS[i], ITEM_WIDTH - 1);

    // Down, Up, Enter.
    BenchBackend bench("\x1b[B\x1b[A\r");
    mv::set_backend(&bench);
    mv::show_heading("\n  Malvetrin");
    mv::console_print("%24sVersion %3.2lf", "", 2.0201);
    mv::console_print("\n\n  Datei : %s", "");
    mv::menu_select(6, 10, 2, ITEM_WIDTH, ITEM_COUNT, 0, slots.data());
    mv::set_backend(nullptr);

    if (bench.frames.size() != 3) {
        std::printf("expected 3 frames, got %zu\n", bench.frames.size());
        return 1;
    }
    std::printf(
        "Minimum: per run of changed cells its glyphs' UTF-8 bytes and one absolute cursor move,\n"
        "plus a move for the text cursor when it is not behind the last run; SGR not counted.\n\n");
    report("full redraw (title screen)", bench.frames[0]);
    report("highlight down one item", bench.frames[1]);
    report("highlight up one item", bench.frames[2]);
    return 0;
}
