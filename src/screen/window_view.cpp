/*
 * Picks screen or notice for each frame by the window's size, and queues typed bytes in a string
 * whose read position next_byte moves on only while the window is large enough.
 */
#include "screen/window_view.h"

namespace mv {
namespace {

// Ctrl-C, which no other key's bytes contain.
constexpr char CTRL_C_BYTE = 3;

}  // namespace

void WindowView::resized(int rows, int cols) {
    m_rows = rows;
    m_cols = cols;
    invalidate();
}

void WindowView::invalidate() {
    m_renderer.invalidate();
    // With the flag cleared, a window still too small gets its notice again.
    m_notice_shown = false;
}

void WindowView::render(const Screen& screen, std::string& out) {
    if (too_small()) {
        if (!m_notice_shown) m_renderer.render_notice(m_rows, m_cols, out);
        m_notice_shown = true;
        return;
    }
    if (m_notice_shown) {
        m_notice_shown = false;
        m_renderer.invalidate();
    }
    m_renderer.render(screen, out);
}

void WindowView::note_scroll(int top, int bottom, int lines) {
    if (!m_notice_shown) m_renderer.scroll(top, bottom, lines);
}

std::size_t WindowView::take_input(const char* bytes, std::size_t length) {
    // Once all bytes are taken, the string restarts at position 0 instead of growing with every
    // key.
    if (input_waiting() == 0) clear_input();
    // Typing blind behind the notice keeps at most this much.
    if (input_waiting() >= MOST_HELD_INPUT) return 0;
    m_input.append(bytes, length);
    return length;
}

int WindowView::next_byte() {
    if (too_small() || input_waiting() == 0) return -1;
    // Through unsigned char, byte 0xFF gives 255, not the -1 that means no byte.
    return static_cast<unsigned char>(m_input[m_input_pos++]);
}

bool WindowView::asked_to_end() const {
    // The search starts at m_input_pos, so a Ctrl-C already taken does not count.
    return too_small() && m_input.find(CTRL_C_BYTE, m_input_pos) != std::string::npos;
}

void WindowView::clear_input() {
    m_input.clear();
    m_input_pos = 0;
}

}  // namespace mv
