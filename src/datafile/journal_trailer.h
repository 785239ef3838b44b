// The trailer of a journal and of a rescue file: behind the data file's bytes, so that every
// loader of data files reads such a file as the data file it holds (a loader reads the fields
// of its version's layout and nothing behind them), while the program itself tells from it
// whether the file is whole and whom it belongs to. Data files themselves never get one.
//
// 64 bytes, little-endian:
//   0   8  "MVJOURNL"
//   8   4  trailer format, 1
//   12  4  the count of data file bytes before the trailer
//   16  16 the name of the data file the copy was kept for ("" for a competition never loaded
//          or saved), zero-terminated
//   32  4  the id of the process that wrote it
//   36  8  that process's start time (clock ticks after boot), which with the id names it
//   44  16 zero
//   60  4  CRC-32 (that of zlib) of the data bytes and the trailer's first 60 bytes
// Shows nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_lock.h"

namespace mv {

inline constexpr std::size_t JOURNAL_TRAILER_SIZE = 64;

struct JournalTrailer {
    std::string kept_for;  // the data file name, at most 15 characters
    ProcessIdentity writer;
};

// The CRC-32 of bytes, continuing from crc (0 to begin).
std::uint32_t crc32_of(const unsigned char* bytes, std::size_t size, std::uint32_t crc = 0);

// The data file bytes with the trailer behind them.
std::vector<unsigned char> with_journal_trailer(const std::vector<unsigned char>& data,
                                                const JournalTrailer& trailer);

enum class TrailerCheck {
    none,     // no trailer: a data file, or a file whose trailer is gone
    ok,       // whole: trailer filled, data_size the count of the data bytes before it
    damaged,  // a trailer whose checksum or sizes do not fit: a damaged file
};
TrailerCheck check_journal_trailer(const unsigned char* bytes, std::size_t size, JournalTrailer& trailer,
                                   std::size_t& data_size);

}  // namespace mv
