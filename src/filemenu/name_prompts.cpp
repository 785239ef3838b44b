#include "filemenu/name_prompts.h"

#include <cstring>

#include "screen/screen.h"

namespace mv {
namespace {

// A text of at most maxlen characters edited in place, always inserting. The field begins
// where the cursor stands when it is made; the caller decides which keys change what.
class NameField {
public:
    NameField(char* buffer, int maxlen) : m_text(buffer) {
        get_cursor(m_row, m_col);
        if (std::strlen(buffer) > static_cast<std::size_t>(maxlen)) buffer[maxlen] = '\0';
        m_length = static_cast<int>(std::strlen(buffer));
        m_position = m_length;
        // Clears what a longer text may have left on the screen.
        set_cursor(m_row, m_col + m_length);
        for (int i = m_length; i < maxlen; ++i) write_char(' ');
    }

    // Shows the text highlighted, reads a key with the cursor at the position, and shows the
    // text plain again.
    KeyCode read() {
        write_at_attr(m_row, m_col, m_text, attr_inverse);
        set_cursor(m_row, m_col + m_position);
        KeyCode key = read_key_flush();
        write_at(m_row, m_col, m_text);
        return key;
    }

    int length() const { return m_length; }
    int position() const { return m_position; }
    char at(int index) const { return m_text[index]; }
    void set_position(int position) { m_position = position; }

    void insert(char ch) {
        std::memmove(m_text + m_position + 1, m_text + m_position,
                     static_cast<std::size_t>(m_length - m_position + 1));
        m_text[m_position] = ch;
        ++m_length;
        ++m_position;
    }

    // Deletes the character at index; the cell of the last character is blanked first, since
    // the shorter text no longer covers it.
    void erase(int index) {
        set_cursor(m_row, m_col + m_length - 1);
        write_char_attr(' ', attr_normal);
        std::memmove(m_text + index, m_text + index + 1, static_cast<std::size_t>(m_length - index));
        --m_length;
    }

private:
    char* m_text;
    int m_row = 0;
    int m_col = 0;
    int m_length = 0;
    int m_position = 0;
};

bool is_letter_or_digit(KeyCode key) {
    return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z') || (key >= '0' && key <= '9');
}

// True when the path component around position (between the backslash before it and the next
// one from it on) already holds a point.
bool component_has_point(const NameField& field, int position) {
    int start = position;
    while (start > 0 && field.at(start - 1) != '\\') --start;
    for (int i = start; i < field.length() && field.at(i) != '\\'; ++i) {
        if (field.at(i) == '.') return true;
    }
    return false;
}

// Whether a directory editor takes key at the field's position.
bool directory_accepts(const NameField& field, KeyCode key) {
    const int position = field.position();
    if (key == '\\') {
        bool after_backslash = position > 0 && field.at(position - 1) == '\\';
        bool before_backslash = position < field.length() - 1 && field.at(position) == '\\';
        return !after_backslash && !before_backslash;
    }
    if (key == '.') {
        if (position == 0 || field.at(position - 1) == '\\') return false;
        return !component_has_point(field, position);
    }
    return is_letter_or_digit(key) || key == '-' || key == '_';
}

}  // namespace

KeyCode prompt_data_file_name(char* buffer, int maxlen) {
    write_text("\nBitte den Dateinamen eingeben :\n >");
    NameField field(buffer, maxlen);
    bool has_point = std::strchr(buffer, '.') != nullptr;
    for (;;) {
        const KeyCode key = field.read();
        const int position = field.position();
        const bool name_character =
            is_letter_or_digit(key) || key == '-' || key == '_' || (key == '.' && !has_point);
        if (field.length() < maxlen && name_character) {
            if (key == '.') has_point = true;
            field.insert(static_cast<char>(key));
        } else if (key == KEY_ENTER || key == KEY_ESC) {
            return key;
        } else if (key == KEY_BACKSPACE && position > 0) {
            if (field.at(position - 1) == '.') has_point = false;
            field.set_position(position - 1);
            field.erase(position - 1);
        } else if (key == KEY_DEL && position < field.length()) {
            if (field.at(position) == '.') has_point = false;
            field.erase(position);
        } else if (key == KEY_LEFT && position > 0) {
            field.set_position(position - 1);
        } else if (key == KEY_RIGHT && position < field.length()) {
            field.set_position(position + 1);
        }
    }
}

KeyCode prompt_directory(char* buffer, int maxlen) {
    // Drive letter, colon and backslash.
    constexpr int PROTECTED = 3;
    write_text("\nBitte den Verzeichnisnamen eingeben :\n >");
    NameField field(buffer, maxlen);
    for (;;) {
        KeyCode key = field.read();
        if (key == '/') key = '\\';
        const int position = field.position();
        if (field.length() < maxlen && directory_accepts(field, key)) {
            field.insert(static_cast<char>(key));
        } else if (key == KEY_ENTER || key == KEY_ESC) {
            return key;
        } else if (key == KEY_BACKSPACE && position > PROTECTED) {
            field.set_position(position - 1);
            field.erase(position - 1);
        } else if (key == KEY_DEL && position >= PROTECTED && position < field.length()) {
            field.erase(position);
        } else if (key == KEY_LEFT) {
            field.set_position(position - 1);
        } else if (key == KEY_RIGHT) {
            field.set_position(position + 1);
        }
        if (field.position() < PROTECTED) field.set_position(PROTECTED);
        if (field.position() > field.length()) field.set_position(field.length());
    }
}

}  // namespace mv
