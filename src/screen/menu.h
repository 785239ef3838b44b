// The one vertical menu of the program: items drawn at a place, a highlight bar moved by the
// cursor keys, the space bar or an item's hot letter.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace mv {

// items is a block of count slots of width bytes, each a zero-terminated text padded with
// blanks. Item i stands at row + i * step, column col. Returns the index chosen with Enter, or
// -1 - index when Esc was pressed on that item.
std::int16_t menu_select(int row, int col, int step, int width, int count, int start, const char* items);

// The block of slots menu_select takes: each text (already padded with blanks) in a slot of
// width bytes, cut to width - 1 characters, the rest of the slot zero.
std::vector<char> make_menu_items(std::span<const char* const> texts, int width);
std::vector<char> make_menu_items(std::initializer_list<const char*> texts, int width);

// The slots of a menu given as a table whose entries carry their item's text.
template <typename Item, std::size_t N>
std::vector<char> menu_items_of(const Item (&items)[N], int width) {
    std::vector<const char*> texts;
    for (const Item& item : items) texts.push_back(item.text);
    return make_menu_items(texts, width);
}

}  // namespace mv
