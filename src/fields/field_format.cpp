#include "fields/field_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "competition/field_value.h"
#include "competition/packed_int.h"
#include "competition/time_value.h"
#include "screen/screen.h"

namespace mv {

std::int16_t navigation_mode = 0;

namespace {

const void* entry_field = nullptr;
bool typed_in_field = false;
std::vector<const void*> typed_fields;

// Every key but those that leave a field or move in the table types or deletes.
void note_key(KeyCode key) {
    if (key != KEY_NONE && key != KEY_ENTER && key != KEY_ESC && key != KEY_TAB && key < KEY_EXTENDED)
        typed_in_field = true;
}

// Every field's text fits the screen row with its typing marker.
constexpr int MAX_WIDTH = SCREEN_COLS - 1;
// The working text of a field: its width, a decimal point and an exponent can all be added.
constexpr int WORK_TEXT_SIZE = 96;
constexpr int REAL_TEXT_LIMIT = 11;

bool is_digit(int key) { return key >= '0' && key <= '9'; }

// ---------------------------------------------------------------- format parsing

// The bytes one value takes, which is the stride of a field that no "%j" precedes.
int value_size(char type, int width) {
    switch (type) {
        case 'z':
        case 'l':
        case 'f':
            return 4;
        case 'i':
            return 2;
        case 'd':
            return 8;
        case 'c':
            return 1;
        default:  // s, S, t, g: an array of width + 1 bytes
            return width + 1;
    }
}

// Reads one conversion starting after its "%". Returns the position after the conversion
// letter and sets type and width, or nullptr for an invalid or unfinished conversion.
const char* read_conversion(const char* p, const FieldArgument*& next, const FieldArgument* end,
                            std::optional<int>& stride, char& type, int& width) {
    width = -1;
    for (; *p != '\0'; ++p) {
        const char c = *p;
        if (is_digit(c)) {
            if (width >= 0) continue;  // only the first run of digits counts
            width = 0;
            for (; is_digit(*p); ++p) width = std::min(width * 10 + (*p - '0'), 1000);
            --p;
        } else if (c == 'j') {
            // A descriptor holds the stride in one byte.
            if (next == end || next->stride < 0 || next->stride > 255) return nullptr;
            stride = (next++)->stride;
        } else if (c == 's' || c == 'S' || c == 'z' || c == 't' || c == 'g' || c == 'c' || c == 'f') {
            type = c;
            return p + 1;
        } else if (c == 'd') {
            type = 'i';
            return p + 1;
        } else if (c == 'l') {
            if (p[1] == 'f') {
                type = 'd';
            } else if (p[1] == 'd') {
                type = 'l';
            } else {
                return nullptr;
            }
            return p + 2;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- shown text

// "% .10g" with a three-digit exponent, cut to 11 characters in front of the exponent.
EntryKind render_real(double value, char* text) {
    char plain[64];
    std::snprintf(plain, sizeof plain, "% .10g", value);
    char exponent[16] = "";
    char* e = std::strchr(plain, 'e');
    if (e != nullptr) {
        const int power = std::atoi(e + 1);
        std::snprintf(exponent, sizeof exponent, "e%c%03d", power < 0 ? '-' : '+', std::abs(power));
        *e = '\0';
    }
    const std::size_t exponent_length = std::strlen(exponent);
    const std::size_t room = REAL_TEXT_LIMIT - exponent_length;
    if (std::strlen(plain) > room) plain[room] = '\0';
    const bool point = std::strchr(plain, '.') != nullptr;
    std::snprintf(text, FIELD_TEXT_SIZE, "%s%s", plain, exponent);
    return point ? ENTRY_REAL_POINT : ENTRY_REAL;
}

void store_value(char type, const char* text, void* data) {
    auto* bytes = static_cast<std::uint8_t*>(data);
    switch (type) {
        case 'i':
            store_int16(bytes, integer16_of_text(text));
            break;
        case 'l':
            store_int32(bytes, integer32_of_text(text));
            break;
        case 'f': {
            double value = read_real(text);
            const float stored = std::fabs(value) > 3.4e38 ? 9.9e37f : static_cast<float>(value);
            std::memcpy(bytes, &stored, sizeof stored);
            break;
        }
        case 'd': {
            const double value = read_real(text);
            std::memcpy(bytes, &value, sizeof value);
            break;
        }
        case 'c':
            bytes[0] = static_cast<std::uint8_t>(text[0]);
            break;
        default:  // s: typed straight into the record
            break;
    }
}

// ---------------------------------------------------------------- typing a field

// One run of the text and number field entry: the working text, its kind and the typing
// position (the end of the text, or just after the "e" while an exponent is typed).
class FieldEntry {
public:
    FieldEntry(char type, int width, void* data, int row, int col) : m_width(width), m_row(row), m_col(col) {
        if (type == 's') {
            // The array is zero-terminated; a stored text longer than the field stays whole
            // until the user removes characters from it.
            m_text = static_cast<char*>(data);
            m_length = static_cast<int>(std::strlen(m_text));
            m_kind = ENTRY_TEXT;
        } else {
            m_text = m_own;
            m_kind = render_field(type, data, m_own);
            m_length = static_cast<int>(std::strlen(m_own));
        }
        m_position = m_length;
        const char* e = std::strchr(m_text, 'e');
        if (is_real() && e != nullptr) {
            m_position = static_cast<int>(e - m_text) + 1;
            m_kind += 2;
        }
    }

    KeyCode run() {
        for (;;) {
            show();
            const KeyCode key = read_key_flush();
            note_key(key);
            if (is_exponent() && type_exponent(key)) continue;
            if (navigation_mode != 0 && (key == KEY_TAB || key > KEY_EXTENDED)) return key;
            apply(key);
            if (key == KEY_ESC || key == KEY_ENTER) return key;
        }
    }

    const char* text() const { return m_text; }

private:
    bool is_number() const { return m_kind >= ENTRY_INTEGER && m_kind <= ENTRY_REAL_POINT; }
    bool is_real() const { return m_kind == ENTRY_REAL || m_kind == ENTRY_REAL_POINT; }
    bool is_exponent() const { return m_kind >= ENTRY_REAL_EXP; }

    void show() const {
        write_at_attr(m_row, m_col, m_text, attr_inverse);
        if (m_kind < ENTRY_REAL_EXP) write_char_attr(' ', attr_inverse);
    }

    // A digit shifts the exponent's digits to the left, a sign replaces its sign.
    bool type_exponent(KeyCode key) {
        char* exponent = m_text + m_position;  // sign and three digits
        if (is_digit(key)) {
            exponent[1] = exponent[2];
            exponent[2] = exponent[3];
            exponent[3] = static_cast<char>(key);
            return true;
        }
        if (key == '+' || key == '-') {
            exponent[0] = static_cast<char>(key);
            return true;
        }
        return false;
    }

    void apply(KeyCode key) {
        if ((is_number() && is_digit(key)) || (m_kind == ENTRY_TEXT && key >= 32 && key <= 255)) {
            type_character(static_cast<char>(key));
        } else if (m_kind == ENTRY_REAL && (key == '.' || key == ',')) {
            append(".");
            m_kind = ENTRY_REAL_POINT;
        } else if (is_number() && (key == '+' || key == '-')) {
            m_text[0] = key == '-' ? '-' : ' ';
        } else if (is_real() && (key == 'e' || key == 'E')) {
            start_exponent();
        } else if (key == KEY_BACKSPACE) {
            remove_character();
        }
    }

    void type_character(char c) {
        if (type_field_character(m_text, m_length, m_width, is_number(), c) == Typed::full) {
            echo_char(7);
            return;
        }
        m_position = m_length;
    }

    void start_exponent() {
        if (m_length >= m_width - 3) {
            echo_char(7);
            return;
        }
        if (m_length == 2 && m_text[1] == '0') m_text[1] = '1';
        append("e+000");
        m_position = m_length - 4;
        m_kind += 2;
    }

    void append(const char* piece) {
        const auto piece_length = static_cast<int>(std::strlen(piece));
        std::memcpy(m_text + m_length, piece, static_cast<std::size_t>(piece_length) + 1);
        m_length += piece_length;
        m_position = m_length;
    }

    void remove_character() {
        const int keep = m_kind == ENTRY_TEXT ? 0 : 1;  // the sign position stays
        if (m_length <= keep) return;
        if (is_exponent()) {
            write_at(m_row, m_col + m_position, "    ");
            m_length = m_position - 1;
            m_kind -= 2;
        } else {
            --m_length;
            if (m_kind == ENTRY_REAL_POINT && m_text[m_length] == '.') m_kind = ENTRY_REAL;
        }
        m_text[m_length] = '\0';
        m_position = m_length;
        write_text(" ");  // the old marker cell behind the text
    }

    int m_width;
    int m_row;
    int m_col;
    char m_own[WORK_TEXT_SIZE]{};
    char* m_text = nullptr;
    int m_length = 0;
    int m_position = 0;
    int m_kind = ENTRY_TEXT;
};

void show_letter_cells(int row, int col, char letter, int attr) {
    const char cells[3] = {letter, ' ', '\0'};
    write_at_attr(row, col, cells, attr);
}

// The letter fields. stored gives the letter a stored value stands for, typed the letter a
// key stores; both give 0 for anything else.
KeyCode edit_letter_field(int row, int col, void* data, char (*stored)(int), char (*typed)(int)) {
    auto* letter = static_cast<char*>(data);
    const char valid = stored(static_cast<unsigned char>(*letter));
    // A stored value that is no letter of the field becomes a blank at once.
    *letter = valid != 0 ? valid : ' ';
    show_letter_cells(row, col, *letter, attr_inverse);
    const KeyCode key = read_key();
    note_key(key);
    show_letter_cells(row, col, *letter, attr_normal);
    if (key > 0 && key <= 255) {
        const char chosen = typed(key);
        if (chosen != 0) *letter = chosen;
    }
    return key;
}

char sex_letter(int c) {
    if (c == 'w' || c == 'W') return 'W';
    if (c == 'm' || c == 'M') return 'M';
    return 0;
}

char stored_group_letter(int c) {
    return std::strchr("mSJABC", c) != nullptr && c != 0 ? static_cast<char>(c) : 0;
}

char typed_group_letter(int c) {
    switch (c) {
        case 'm':
        case 'M':
            return 'm';
        case 'c':
        case 'C':
            return 'C';
        case 'b':
        case 'B':
            return 'B';
        case 'a':
        case 'A':
            return 'A';
        case 'j':
        case 'J':
            return 'J';
        case 's':
        case 'S':
            return 'S';
        default:
            return 0;
    }
}

void apply_time_key(TimeText& t, KeyCode key, int width) {
    if (key == KEY_BACKSPACE) {
        t.remove_last();
    } else if (key >= 0 && key <= 255) {
        (void)type_time_character(t, key, width);
    }
}

}  // namespace

// ---------------------------------------------------------------- interface

int parse_field_format(const char* format, FieldArguments arguments, FieldDescriptor* descriptors) {
    return parse_field_format(format, arguments.begin(), static_cast<int>(arguments.size()), descriptors);
}

int parse_field_format(const char* format, const FieldArgument* arguments, int argument_count,
                       FieldDescriptor* descriptors) {
    const FieldArgument* next = arguments;
    const FieldArgument* const end = arguments + std::max(argument_count, 0);
    int count = 0;
    int column = 0;
    std::optional<int> stride;  // set by the last "%j"
    for (const char* p = format; *p != '\0';) {
        if (*p != '%') {
            ++column;
            ++p;
            continue;
        }
        char type = 0;
        int width = 0;
        p = read_conversion(p + 1, next, end, stride, type, width);
        if (p == nullptr || next == end || next->address == nullptr || count == MAX_FIELDS) return -1;
        if (type == 'c') width = 1;
        if (width < 0) width = 5;
        width = std::min(width, MAX_WIDTH);
        if (column > 255) return -1;
        FieldDescriptor& d = descriptors[count++];
        d.type = type;
        d.width = static_cast<std::uint8_t>(width);
        d.column = static_cast<std::uint8_t>(column);
        d.stride = static_cast<std::uint8_t>(stride.value_or(value_size(type, width)));
        d.data = (next++)->address;
        column += width;
    }
    return count;
}

EntryKind render_field_into(char type, const void* data, char* text) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    switch (type) {
        case 'i':
            std::snprintf(text, FIELD_TEXT_SIZE, "% d", load_int16(bytes));
            return ENTRY_INTEGER;
        case 'l':
            std::snprintf(text, FIELD_TEXT_SIZE, "% d", load_int32(bytes));
            return ENTRY_INTEGER;
        case 'f': {
            float value;
            std::memcpy(&value, bytes, sizeof value);
            return render_real(static_cast<double>(value), text);
        }
        case 'd': {
            double value;
            std::memcpy(&value, bytes, sizeof value);
            return render_real(value, text);
        }
        case 'z':
            format_time_into(load_int32(bytes), text);
            return ENTRY_TEXT;
        case 'c':
        case 't':
        case 'g':
            text[0] = static_cast<char>(bytes[0]);
            text[1] = '\0';
            return ENTRY_TEXT;
        default:  // s, S: the stored text is its own shown text
            return ENTRY_TEXT;
    }
}

void show_field(const FieldDescriptor& descriptor, int record, int row, int left) {
    const std::uint8_t* data = descriptor.data + static_cast<std::ptrdiff_t>(descriptor.stride) * record;
    const int col = left + descriptor.column;
    if (descriptor.type == 's' || descriptor.type == 'S') {
        set_cursor(row, col);
        // The array ends at its zero byte; what may lie behind it is not shown.
        bool ended = false;
        for (int i = 0; i < descriptor.width; ++i) {
            ended = ended || data[i] == 0;
            write_char(ended ? ' ' : data[i]);
        }
        return;
    }
    char text[FIELD_TEXT_SIZE];
    render_field(descriptor.type, data, text);
    write_at(row, col, text);
}

namespace {

KeyCode enter_field(char type, int width, void* data) {
    int row = 0;
    int col = 0;
    get_cursor(row, col);
    switch (type) {
        case 'z':
            return edit_time_field(row, col, width, data);
        case 't':
            return edit_sex_field(row, col, data);
        case 'g':
            return edit_group_field(row, col, data);
        case 'S':
            return KEY_RIGHT;
        default:
            break;
    }
    // A text field of width 0 has an array of one byte: it takes no character.
    width = type == 'c' ? 1 : std::clamp(width, 0, MAX_WIDTH);
    FieldEntry entry(type, width, data, row, col);
    const KeyCode key = entry.run();
    store_value(type, entry.text(), data);

    set_cursor(row, col);
    for (int i = 0; i <= width; ++i) write_text(" ");
    char shown[FIELD_TEXT_SIZE];
    render_field(type, data, shown);
    write_at(row, col, type == 's' ? static_cast<const char*>(data) : shown);
    return key;
}

}  // namespace

KeyCode edit_field(char type, int width, void* data) {
    const void* outer = entry_field;
    const bool outer_typed = typed_in_field;
    entry_field = data;
    typed_in_field = false;
    const KeyCode key = enter_field(type, width, data);
    if (typed_in_field) typed_fields.push_back(data);
    entry_field = outer;
    typed_in_field = outer_typed;
    return key;
}

const void* field_in_entry() { return entry_field; }

std::vector<const void*> take_typed_fields() {
    std::vector<const void*> typed;
    typed.swap(typed_fields);
    return typed;
}

KeyCode edit_sex_field(int row, int col, void* data) {
    return edit_letter_field(row, col, data, sex_letter, sex_letter);
}

KeyCode edit_group_field(int row, int col, void* data) {
    return edit_letter_field(row, col, data, stored_group_letter, typed_group_letter);
}

KeyCode edit_time_field(int row, int col, int width, void* value) {
    width = std::clamp(width, 1, MAX_WIDTH);
    TimeText t;
    t.set(load_int32(value));
    for (;;) {
        write_at_attr(row, col, t.text, attr_inverse);
        const KeyCode key = read_key();
        note_key(key);
        // The separators may make the text wider than the field; wipe all of it.
        set_cursor(row, col);
        for (int i = 0; i < std::max(width, t.length); ++i) write_char(' ');
        apply_time_key(t, key, width);
        const bool navigation_key = navigation_mode != 0 && (key == KEY_TAB || key > KEY_EXTENDED);
        if (key == KEY_ENTER || key == KEY_ESC || navigation_key) {
            const Hundredths typed = parse_time(t.text);
            if (typed >= 0) store_int32(value, typed);
            t.set(load_int32(value));
            write_at(row, col, t.text);
            return key;
        }
    }
}

}  // namespace mv
