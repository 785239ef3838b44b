// Expected screen rows for the entry screen tests.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "screen/screen.h"

namespace mv::test {

// An 80-column screen row with each text at its column and blanks elsewhere.
inline std::string row_with(std::initializer_list<std::pair<int, const char*>> pieces) {
    std::string row(SCREEN_COLS, ' ');
    for (const auto& [col, text] : pieces)
        row.replace(static_cast<std::size_t>(col), std::strlen(text), text);
    return row;
}

}  // namespace mv::test
