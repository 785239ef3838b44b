#include "output/text_viewer.h"

#include "screen/keyboard.h"
#include "screen/screen.h"

namespace mv {

// Stands in until the viewer is built: the notice of a file that cannot be shown.
int view_text_file(const char*) {
    write_text("\nDatei nicht gefunden\n");
    read_key();
    return -1;
}

}  // namespace mv
