#include "datafile/file_menu.h"

namespace mv {

// Placeholder until the screen is built.
void file_menu() { }

}  // namespace mv
