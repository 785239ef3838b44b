// Participant entry: title, date, count, then one table row per participant.
#pragma once

namespace mv {

int participant_entry();

}  // namespace mv
