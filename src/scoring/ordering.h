// The ordering of the participant table for the result list; the comparison form of names
// (normalise_name) comes with it.
#pragma once

#include "competition/competition_state.h"
#include "competition/name_form.h"
#include "competition/participant.h"

namespace mv {

// Negative puts a before b, positive b before a, 0 when they are equal: higher category first,
// then higher total (scored in c), then smaller best running time, then smaller first letter of
// the surname.
int compare_participants(const Competition& c, const Participant& a, const Participant& b);

// Sorts records 0 to participant_count - 1 of c in place (not stable).
void sort_participants(Competition& c);

}  // namespace mv
