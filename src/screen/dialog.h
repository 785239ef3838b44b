// Frames, the two-button choice and the yes/no dialog box over rows 8-20, columns 10-55.
#pragma once

namespace mv {

// Double-line frame on the border of the rectangle (style 0); the interior is not touched.
void draw_frame(int top, int left, int bottom, int right, int style);

// label1 at (row, col), label2 at (row + 2, col); 0 or 1 for the label chosen with Enter,
// -1 - selection on Esc.
int choose_button(int row, int col, const char* label1, const char* label2);

// The yes/no dialog with text; the screen under it and the cursor come back when it closes.
int dialog_box(const char* text);

// The question when a drive cannot be read: two lines at the cursor and a key. 1 to try
// again, 0 when the user gave up with Esc. set_backend installs it for the platform's
// disk-error guard.
int disk_error_guard();

}  // namespace mv
