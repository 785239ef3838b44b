// Bytes the terminal renderer sends for typical updates, against the least the changed cells
// need. Not a test: run it by hand after changing the renderer.
//
// The title screen and its menu are drawn and driven by the program's own toolkit (show_heading,
// menu_select, the key decoder); a backend of this benchmark hands it the keys and puts each
// frame through the renderer the terminal backend uses.
//
// The minimum of an update is counted as minimum_bytes.h says.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "minimum_bytes.h"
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
        frames.push_back({out.size(), bench::minimum_bytes(m_last, screen, frames.empty())});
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
