// Finding texts on the headless screen.
#pragma once

#include <string>

#include "screen/headless.h"

namespace mv::test {

// The first row that holds text, or -1.
inline int row_of(HeadlessSession& session, const std::string& text) {
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        if (session.screen().row_text(row).find(text) != std::string::npos) return row;
    }
    return -1;
}

// A row's text without the blanks at its end.
inline std::string trimmed_row(HeadlessSession& session, int row) {
    std::string text = session.screen().row_text(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace mv::test
