#include "output/riding_list.h"

#include "screen/heading.h"
#include "screen/keyboard.h"

namespace mv {

// Stands in until the list is built: its heading, and nothing to deliver.
int riding_list_action() {
    show_heading("\n    Reitliste ");
    read_key();
    return -1;
}

}  // namespace mv
