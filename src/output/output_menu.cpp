#include "output/output_menu.h"

#include "screen/heading.h"
#include "screen/keyboard.h"

namespace mv {

// Stands in for the output menu until its lists exist: the heading and a key.
int output_menu() {
    show_heading("\n    Ausgabe der Listen ");
    read_key();
    return 0;
}

}  // namespace mv
