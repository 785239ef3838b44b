#include "output/output_menu.h"

namespace mv {

// Placeholder until the screen is built.
int output_menu() { return 0; }

}  // namespace mv
