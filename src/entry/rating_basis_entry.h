// Rating-basis entry: the scoring parameters of the eleven categories as one table.
#pragma once

namespace mv {

void rating_basis_entry();

}  // namespace mv
