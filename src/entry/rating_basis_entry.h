// Rating-basis entry: the scoring parameters of the eleven categories as one table.
#pragma once

namespace mv {

// The whole screen; the fencers of a category follow its size unless a different number was
// typed.
void rating_basis_entry();

}  // namespace mv
