// Data files of every format version, written field by field after the file layout's tables,
// and a competition whose stored fields all differ from the defaults. Independent of the
// program's own encoder, so that the two can be held against each other.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "competition/competition_state.h"

namespace mv::test {

// Serialises a competition into the bytes of a data file and makes the competitions to feed it.
// The builder only appends: each call puts a value's in-memory bytes, in the host's byte order and
// without padding, behind the previous ones, so the order of calls is the file's layout.
// build_data_file makes those calls in one fixed sequence, with version choosing the record size
// and the trailing blocks. sample_competition fills its input, using set_text for the character
// fields.
class DataFileBuilder {
public:
    std::vector<unsigned char> bytes;

    void raw(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    void i16(std::int16_t value) { raw(&value, 2); }
    void i32(std::int32_t value) { raw(&value, 4); }
    void f64(double value) { raw(&value, 8); }
    // Taking the array by reference lets N come from its declaration, so a whole table is written
    // with no length to pass.
    template <std::size_t N>
    void i16s(const std::int16_t (&values)[N]) {
        for (std::int16_t v : values) i16(v);
    }
    template <std::size_t N>
    void i32s(const std::int32_t (&values)[N]) {
        for (std::int32_t v : values) i32(v);
    }
};

// The file a program of format version would have written for c; count is the header's N
// (records written: its absolute value).
inline std::vector<unsigned char> build_data_file(double version, const Competition& c, std::int16_t count) {
    DataFileBuilder b;
    // Nine letters are given; the other 11 of the 20 bytes are zero by initialisation.
    const char signature[20] = {'M', 'A', 'L', 'V', 'E', 'T', 'R', 'I', 'N'};
    b.raw(signature, 20);
    b.f64(version);
    b.i16(count);
    b.raw(c.title, 60);
    b.raw(c.date, 15);
    b.i16(c.header_reserved);
    // A count of -3 goes into the header as it is, yet three records follow. The participants
    // vector must hold at least that many, as nothing checks it.
    const int records = count < 0 ? -count : count;
    // An older record is the first 84 of the 92 bytes, copied straight from the struct, so
    // Participant's memory layout has to match the file's.
    const std::size_t record_size = version >= 1.2 ? 92 : 84;
    for (int i = 0; i < records; ++i) b.raw(&c.participants[static_cast<std::size_t>(i)], record_size);
    const RatingBasis& r = c.rating_basis;
    b.i32s(r.run_reference);
    b.i16s(r.run_points_per_second);
    b.i32s(r.swim_reference);
    b.i16s(r.swim_points_per_half_second);
    b.i16(c.runners_per_start);
    b.i16(c.swim_lanes);
    b.i16(c.shooting_stands);
    b.i16(c.riding_jump_count);
    b.raw(c.riding_jump_labels, 36);
    b.i16s(r.shooting_reference_rings);
    b.i16s(r.shooting_points_per_ring);
    // The blocks add up: below 1.2 the file ends with the shooting tables, from 1.2 three fencing
    // tables follow, and 2.0 has these and the page layout.
    if (version >= 1.2) {
        b.i16s(r.bouts_per_pairing);
        b.i16s(r.fencers);
        b.i16s(r.fencing_base_number);
    }
    if (version >= 2.0) {
        b.i16(c.fencing_columns_per_page);
        b.i16(c.fencing_rows_per_page);
    }
    return b.bytes;
}

// Clears the whole field first, so no old bytes reach a file, and cuts long text to keep the final
// zero: "abcd" in a field of 4 becomes "abc".
template <std::size_t N>
void set_text(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size() < N ? text.size() : N - 1);
}

// A competition of count participants with every stored field set, the reserved words
// included, and values that tell the fields apart (seed varies them).
inline Competition sample_competition(int count, int seed = 1) {
    Competition c;
    set_text(c.title, "Kreismeisterschaft " + std::to_string(seed));
    // Pads the day to two digits: seed 8 gives 09.03.94, seed 9 gives 10.03.94.
    set_text(c.date, (seed < 9 ? "0" : "") + std::to_string(seed + 1) + ".03.94");
    c.header_reserved = static_cast<std::int16_t>(0x1234 + seed);
    c.participant_count = static_cast<std::int16_t>(count);
    c.participants.resize(static_cast<std::size_t>(count));
    c.capacity = static_cast<std::int16_t>(count);
    for (int i = 0; i < count; ++i) {
        Participant& p = c.participants[static_cast<std::size_t>(i)];
        set_text(p.name, "Name" + std::to_string(i));
        set_text(p.first_name, "Vorname" + std::to_string(seed));
        p.birth_year = static_cast<std::int16_t>(80 + i);
        p.reserved = static_cast<std::int16_t>(0x0102 + i);
        p.sex = i % 2 == 0 ? 'W' : 'M';
        // Six letters against two sexes means m, B and J always come with W, and C, A and S with
        // M.
        p.group = "mCBAJS"[i % 6];
        set_text(p.club, "SC " + std::to_string(seed));
        set_text(p.horse, "Pferd" + std::to_string(i));
        p.best_run_time = 27500 + i;
        p.run_time = 28000 + i * seed;
        p.swim_time = 9000 + i;
        p.ride_time = 12000 + i;
        p.shooting_rings = static_cast<std::int16_t>(170 + i);
        p.fencing_wins = static_cast<std::int16_t>(i);
        p.riding_points = static_cast<std::int16_t>(1100 - i);
        // Steps of 10 keep participants apart: the first gets -1 to -4, the second -11 to -14.
        for (int k = 0; k < 4; ++k) p.reserved_tail[k] = static_cast<std::int16_t>(-1 - k - 10 * i);
    }
    RatingBasis& r = c.rating_basis;
    for (int k = 0; k < CATEGORY_COUNT; ++k) {
        // Seed 1 and k 2 give 102, hence 1102, 2102 and so on, a different thousand for each
        // 16-bit table. v must stay at or below 25767 for v + 7000 to fit.
        auto v = static_cast<std::int16_t>(seed * 100 + k);
        r.swim_reference[k] = 20000 + v;
        r.swim_points_per_half_second[k] = static_cast<std::int16_t>(v + 1000);
        r.run_reference[k] = 60000 + v;
        r.run_points_per_second[k] = static_cast<std::int16_t>(v + 2000);
        r.shooting_reference_rings[k] = static_cast<std::int16_t>(v + 3000);
        r.shooting_points_per_ring[k] = static_cast<std::int16_t>(v + 4000);
        r.fencers[k] = static_cast<std::int16_t>(v + 5000);
        r.bouts_per_pairing[k] = static_cast<std::int16_t>(v + 6000);
        r.fencing_base_number[k] = static_cast<std::int16_t>(v + 7000);
    }
    c.runners_per_start = static_cast<std::int16_t>(11 + seed);
    c.swim_lanes = static_cast<std::int16_t>(5 + seed);
    c.shooting_stands = static_cast<std::int16_t>(3 + seed);
    c.riding_jump_count = static_cast<std::int16_t>(1 + seed % 9);
    for (int j = 0; j < RIDING_JUMP_SLOTS; ++j) {
        // With seed 1 the labels are 0b, 1b and so on, in every slot whatever riding_jump_count
        // says.
        set_text(c.riding_jump_labels[j], std::to_string(j) + static_cast<char>('a' + seed % 26));
    }
    c.fencing_rows_per_page = static_cast<std::int16_t>(30 + seed);
    c.fencing_columns_per_page = static_cast<std::int16_t>(15 + seed);
    return c;
}

}  // namespace mv::test
