// What the list tests share: the spool file's fixed pieces as they stand on disk, its text, and
// the participant table as the output menu leaves it for a list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "competition/category.h"
#include "competition/competition_state.h"
#include "support/temp_directory.h"

namespace mv::test {

// The title line at the top of every page, and a page break, each line end CR LF.
inline const std::string TITLE = " Programm zur Punkteberechung im modernen Malvetrin\r\n\r\n";
inline const std::string BREAK = "\r\n\f\r\n";

// A file's bytes as text.
inline std::string file_text(const std::string& name) {
    const auto bytes = read_file_bytes(name);
    return {bytes.begin(), bytes.end()};
}

// These records as the table, counted as the output menu counts them before every list.
inline void set_table(const std::vector<Participant>& records) {
    competition.participants = records;
    competition.participant_count = static_cast<std::int16_t>(records.size());
    competition.capacity = competition.participant_count;
    recount_categories(competition);
}

}  // namespace mv::test
