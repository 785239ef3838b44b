// The growth of the participant table as the screens ask for it, with its report.
#pragma once

namespace mv {

// Makes the table hold at least competition.participant_count records (a negative count is
// taken as positive): room for count + 5 at first, then exactly the count, new records zero,
// never shrinking. Returns 0, or -1 after "Nicht genug Speicher" and a key when the memory
// cannot be had; the old table then stays and the count is cut to its capacity.
int ensure_capacity();

// "Nicht genug Speicher" at the cursor and a key.
void report_memory_shortage();

}  // namespace mv
