// The one competition of the run: title, date, participants, rating basis, list settings and
// where its files live. Every screen reads and changes it directly; there is no second copy.
#pragma once

#include <cstdint>
#include <vector>

#include "competition/participant.h"
#include "entry/time_value.h"

namespace mv {

inline constexpr int CATEGORY_COUNT = 11;  // categories 0 (Mini) to 10 (Senioren männl.)
inline constexpr int MAX_PARTICIPANTS = 200;
inline constexpr int RIDING_JUMP_SLOTS = 9;

// The program's version, shown as 2.02 and written into the data file as its format version.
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
    char title[60]{};
    char date[15]{};
    std::int16_t participant_count = 0;
    // Records in table order; participants.size() is the capacity. New records are all zero.
    std::vector<Participant> participants;
    std::int16_t capacity = 0;
    std::int16_t header_reserved = 0;
    char data_file_name[15]{};
    char start_directory[80]{};
    char working_directory[80]{};
    char spool_file_name[60]{};
    std::int16_t category_counts[CATEGORY_COUNT]{};
    std::int16_t discipline_off[DISCIPLINE_COUNT]{};
    RatingBasis rating_basis;
    std::int16_t runners_per_start = 10;
    std::int16_t swim_lanes = 8;
    std::int16_t shooting_stands = 6;
    std::int16_t riding_jump_count = 8;
    char riding_jump_labels[RIDING_JUMP_SLOTS][4]{};
    std::int16_t fencing_rows_per_page = 24;
    std::int16_t fencing_columns_per_page = 20;
};

// The competition of this run.
extern Competition competition;

// Participant i of the table, 0 <= i < participant_count.
inline Participant& participant(int i) { return competition.participants[static_cast<std::size_t>(i)]; }

}  // namespace mv
