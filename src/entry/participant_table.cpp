/*
 * Turns a failed growth of the participant table into -1 once the user has seen the message and
 * pressed a key.
 */
#include "entry/participant_table.h"

#include "competition/competition_state.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace mv {

int ensure_capacity() {
    if (grow_participant_table() == 0) return 0;
    report_memory_shortage();
    return -1;
}

void report_memory_shortage() {
    write_text("\nNicht genug Speicher\n");
    read_key();
}

}  // namespace mv
