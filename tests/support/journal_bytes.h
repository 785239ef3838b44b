// The data file a journal or a rescue file holds: its bytes without the trailer behind them
// (all of them for a file without one).
#pragma once

#include <cstddef>
#include <vector>

#include "datafile/journal_trailer.h"

namespace mv::test {

inline std::vector<unsigned char> without_trailer(const std::vector<unsigned char>& file) {
    JournalTrailer trailer;
    std::size_t data_size = 0;
    if (check_journal_trailer(file.data(), file.size(), trailer, data_size) != TrailerCheck::ok) return file;
    return std::vector<unsigned char>(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(data_size));
}

}  // namespace mv::test
