/*
 * Asks yes/no questions in a box drawn over the running screen and puts the screen back
 * afterwards. dialog_box saves the cursor and the cells, draws frame and text, then leaves the
 * keyboard to choose_button and returns its result unchanged. Text is echoed at the screen's one
 * cursor, so the order of cursor moves and output matters throughout.
 */
#include "screen/dialog.h"

#include <cstdint>

#include "screen/keyboard.h"
#include "screen/screen.h"

namespace mv {
namespace {

constexpr int DIALOG_TOP = 8;
constexpr int DIALOG_LEFT = 10;
constexpr int DIALOG_BOTTOM = 20;
constexpr int DIALOG_RIGHT = 55;
constexpr int TEXT_COL = DIALOG_LEFT + 1;
// The second button lands on row 15, and the 12-character labels fill columns 42 to 53, inside the
// right border at 55.
constexpr int BUTTON_ROW = 13;
constexpr int BUTTON_COL = 42;

// Dialogs never nest, so one buffer for the cells under the dialog serves them all.
std::uint8_t saved_cells[(DIALOG_BOTTOM - DIALOG_TOP + 1) * (DIALOG_RIGHT - DIALOG_LEFT + 1) * 2];

struct FrameChars {
    int top_left, top_right, bottom_left, bottom_right, vertical, horizontal;
};

constexpr FrameChars double_frame{0xC9, 0xBB, 0xC8, 0xBC, 0xBA, 0xCD};

void echo_edge(int left_corner, int edge, int right_corner, int count) {
    echo_char(left_corner);
    for (int i = 0; i < count; ++i) echo_char(edge);
    echo_char(right_corner);
}

}  // namespace

void draw_frame(int top, int left, int bottom, int right, int style) {
    (void)style;  // the double-line frame is the only style
    const FrameChars& f = double_frame;
    // The corners are not counted: columns 10 to 55 leave 44 edge characters.
    int edge_count = right - left - 1;
    set_cursor(top, left);
    echo_edge(f.top_left, f.horizontal, f.top_right, edge_count);
    for (int row = top + 1; row < bottom; ++row) {
        set_cursor(row, left);
        echo_char(f.vertical);
        set_cursor(row, right);
        echo_char(f.vertical);
    }
    set_cursor(bottom, left);
    echo_edge(f.bottom_left, f.horizontal, f.bottom_right, edge_count);
}

int choose_button(int row, int col, const char* label1, const char* label2) {
    int selection = 0;
    for (;;) {
        write_at_attr(row, col, label1, selection == 0 ? attr_inverse : attr_normal);
        write_at_attr(row + 2, col, label2, selection == 1 ? attr_inverse : attr_normal);
        KeyCode key = read_key_plain();
        if (key == KEY_UP || key == KEY_DOWN) {
            selection = 1 - selection;
        } else if (key == KEY_ENTER) {
            return selection;
        } else if (key == KEY_ESC) {
            // -1 for the first label, -2 for the second: negative either way, so it cannot be
            // mistaken for a choice made with Enter.
            return -1 - selection;
        }
    }
}

int dialog_box(const char* text) {
    int cursor_row = 0;
    int cursor_col = 0;
    get_cursor(cursor_row, cursor_col);
    save_rect(DIALOG_TOP, DIALOG_LEFT, DIALOG_BOTTOM, DIALOG_RIGHT, saved_cells);
    scroll_up(DIALOG_TOP, DIALOG_LEFT, DIALOG_BOTTOM, DIALOG_RIGHT, 0);
    draw_frame(DIALOG_TOP, DIALOG_LEFT, DIALOG_BOTTOM, DIALOG_RIGHT, 0);
    // Nothing here wraps: the text has to bring its own line breaks, with 44 columns (11 to 54)
    // inside the frame.
    set_cursor(DIALOG_TOP + 1, TEXT_COL);
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n') {
            int row = 0;
            int col = 0;
            get_cursor(row, col);
            set_cursor(row + 1, TEXT_COL);
        } else {
            // Without the cast, codes above 127 would turn negative where char is signed.
            echo_char(static_cast<unsigned char>(*p));
        }
    }
    // The backspace after "nein" leaves the cursor on the label's last column.
    int result = choose_button(BUTTON_ROW, BUTTON_COL, "     ja     ", "    nein    \b");
    restore_rect(DIALOG_TOP, DIALOG_LEFT, DIALOG_BOTTOM, DIALOG_RIGHT, saved_cells);
    set_cursor(cursor_row, cursor_col);
    return result;
}

int disk_error_guard() {
    write_text("\nACHTUNG FEHLER beim Lesen der Diskette");
    write_text("\nMit ESC abbrechen oder einer anderen Taste weiterversuchen\n");
    // Nothing is saved or restored here, so the two lines stay on the screen.
    return read_key_plain() == KEY_ESC ? 0 : 1;
}

}  // namespace mv
