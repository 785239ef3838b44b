// Participants from an entry list saved by a spreadsheet program: the header row names the
// columns, every further row is one participant as the participant screen would take it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "companion/spreadsheet_csv.h"
#include "competition/participant.h"

namespace mv {

// A finding about one line of the list (line 0: the list as a whole), in German.
struct ImportNote {
    int line = 0;
    std::string text;
};

struct ImportResult {
    std::vector<Participant> participants;  // in the order of the rows
    std::vector<ImportNote> errors;         // any error: nothing may be taken
    std::vector<ImportNote> warnings;       // taken all the same
};

// The columns of an entry list.
enum class ImportColumn { name, first_name, sex, birth_year, group, best_run_time, club, unknown };

// The column a header cell names: case, blanks, '-', '_', '.' and the spelling of umlauts
// (ä, ae, a) do not matter.
ImportColumn column_of_header(std::string_view header);

// The sex letter of a cell: 'W' or 'M' (m, w, männlich, weiblich, männl., weibl. in any case
// and umlaut spelling), 0 for an empty cell, -1 for anything else.
int sex_of_cell(std::string_view cell);

// The group letter of a cell as the group field maps a typed letter (m and M: Mini, c and C:
// Jugend C, ... ), 0 for an empty cell, -1 for anything else.
int group_of_cell(std::string_view cell);

// The two-digit year of birth of a cell (85 or 1985 both give 85), 0 for an empty cell, -1
// for anything else.
int birth_year_of_cell(std::string_view cell);

// A best running time as the time field takes it ('-' for ':', at most 11 characters, at most
// two digits after the comma); 0 for an empty cell, -1 for anything else.
std::int32_t best_run_time_of_cell(std::string_view cell);

// Text of a cell in code page 437 into field (width characters at most, zero-filled). An empty
// result means success; otherwise it names the problem.
std::string text_of_cell(std::string_view cell, char* field, std::size_t width);

// Reads the participants of the table, to be added behind the existing_count participants at
// existing (the 200 count for both together; a name that is there already is warned of).
ImportResult import_participants(const CsvTable& table, const Participant* existing, int existing_count);

}  // namespace mv
