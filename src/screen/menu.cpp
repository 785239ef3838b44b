#include "screen/menu.h"

#include <cstring>

#include "screen/keyboard.h"
#include "screen/screen.h"

namespace mv {
namespace {

int upper(int ch) { return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch; }

// The first byte of the slot that is not a blank, within its first width - 1 bytes; the last
// byte of the slot when those are all blanks.
int hot_letter(const char* slot, int width) {
    for (int i = 0; i < width - 1; ++i) {
        if (slot[i] != ' ') return static_cast<unsigned char>(slot[i]);
    }
    return static_cast<unsigned char>(slot[width - 1]);
}

// The next item after current, in cyclic order, whose hot letter is key; current when none is.
int hot_letter_item(const char* items, int width, int count, int current, KeyCode key) {
    // Key 0 is no key at all (the quit confirmation answered "nein"); it must not pick an
    // empty item.
    if (key <= 0 || key >= KEY_EXTENDED) return current;
    for (int step = 1; step < count; ++step) {
        int index = (current + step) % count;
        if (upper(hot_letter(items + index * width, width)) == upper(key)) return index;
    }
    return current;
}

}  // namespace

std::int16_t menu_select(int row, int col, int step, int width, int count, int start, const char* items) {
    auto item = [&](int index) { return items + index * width; };
    auto item_row = [&](int index) { return row + index * step; };
    for (int i = 0; i < count; ++i) write_at(item_row(i), col, item(i));
    int current = start;
    for (;;) {
        write_at_attr(item_row(current), col, item(current), attr_inverse);
        KeyCode key = read_key_flush();
        write_at(item_row(current), col, item(current));
        switch (key) {
            case KEY_ENTER:
                return static_cast<std::int16_t>(current);
            case KEY_ESC:
                return static_cast<std::int16_t>(-1 - current);
            case KEY_HOME:
            case KEY_PGUP:
            case KEY_END:
            case KEY_PGDN:
                break;
            case KEY_SPACE:
            case KEY_RIGHT:
            case KEY_DOWN:
                current = (current + 1) % count;
                break;
            case KEY_UP:
            case KEY_LEFT:
                current = (current + count - 1) % count;
                break;
            default:
                current = hot_letter_item(items, width, count, current, key);
                break;
        }
    }
}

std::vector<char> make_menu_items(std::span<const char* const> texts, int width) {
    const auto slot = static_cast<std::size_t>(width);
    std::vector<char> block(texts.size() * slot, '\0');
    std::size_t i = 0;
    for (const char* text : texts) {
        std::strncpy(&block[i++ * slot], text, slot - 1);
    }
    return block;
}

std::vector<char> make_menu_items(std::initializer_list<const char*> texts, int width) {
    return make_menu_items(std::span<const char* const>(texts.begin(), texts.size()), width);
}

}  // namespace mv
