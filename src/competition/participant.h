// The participant record: 92 bytes, the same in memory and in the data file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "competition/packed_int.h"
#include "competition/time_value.h"

namespace mv {

struct Participant {
    char name[14];              // surname, at most 13 characters
    char first_name[14];        // at most 13 characters
    PackedInt16 birth_year;     // "Jahrgang", as typed
    PackedInt16 reserved;       // carried unchanged through load and save
    char sex;                   // 'W', 'M', blank or zero byte
    char group;                 // 'm' Mini, 'C', 'B', 'A', 'J', 'S'; anything else: no group
    char club[14];              // at most 12 characters are entered
    char horse[14];             // at most 8 characters are entered
    PackedInt32 best_run_time;  // Hundredths, "Laufbestzeit"
    PackedInt32 run_time;       // Hundredths
    PackedInt32 swim_time;      // Hundredths
    PackedInt32 ride_time;      // Hundredths, shown but never scored
    PackedInt16 shooting_rings;
    PackedInt16 fencing_wins;
    PackedInt16 riding_points;     // worked out outside the program and typed in
    PackedInt16 reserved_tail[4];  // carried unchanged through load and save
};

inline constexpr std::size_t PARTICIPANT_SIZE = 92;
// Records of data files before format 1.2 lack reserved_tail.
inline constexpr std::size_t OLD_PARTICIPANT_SIZE = 84;

static_assert(sizeof(Participant) == PARTICIPANT_SIZE);
static_assert(alignof(Participant) == 1);
static_assert(offsetof(Participant, name) == 0);
static_assert(offsetof(Participant, first_name) == 14);
static_assert(offsetof(Participant, birth_year) == 28);
static_assert(offsetof(Participant, reserved) == 30);
static_assert(offsetof(Participant, sex) == 32);
static_assert(offsetof(Participant, group) == 33);
static_assert(offsetof(Participant, club) == 34);
static_assert(offsetof(Participant, horse) == 48);
static_assert(offsetof(Participant, best_run_time) == 62);
static_assert(offsetof(Participant, run_time) == 66);
static_assert(offsetof(Participant, swim_time) == 70);
static_assert(offsetof(Participant, ride_time) == 74);
static_assert(offsetof(Participant, shooting_rings) == 78);
static_assert(offsetof(Participant, fencing_wins) == 80);
static_assert(offsetof(Participant, riding_points) == 82);
static_assert(offsetof(Participant, reserved_tail) == 84);
static_assert(OLD_PARTICIPANT_SIZE == offsetof(Participant, reserved_tail));

}  // namespace mv
