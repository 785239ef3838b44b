#include "fields/table_editor.h"

#include <algorithm>
#include <cstdio>

#include "screen/screen.h"

namespace mv {

EditRegion edit_region;

namespace {

class TableRun;
// The table that runs now, for redraw_table_values.
const TableRun* running_table = nullptr;

// The region a table uses while no screen has set one: the whole screen below the heading,
// with the record counter and the way out on the bottom row.
EditRegion fallback_region() {
    scroll_up(0, 0, SCREEN_ROWS - 1, SCREEN_COLS - 1, 22);
    write_at(24, 0, "    . Zeile      --- mit ESC raus");
    EditRegion region;
    region.top = 3;
    region.left = 0;
    region.bottom = 23;
    region.right = 79;
    region.counter_row = 24;
    region.counter_col = 0;
    return region;
}

// One run of the table editor. It works on a copy of the region: paging moves the copy's top
// down to make room for the page line, and the caller's region stays as it was set.
class TableRun {
public:
    TableRun(int count, const FieldDescriptor* descriptors, int fields, EditRegion region)
        : m_count(count), m_descriptors(descriptors), m_fields(fields), m_region(region) {
        if (count > rows()) {
            ++m_region.top;
            m_lines = std::max(rows(), 1);
            m_pages = (count + m_lines - 1) / m_lines;
        } else {
            m_lines = rows();
        }
    }

    // Returns the key that left the table.
    KeyCode run() {
        draw_page(0);
        for (;;) {
            show_position();
            const FieldDescriptor& d = m_descriptors[m_field];
            set_cursor(m_region.top + m_line, m_region.left + d.column);
            const KeyCode key =
                edit_field(d.type, d.width, d.data + static_cast<std::ptrdiff_t>(d.stride) * m_record);
            if (!act(key)) return key;
        }
    }

    // The values of the page as the records hold them now; the field in entry shows its typing.
    void redraw_values() const {
        const int first = m_lines * m_page;
        for (int i = 0; i < m_lines && first + i < m_count; ++i) {
            for (int f = 0; f < m_fields; ++f) {
                if (first + i == m_record && f == m_field) continue;
                show_field(m_descriptors[f], first + i, m_region.top + i, m_region.left);
            }
        }
    }

    // Where the cursor waits after the table was left with Esc.
    void park_cursor() const { set_cursor(m_region.bottom, m_region.right); }

private:
    int rows() const { return m_region.bottom - m_region.top + 1; }
    int last_field() const { return m_fields - 1; }
    int last_record() const { return m_count - 1; }

    void show_position() const {
        char text[32];
        if (m_region.counter_row >= 0) {
            std::snprintf(text, sizeof text, "%4d", m_record + 1);
            write_at(m_region.counter_row, m_region.counter_col, text);
        }
        if (m_pages != 0) {
            std::snprintf(text, sizeof text, "Seite %3d / %3d", m_page + 1, m_pages);
            write_at(m_region.top - 1, m_region.left, text);
        }
    }

    // Acts on the key that ended a field; false when the table is left.
    bool act(KeyCode key) {
        switch (key) {
            case KEY_ENTER:
                if (m_field == last_field() && m_record == last_record()) return false;
                next_field();
                break;
            case KEY_TAB:
                next_field();
                break;
            case KEY_DOWN:
                down();
                break;
            case KEY_PGDN:
                page_down();
                break;
            case KEY_UP:
                up();
                break;
            case KEY_PGUP:
                page_up();
                break;
            case KEY_LEFT:
                if (m_field > 0) --m_field;
                break;
            case KEY_RIGHT:
                if (m_field < last_field()) ++m_field;
                break;
            case KEY_ESC:
                return false;
            default:
                break;
        }
        return true;
    }

    void next_field() {
        if (++m_field <= last_field()) return;
        m_field = 0;
        down();
    }

    void down() {
        if (m_record == last_record()) return;
        ++m_record;
        if (++m_line >= m_lines) page_down();
    }

    void up() {
        if (m_record == 0) return;
        --m_record;
        if (--m_line < 0) page_up();
    }

    void page_down() {
        if (m_page + 1 >= m_pages) return;
        ++m_page;
        m_record = m_lines * m_page;
        m_line = 0;
        draw_page(m_record);
    }

    void page_up() {
        if (m_page == 0) return;
        --m_page;
        draw_page(m_lines * m_page);
        m_record = m_lines * m_page + m_lines - 1;
        m_line = m_lines - 1;
    }

    void draw_page(int first) const {
        scroll_up(m_region.top, m_region.left, m_region.bottom, m_region.right, 0);
        for (int i = 0; i <= m_region.bottom - m_region.top && first + i < m_count; ++i) {
            draw_row(first + i, m_region.top + i);
        }
    }

    void draw_row(int record, int row) const {
        for (int i = 0; i < m_fields; ++i) show_field(m_descriptors[i], record, row, m_region.left);
    }

    int m_count;
    const FieldDescriptor* m_descriptors;
    int m_fields;
    EditRegion m_region;
    int m_lines = 0;
    int m_pages = 0;
    int m_record = 0;
    int m_field = 0;
    int m_line = 0;
    int m_page = 0;
};

}  // namespace

void reset_table_editor() {
    edit_region = EditRegion{};
    navigation_mode = 0;
}

void set_edit_region(int top, int left, int bottom, int right, int counter_row, int counter_col) {
    edit_region.top = static_cast<std::int16_t>(top);
    edit_region.left = static_cast<std::int16_t>(left);
    edit_region.bottom = static_cast<std::int16_t>(bottom);
    edit_region.right = static_cast<std::int16_t>(right);
    edit_region.counter_row = static_cast<std::int16_t>(counter_row);
    edit_region.counter_col = static_cast<std::int16_t>(counter_col);
    edit_region.region_set = true;
}

int edit_table(int count, const char* format, FieldArguments arguments) {
    FieldDescriptor descriptors[MAX_FIELDS];
    const int fields = parse_field_format(format, arguments, descriptors);
    // Without a field to enter the cursor could rest nowhere: display-only fields pass it on
    // to the right, so the last field must be one that is entered.
    if (fields <= 0 || descriptors[fields - 1].type == 'S') return -1;
    if (count <= 0) return KEY_ENTER;

    const std::int16_t saved_navigation_mode = navigation_mode;
    navigation_mode = 1;
    const EditRegion region = edit_region.region_set ? edit_region : fallback_region();
    TableRun table(count, descriptors, fields, region);
    const TableRun* outer = running_table;
    running_table = &table;
    const KeyCode left_with = table.run();
    running_table = outer;
    if (left_with == KEY_ESC) table.park_cursor();
    navigation_mode = saved_navigation_mode;
    return KEY_ENTER;
}

void redraw_table_values() {
    if (running_table == nullptr) return;
    int row = 0;
    int col = 0;
    get_cursor(row, col);
    running_table->redraw_values();
    set_cursor(row, col);
}

}  // namespace mv
