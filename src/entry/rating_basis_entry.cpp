#include "entry/rating_basis_entry.h"

namespace mv {

// Placeholder until the screen is built.
void rating_basis_entry() { }

}  // namespace mv
