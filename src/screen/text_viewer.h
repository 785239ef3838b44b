// The text viewer: a text file, the spool file in particular, on the whole screen, moved through
// line by line and page by page.
//
// Only a window of 10,000 bytes of the file is held, whatever the file's size; the window slides
// by halves of 5,000 bytes as the user moves. Every row shows a whole line of the file however
// it was reached, and moving back shows the lines moving on showed. A form feed shows as a row
// of "═", so the page breaks of a list stay visible.
#pragma once

namespace mv {

// Shows the file until the user leaves with Esc (0). A file that cannot be opened gives
// "Datei nicht gefunden" at the cursor, waits for a key and returns -1.
int view_text_file(const char* name);

}  // namespace mv
