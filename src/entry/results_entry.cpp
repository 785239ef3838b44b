#include "entry/results_entry.h"

namespace mv {

// Placeholder until the screen is built.
int results_entry() { return 0; }

}  // namespace mv
