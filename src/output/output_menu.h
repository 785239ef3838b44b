// The output menu: the documents of the competition, shown on the screen or printed.
#pragma once

namespace mv {

// Where a finished list goes.
enum OutputDevice : int {
    OUTPUT_SCREEN = 1,
    OUTPUT_PRINTER = 2,
};

// The device of the output menu; the screen every time the menu is entered.
extern OutputDevice output_device;

// " Ausgabe der Listen ": runs the chosen list and delivers it when it was written whole.
// Returns 0 when the user leaves the menu.
int output_menu();

// The finished spool file in the text viewer, or handed to the print command.
void deliver_output(OutputDevice device);

}  // namespace mv
