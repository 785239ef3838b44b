// The two field editors of the file menu: a data file name and a directory. Both accept only
// characters that make sense in their kind of name; everything else is ignored.
#pragma once

#include "screen/keyboard.h"

namespace mv {

// "Bitte den Dateinamen eingeben :" and the name in buffer (maxlen + 1 bytes) edited in place:
// letters, digits, '-', '_' and one '.'. Returns KEY_ENTER or KEY_ESC; buffer keeps the edited
// text either way.
KeyCode prompt_data_file_name(char* buffer, int maxlen);

// "Bitte den Verzeichnisnamen eingeben :" and a directory such as C:\WETT\2024 edited in place:
// the first three characters (drive, colon, backslash) stay, '/' is taken as '\', no double
// backslash, at most one '.' per path component and none at its start.
KeyCode prompt_directory(char* buffer, int maxlen);

}  // namespace mv
