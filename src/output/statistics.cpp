#include "output/statistics.h"

#include "screen/heading.h"
#include "screen/keyboard.h"

namespace mv {

// Stands in until the list is built: its heading, and nothing to deliver.
int statistics_action() {
    show_heading("\n   Statistik\n\n\n\n");
    read_key();
    return -1;
}

}  // namespace mv
