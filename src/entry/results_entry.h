// Results entry: the duplicate-name check, then one row of results per participant.
#pragma once

namespace mv {

int results_entry();

}  // namespace mv
