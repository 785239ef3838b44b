/*
 * Puts a 64-byte trailer behind a data file's bytes and, when such bytes are read back, decides
 * from it whether they are whole. Writing and checking share the offsets below and the
 * little-endian helpers, so both sides follow one layout. The checksum runs over the data and the
 * trailer up to the checksum field, which ties the two together.
 */
#include "datafile/journal_trailer.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace mv {
namespace {

constexpr char TAG[] = "MVJOURNL";
constexpr std::size_t TAG_SIZE = 8;
constexpr std::uint32_t FORMAT = 1;
constexpr std::size_t FORMAT_AT = 8;
constexpr std::size_t DATA_SIZE_AT = 12;
constexpr std::size_t NAME_AT = 16;
constexpr std::size_t NAME_SIZE = 16;
constexpr std::size_t PID_AT = 32;
constexpr std::size_t START_AT = 36;
constexpr std::size_t CRC_AT = 60;

// One entry for each byte value, after eight shift steps of the reflected CRC-32. For n = 128
// seven steps only shift, leaving 1, and the eighth gives 0xEDB88320.
std::array<std::uint32_t, 256> crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// Shifting makes the stored order independent of the machine's own: 258 (0x102) becomes 02 01 00
// 00.
void store_uint32(unsigned char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}
std::uint32_t load_uint32(const unsigned char* at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}
void store_uint64(unsigned char* at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}
std::uint64_t load_uint64(const unsigned char* at) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}

}  // namespace

std::uint32_t crc32_of(const unsigned char* bytes, std::size_t size, std::uint32_t crc) {
    static const std::array<std::uint32_t, 256> table = crc_table();
    // Inverted here and again on return, so a result can be passed back in as crc to continue over
    // more bytes.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::vector<unsigned char> with_journal_trailer(const std::vector<unsigned char>& data,
                                                const JournalTrailer& trailer) {
    std::vector<unsigned char> bytes = data;
    const std::size_t at = bytes.size();
    bytes.resize(at + JOURNAL_TRAILER_SIZE, 0);
    // Taken after the resize, which may move the buffer.
    unsigned char* t = bytes.data() + at;
    std::memcpy(t, TAG, TAG_SIZE);
    store_uint32(t + FORMAT_AT, FORMAT);
    store_uint32(t + DATA_SIZE_AT, static_cast<std::uint32_t>(at));
    // At most 15 characters are copied, so the last byte of the name field keeps the zero from the
    // resize.
    std::memcpy(t + NAME_AT, trailer.kept_for.data(), std::min(trailer.kept_for.size(), NAME_SIZE - 1));
    store_uint32(t + PID_AT, static_cast<std::uint32_t>(trailer.writer.pid));
    store_uint64(t + START_AT, trailer.writer.start_time);
    // Must come last, as it covers the fields stored above: behind 100 data bytes it runs over 160
    // bytes.
    store_uint32(t + CRC_AT, crc32_of(bytes.data(), at + CRC_AT));
    return bytes;
}

TrailerCheck check_journal_trailer(const unsigned char* bytes, std::size_t size, JournalTrailer& trailer,
                                   std::size_t& data_size) {
    trailer = JournalTrailer{};
    // The results for none and damaged: an empty trailer, and the whole input counted as data.
    data_size = size;
    if (size < JOURNAL_TRAILER_SIZE) return TrailerCheck::none;
    const std::size_t at = size - JOURNAL_TRAILER_SIZE;
    const unsigned char* t = bytes + at;
    if (std::memcmp(t, TAG, TAG_SIZE) != 0) return TrailerCheck::none;
    // The stored size must equal the trailer's position: 164 bytes in all must say 100.
    if (load_uint32(t + FORMAT_AT) != FORMAT || load_uint32(t + DATA_SIZE_AT) != at ||
        load_uint32(t + CRC_AT) != crc32_of(bytes, at + CRC_AT)) {
        return TrailerCheck::damaged;
    }
    const char* name = reinterpret_cast<const char*>(t + NAME_AT);
    trailer.kept_for.assign(name, ::strnlen(name, NAME_SIZE - 1));
    trailer.writer.pid = static_cast<std::int32_t>(load_uint32(t + PID_AT));
    trailer.writer.start_time = load_uint64(t + START_AT);
    data_size = at;
    return TrailerCheck::ok;
}

}  // namespace mv
