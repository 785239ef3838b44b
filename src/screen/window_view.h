// What a window shows of the screen, and when its keys reach the program.
//
// A window of at least 80 x 25 shows the screen; a smaller one shows a notice to enlarge it in
// its place, and the keys typed meanwhile wait, since nothing may act on a screen the user
// cannot see. When the window is large enough again the screen is drawn whole and the keys
// that waited arrive as keys typed ahead. The terminal backend and the headless backend of the
// tests both keep their window here, so that the tests see the terminal's own handling.
#pragma once

#include <cstddef>
#include <string>

#include "screen/frame_renderer.h"
#include "screen/screen.h"

namespace mv {

class WindowView {
public:
    // Bytes typed behind the notice that wait for the screen to be seen again.
    static constexpr std::size_t MOST_HELD_INPUT = 4096;

    void set_erases_in_colour(bool erases) { m_renderer.set_erases_in_colour(erases); }

    // The window has, or may have, a new size: whatever the terminal did with its cells, the
    // next frame draws the screen (or the notice) whole.
    void resized(int rows, int cols);
    // Forgets what the window shows: the next frame draws it whole.
    void invalidate();
    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    bool too_small() const { return m_rows < SCREEN_ROWS || m_cols < SCREEN_COLS; }
    bool notice_shown() const { return m_notice_shown; }

    // Appends the bytes of the next frame: the screen, or while the window is too small the
    // notice once in its place; the screen after the notice is drawn whole.
    void render(const Screen& screen, std::string& out);
    // As FrameRenderer::scroll; nothing while the notice stands, which the screen replaces whole.
    void note_scroll(int top, int bottom, int lines);

    // Keeps bytes that arrived; behind the notice at most MOST_HELD_INPUT of them wait.
    // Returns how many it kept.
    std::size_t take_input(const char* bytes, std::size_t length);
    // The next byte for the program; -1 while the notice stands or when none waits.
    int next_byte();
    // The bytes kept and not yet taken.
    std::size_t input_waiting() const { return m_input.size() - m_input_pos; }
    // Ctrl-C typed behind the notice: the way out of a window that cannot grow.
    bool asked_to_end() const;
    void clear_input();

private:
    FrameRenderer m_renderer;
    std::string m_input;  // bytes arrived and not yet taken; held while the notice stands
    std::size_t m_input_pos = 0;
    int m_rows = SCREEN_ROWS;
    int m_cols = SCREEN_COLS;
    bool m_notice_shown = false;
};

}  // namespace mv
