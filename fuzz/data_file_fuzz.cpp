// The data-file loader under arbitrary bytes. It must never crash or read out of bounds; a file
// it refuses leaves the competition exactly as it was; a file it takes is a valid competition
// that saves and loads again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "competition/competition_state.h"
#include "datafile/data_file.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A competition with participants whose reserved tails are set, so that old files (which
// leave the tails alone) are checked against records that hold something.
mv::Competition starting_state() {
    mv::Competition c;
    std::strcpy(c.title, "Vorher");
    std::strcpy(c.data_file_name, "vorher.dat");
    c.participant_count = 3;
    c.participants.resize(8);
    c.capacity = 8;
    for (std::size_t i = 0; i < c.participants.size(); ++i) {
        std::memset(&c.participants[i], static_cast<int>('a' + i), sizeof(mv::Participant));
        c.participants[i].name[13] = '\0';
        c.participants[i].first_name[13] = '\0';
        c.participants[i].club[13] = '\0';
        c.participants[i].horse[13] = '\0';
    }
    c.fencing_rows_per_page = 24;
    c.fencing_columns_per_page = 20;
    return c;
}

// Everything a load could change, the table beyond the count included.
Bytes snapshot(const mv::Competition& c) {
    Bytes bytes = mv::encode_data_file(c);
    const auto* table = reinterpret_cast<const unsigned char*>(c.participants.data());
    bytes.insert(bytes.end(), table, table + c.participants.size() * sizeof(mv::Participant));
    bytes.push_back(static_cast<unsigned char>(c.capacity));
    bytes.insert(bytes.end(), c.data_file_name, c.data_file_name + sizeof c.data_file_name);
    return bytes;
}

void fail(const char* what) {
    std::fprintf(stderr, "data file fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const mv::Competition start = starting_state();
    static const Bytes start_snapshot = snapshot(start);
    mv::competition = start;

    // A copy of exactly size bytes, so that AddressSanitizer sees every read past the end.
    std::vector<unsigned char> file(data, data + size);
    const int result = mv::load_data_bytes(file.data(), file.size());
    if (result != 0) {
        if (result != -2) fail("a refused file must give -2");
        if (snapshot(mv::competition) != start_snapshot) fail("a refused file changed the competition");
        return 0;
    }

    const mv::Competition& loaded = mv::competition;
    if (loaded.participant_count < 0 || loaded.participant_count > mv::MAX_PARTICIPANTS) fail("count");
    if (loaded.capacity < loaded.participant_count) fail("table smaller than the count");
    if (std::memchr(loaded.title, 0, sizeof loaded.title) == nullptr) fail("title without its zero byte");
    if (std::memchr(loaded.date, 0, sizeof loaded.date) == nullptr) fail("date without its zero byte");

    const Bytes saved = mv::encode_data_file(loaded);
    if (saved.size() != 397 + 92 * static_cast<std::size_t>(loaded.participant_count)) fail("saved size");
    if (mv::load_data_bytes(saved.data(), saved.size()) != 0) fail("a saved file does not load");
    if (mv::encode_data_file(mv::competition) != saved) fail("save and load again differ");
    return 0;
}
