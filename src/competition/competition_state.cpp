#include "competition/competition_state.h"

#include <cstdlib>
#include <new>

namespace mv {

Competition competition;

// The table is never larger than a signed 16-bit count can describe.
std::int32_t participant_allocation_limit = 32767;

namespace {

inline constexpr std::int32_t FIRST_TABLE_SPARE = 5;
inline constexpr std::int32_t LARGEST_COUNT = 32767;

// Grows the table to records entries, keeping the old ones and zero-filling the new ones;
// false when the memory cannot be had, and the table is then as it was.
bool grow_table(Competition& c, std::int32_t records) {
    if (records > participant_allocation_limit) return false;
    try {
        c.participants.resize(static_cast<std::size_t>(records), Participant{});
    } catch (const std::bad_alloc&) {
        // resize gives the strong guarantee: the old records are still there.
        return false;
    }
    c.capacity = static_cast<std::int16_t>(records);
    return true;
}

}  // namespace

int grow_participant_table(Competition& c) {
    if (c.participant_count == 0) return 0;
    std::int32_t count = std::abs(static_cast<std::int32_t>(c.participant_count));
    if (count > LARGEST_COUNT) count = LARGEST_COUNT;  // the absolute value of -32768
    c.participant_count = static_cast<std::int16_t>(count);

    bool ok = true;
    if (c.participants.empty()) {
        const std::int32_t first = count + FIRST_TABLE_SPARE;
        ok = grow_table(c, first > LARGEST_COUNT ? LARGEST_COUNT : first);
    }
    if (ok && c.capacity < count) ok = grow_table(c, count);
    if (ok) return 0;

    // A failed growth leaves the old table as it was; only the count must fit it again.
    c.participant_count = c.capacity;
    return -1;
}

void reset_competition() {
    competition = Competition{};
    participant_allocation_limit = LARGEST_COUNT;
}

}  // namespace mv
