/*
 * Draws the rule before the text, so that the cursor ends behind the text.
 */
#include "screen/heading.h"

#include "screen/screen.h"

namespace mv {

void show_heading(const char* text) {
    clear_screen();
    set_cursor(2, 0);
    for (int col = 0; col < SCREEN_COLS; ++col) write_char(0xC4);  // ─
    write_at(0, 0, text);
}

}  // namespace mv
