// The field format language: a printf-like text that lays out one table row of entry fields,
// and the field entry with which each kind of value is typed.
//
// Values are reached through a byte address and a stride, and read and written by byte copies,
// so a 4-byte time at offset 62 of a 92-byte record needs no aligned access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "screen/keyboard.h"

namespace mv {

inline constexpr int MAX_FIELDS = 15;

// One argument of a field format, in the order of the format: the stride for "%j", the
// address of the value in the first record for every conversion.
struct FieldArgument {
    FieldArgument(int stride_bytes) : stride(static_cast<std::int16_t>(stride_bytes)) {}  // NOLINT
    FieldArgument(void* value) : address(static_cast<std::uint8_t*>(value)) {}            // NOLINT
    std::int16_t stride = 0;
    std::uint8_t* address = nullptr;
};
using FieldArguments = std::initializer_list<FieldArgument>;

struct FieldDescriptor {
    char type = 0;            // 's', 'S', 'z', 't', 'g', 'c', 'f', 'i' (%d), 'l' (%ld), 'd' (%lf)
    std::uint8_t stride = 0;  // bytes from one record to the next
    std::uint8_t column = 0;  // offset from the left edge of the table region
    std::uint8_t width = 0;
    std::uint8_t* data = nullptr;  // the value of record 0; record r at data + stride * r
};

enum EntryKind : int {
    ENTRY_TEXT = 0,
    ENTRY_INTEGER = 1,
    ENTRY_REAL = 2,
    ENTRY_REAL_POINT = 3,
    ENTRY_REAL_EXP = 4,
    ENTRY_REAL_POINT_EXP = 5,
};

// 1 while the table editor runs: field entry then also ends on Tab and every extended key.
extern std::int16_t navigation_mode;

// Fills descriptors (at most MAX_FIELDS); returns their number, or -1 when the format is not
// valid (or lacks arguments).
int parse_field_format(const char* format, FieldArguments arguments, FieldDescriptor* descriptors);
// The same with the arguments in an array, for formats whose arguments are built at run time.
int parse_field_format(const char* format, const FieldArgument* arguments, int argument_count,
                       FieldDescriptor* descriptors);

// The bytes the shown text of a value may need.
inline constexpr std::size_t FIELD_TEXT_SIZE = 80;

// The shown text of a value into text; nothing for "s".
EntryKind render_field_into(char type, const void* data, char* text);
template <std::size_t N>
EntryKind render_field(char type, const void* data, char (&text)[N]) {
    static_assert(N >= FIELD_TEXT_SIZE, "a field's shown text needs 80 bytes");
    return render_field_into(type, data, text);
}

// One field of record r in a table row, in attr_normal.
void show_field(const FieldDescriptor& descriptor, int record, int row, int left);

// Lets the user enter one field at the cursor and stores the result; returns the ending key.
KeyCode edit_field(char type, int width, void* data);

// The value address of the field the user is in now (edit_field's data), nullptr outside one.
// Work done while waiting for a key leaves that field alone: its editor stores what is typed
// when the field is left.
const void* field_in_entry();

// The value addresses of the fields the user typed in (a key that types or deletes) and left
// since the last call, oldest first; each is told once.
std::vector<const void*> take_typed_fields();
KeyCode edit_sex_field(int row, int col, void* data);
KeyCode edit_group_field(int row, int col, void* data);
KeyCode edit_time_field(int row, int col, int width, void* value);

}  // namespace mv
