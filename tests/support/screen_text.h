// Text put straight into the cells of a screen, for the tests of what shows a screen.
#pragma once

#include <cstdint>

#include "screen/screen.h"

namespace mv::test {

// The bytes of text, code page 437, from (row, col) on in one attribute; nothing wraps.
inline void put_text(Screen& screen, int row, int col, const char* text, int attr) {
    for (const char* p = text; *p != '\0' && col < SCREEN_COLS; ++p) {
        screen.cells[row][col++] = ScreenCell{static_cast<std::uint8_t>(*p), static_cast<std::uint8_t>(attr)};
    }
}

}  // namespace mv::test
