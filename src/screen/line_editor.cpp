#include "screen/line_editor.h"

#include <cstring>

#include "screen/screen.h"

namespace mv {
namespace {

// The text being edited and where it stands on the screen.
struct LineField {
    char* buf;
    int maxlen;
    int row;
    int col;
    int length;
    int point;  // insertion point, 0 ... length

    void show() const { write_at(row, col, buf); }

    // The cell where the last character stood before a deletion goes blank.
    void remove_at(int index) {
        std::memmove(buf + index, buf + index + 1, static_cast<std::size_t>(length - index));
        --length;
        write_at(row, col + length, " ");
        show();
    }

    void insert(char ch) {
        // A full text loses its last character; typed at the very end, nothing is taken.
        if (length == maxlen && point == length) return;
        int kept = length == maxlen ? length - 1 : length;
        std::memmove(buf + point + 1, buf + point, static_cast<std::size_t>(kept - point));
        buf[point] = ch;
        if (length < maxlen) ++length;
        buf[length] = '\0';
        show();
        if (point < length) ++point;
    }
};

}  // namespace

KeyCode edit_line(char* buf, int maxlen) {
    LineField field{buf, maxlen, 0, 0, 0, 0};
    get_cursor(field.row, field.col);
    buf[maxlen] = '\0';
    field.length = static_cast<int>(std::strlen(buf));
    field.point = field.length;
    field.show();
    for (;;) {
        set_cursor(field.row, field.col + field.point);
        KeyCode key = read_key_flush();
        if (key == KEY_ENTER || key == KEY_ESC) return key;
        if (key == KEY_LEFT) {
            if (field.point > 0) --field.point;
        } else if (key == KEY_RIGHT) {
            if (field.point < field.length) ++field.point;
        } else if (key == KEY_BACKSPACE) {
            if (field.point > 0) field.remove_at(--field.point);
        } else if (key == KEY_CTRL_G) {
            if (field.point < field.length) field.remove_at(field.point);
        } else if (key >= 32 && key <= 255) {
            field.insert(static_cast<char>(static_cast<unsigned char>(key)));
        }
    }
}

KeyCode prompt_file_name(char* buf, int maxlen) {
    write_text("Bitte den Dateinamen angeben :\n");
    return edit_line(buf, maxlen);
}

}  // namespace mv
