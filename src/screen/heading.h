// The start of every screen.
#pragma once

namespace mv {

// Clears the screen, draws a rule of 80 "─" on row 2 and writes text from row 0 (the texts
// begin with "\n", so the heading stands on row 1). The cursor stays behind the text.
void show_heading(const char* text);

}  // namespace mv
