// Points of the five disciplines and the total. They read the competition they are given (its
// rating basis, category_counts and discipline_off) and change nothing.
//
// How the edge cases are scored:
// - A participant in CATEGORY_NONE has no rating basis: swimming, fencing, shooting and
//   running give 0; riding gives riding_points as typed (0 if riding is switched off).
// - Overflow: every formula is computed in 64-bit arithmetic, then a value below 0 gives 0
//   and a value above 32767 gives 32767. The total is summed in 32 bits and saturated to
//   [-32768, 32767] (riding points may be negative).
#pragma once

#include <cstdint>

#include "competition/competition_state.h"
#include "competition/participant.h"

namespace mv {

std::int16_t swim_points(const Competition& c, const Participant& participant);
std::int16_t fencing_points(const Competition& c, const Participant& participant);
std::int16_t shooting_points(const Competition& c, const Participant& participant);
std::int16_t riding_points_of(const Competition& c, const Participant& participant);
std::int16_t run_points(const Competition& c, const Participant& participant);
std::int16_t total_points(const Competition& c, const Participant& participant);

}  // namespace mv
