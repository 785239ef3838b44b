// The one vertical menu of the program: items drawn at a place, a highlight bar moved by the
// cursor keys, the space bar or an item's hot letter.
#pragma once

#include <cstdint>

namespace mv {

// items is a block of count slots of width bytes, each a zero-terminated text padded with
// blanks. Item i stands at row + i * step, column col. Returns the index chosen with Enter, or
// -1 - index when Esc was pressed on that item.
std::int16_t menu_select(int row, int col, int step, int width, int count, int start, const char* items);

}  // namespace mv
