// The text viewer: a text file, the spool file in particular, paged and scrolled on the screen.
#pragma once

namespace mv {

// Shows the file on the whole screen until Esc: 0, or -1 after "Datei nicht gefunden" and a key
// when the file cannot be opened.
int view_text_file(const char* name);

}  // namespace mv
