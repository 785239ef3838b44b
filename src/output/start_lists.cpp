#include "output/start_lists.h"

#include "screen/code_page.h"
#include "screen/heading.h"
#include "screen/keyboard.h"

namespace mv {

namespace {

// Stands in until the lists are built: the heading, and nothing to deliver.
int not_yet(const char* heading) {
    show_heading(heading);
    read_key();
    return -1;
}

}  // namespace

int swimming_list_action() { return not_yet("\n     Schwimmliste "); }
int shooting_list_action() { return not_yet("\n    Schießliste "_cp); }
int running_list_action() { return not_yet("\n    Laufliste "); }

}  // namespace mv
