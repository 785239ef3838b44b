// The one competition of the run: title, date, participants, rating basis, list settings and
// where its files live. Every screen reads and changes it directly; there is no second copy.
#pragma once

#include <cstdint>
#include <vector>

#include "competition/participant.h"
#include "competition/time_value.h"

namespace mv {

inline constexpr int CATEGORY_COUNT = 11;  // categories 0 (Mini) to 10 (Senioren männl.)
inline constexpr int MAX_PARTICIPANTS = 200;
inline constexpr int RIDING_JUMP_SLOTS = 9;

// The program's version, shown as 2.02 and written into the data file as its format version.
// Written here only: the build reads it for the project and its package (cmake/version.cmake).
inline constexpr double PROGRAM_VERSION = 2.0201;

enum Discipline : int {
    DISCIPLINE_SWIMMING = 0,
    DISCIPLINE_FENCING = 1,
    DISCIPLINE_SHOOTING = 2,
    DISCIPLINE_RIDING = 3,
    DISCIPLINE_RUNNING = 4,
};
inline constexpr int DISCIPLINE_COUNT = 5;

// The scoring parameters of the eleven categories, one array per field, indexed by category.
struct RatingBasis {
    Hundredths swim_reference[CATEGORY_COUNT]{};
    std::int16_t swim_points_per_half_second[CATEGORY_COUNT]{};
    Hundredths run_reference[CATEGORY_COUNT]{};
    std::int16_t run_points_per_second[CATEGORY_COUNT]{};
    std::int16_t shooting_reference_rings[CATEGORY_COUNT]{};
    std::int16_t shooting_points_per_ring[CATEGORY_COUNT]{};
    std::int16_t fencers[CATEGORY_COUNT]{};  // 0: the category's own number of participants
    std::int16_t bouts_per_pairing[CATEGORY_COUNT]{};
    std::int16_t fencing_base_number[CATEGORY_COUNT]{};
};

struct Competition {
    // Each text array holds its longest text and the zero byte; the screens take no longer one.
    static constexpr int TITLE_LENGTH = 59;
    static constexpr int DATE_LENGTH = 14;
    static constexpr int DATA_FILE_NAME_LENGTH = 14;
    static constexpr int DIRECTORY_SIZE = 80;
    static constexpr int START_DIRECTORY_LENGTH = 76;    // as read at start
    static constexpr int WORKING_DIRECTORY_LENGTH = 77;  // as shown and edited
    static constexpr int SPOOL_FILE_NAME_LENGTH = 59;
    static constexpr int JUMP_LABEL_LENGTH = 3;

    char title[TITLE_LENGTH + 1]{};
    char date[DATE_LENGTH + 1]{};
    std::int16_t participant_count = 0;
    // Records in table order; participants.size() is the capacity. New records are all zero.
    std::vector<Participant> participants;
    std::int16_t capacity = 0;
    std::int16_t header_reserved = 0;
    char data_file_name[DATA_FILE_NAME_LENGTH + 1]{};
    char start_directory[DIRECTORY_SIZE]{};
    char working_directory[DIRECTORY_SIZE]{};
    char spool_file_name[SPOOL_FILE_NAME_LENGTH + 1]{};
    std::int16_t category_counts[CATEGORY_COUNT]{};
    std::int16_t discipline_off[DISCIPLINE_COUNT]{};
    RatingBasis rating_basis;
    std::int16_t runners_per_start = 10;
    std::int16_t swim_lanes = 8;
    std::int16_t shooting_stands = 6;
    std::int16_t riding_jump_count = 8;
    char riding_jump_labels[RIDING_JUMP_SLOTS][JUMP_LABEL_LENGTH + 1]{};
    std::int16_t fencing_rows_per_page = 24;
    std::int16_t fencing_columns_per_page = 20;
};

static_assert(sizeof(Competition::title) == 60 && sizeof(Competition::date) == 15);
static_assert(sizeof(Competition::data_file_name) == 15 && sizeof(Competition::spool_file_name) == 60);
static_assert(Competition::WORKING_DIRECTORY_LENGTH < Competition::DIRECTORY_SIZE);

// The competition of this run.
extern Competition competition;

// Participant i of the table, 0 <= i < participant_count.
inline Participant& participant(int i) { return competition.participants[static_cast<std::size_t>(i)]; }

// The participants that can be addressed: participant_count, never more than the table holds
// (a count is set before the table grows to it).
inline int table_count(const Competition& c) {
    const int held = static_cast<int>(c.participants.size());
    return c.participant_count < held ? c.participant_count : held;
}
inline int table_count() { return table_count(competition); }

// Makes the table of c hold at least its participant_count records (a negative count is taken
// as positive): room for count + 5 when it is first made, later exactly the count, new records
// all zero, never shrinking. 0, or -1 when the memory cannot be had: the old table and its
// records stay, and the count is cut to the table's capacity. Shows nothing.
int grow_participant_table(Competition& c);
inline int grow_participant_table() { return grow_participant_table(competition); }

// The most records the table may ever hold; tests lower it to make an allocation fail.
extern std::int32_t participant_allocation_limit;

// The competition of a fresh start, every field at its initial value (before the defaults).
void reset_competition();

}  // namespace mv
