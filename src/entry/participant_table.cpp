#include "entry/participant_table.h"

#include <cstdlib>

#include "competition/competition_state.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace mv {

// The table is never larger than a signed 16-bit count can describe.
std::int32_t participant_allocation_limit = 32767;

namespace {

// Grows the table to records entries, zero-filled; false when the memory cannot be had.
bool grow_table(std::int32_t records) {
    if (records > participant_allocation_limit) return false;
    competition.participants.resize(static_cast<std::size_t>(records), Participant{});
    competition.capacity = static_cast<std::int16_t>(records);
    return true;
}

}  // namespace

int ensure_capacity() {
    Competition& c = competition;
    if (c.participant_count == 0) return 0;
    std::int32_t count = std::abs(static_cast<std::int32_t>(c.participant_count));
    if (count > 32767) count = 32767;  // the absolute value of -32768
    c.participant_count = static_cast<std::int16_t>(count);

    bool ok = true;
    if (c.participants.empty()) {
        ok = grow_table(count + 5 > 32767 ? 32767 : count + 5);
    }
    if (ok && c.capacity < count) ok = grow_table(count);
    if (ok) return 0;

    // The old table is untouched: a failed growth changes nothing.
    c.participant_count = c.capacity;
    write_text("\nNicht genug Speicher\n");
    read_key();
    return -1;
}

}  // namespace mv
