// Little-endian integers stored as bytes, so that records keep their exact file layout with no
// padding and every field is read and written by byte copies, whatever its offset.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace mv {

static_assert(std::endian::native == std::endian::little,
              "records are stored in the machine's byte order, which must be little-endian");

template <typename T>
struct PackedInt {
    unsigned char bytes[sizeof(T)]{};

    PackedInt() = default;
    PackedInt(T value) { *this = value; }  // NOLINT: used like the integer it stores
    PackedInt& operator=(T value) {
        std::memcpy(bytes, &value, sizeof(T));
        return *this;
    }
    operator T() const {  // NOLINT: used like the integer it stores
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
};

using PackedInt16 = PackedInt<std::int16_t>;
using PackedInt32 = PackedInt<std::int32_t>;

static_assert(sizeof(PackedInt16) == 2 && alignof(PackedInt16) == 1);
static_assert(sizeof(PackedInt32) == 4 && alignof(PackedInt32) == 1);

// A 16- or 32-bit value at any byte address (a field of a record, an element of an array).
inline std::int16_t load_int16(const void* address) {
    std::int16_t value;
    std::memcpy(&value, address, sizeof value);
    return value;
}
inline std::int32_t load_int32(const void* address) {
    std::int32_t value;
    std::memcpy(&value, address, sizeof value);
    return value;
}
inline void store_int16(void* address, std::int16_t value) { std::memcpy(address, &value, sizeof value); }
inline void store_int32(void* address, std::int32_t value) { std::memcpy(address, &value, sizeof value); }

}  // namespace mv
