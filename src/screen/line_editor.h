// Editing one line of text in place, always inserting.
#pragma once

#include "screen/keyboard.h"

namespace mv {

// Edits buf (maxlen + 1 bytes) at the cursor; returns KEY_ENTER or KEY_ESC.
KeyCode edit_line(char* buf, int maxlen);

// "Bitte den Dateinamen angeben :", then edit_line on the next row.
KeyCode prompt_file_name(char* buf, int maxlen);

}  // namespace mv
