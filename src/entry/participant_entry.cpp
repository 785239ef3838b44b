#include "entry/participant_entry.h"

namespace mv {

// Placeholder until the screen is built.
int participant_entry() { return 0; }

}  // namespace mv
