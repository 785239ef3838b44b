// The growth of the participant table.
#pragma once

#include <cstdint>

namespace mv {

// Makes the table hold at least competition.participant_count records (a negative count is
// taken as positive): room for count + 5 at first, then exactly the count, new records zero,
// never shrinking. Returns 0, or -1 after "Nicht genug Speicher" and a key when the memory
// cannot be had; the old table then stays and the count is cut to its capacity.
int ensure_capacity();

// The most records the table may ever hold; tests lower it to make an allocation fail.
extern std::int32_t participant_allocation_limit;

}  // namespace mv
