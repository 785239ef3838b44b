// The ordering of the participant table for the result list, and the comparison form of names
//.
#pragma once

#include "competition/competition_state.h"
#include "competition/participant.h"

namespace mv {

// Negative puts a before b, positive b before a, 0 when they are equal: higher category first,
// then higher total (scored in c), then smaller best running time, then smaller first letter of
// the surname.
int compare_participants(const Competition& c, const Participant& a, const Participant& b);

// Sorts records 0 to participant_count - 1 of c in place (not stable).
void sort_participants(Competition& c);

// Writes the comparison form of text (read up to length bytes, stopping at a zero byte) into
// out: blanks dropped, A-Z and Ä Ö Ü (code page 437) in lower case, a zero byte at the end.
// out holds at least length + 1 bytes.
void normalise_name(char* out, const char* text, int length);

}  // namespace mv
