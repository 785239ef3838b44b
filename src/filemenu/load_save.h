// Loading and saving the competition from the file menu.
#pragma once

namespace mv {

// Asks for a name and loads that data file into the competition: 0 (loaded, or Esc at the
// name), -1 (the file cannot be opened), -2 (not a data file, or a damaged one), -3 (not
// enough memory). Every failure has shown its message and waited for a key.
int load_data();

// Asks for a name and saves the competition under it, the file found there becoming its
// backup: 0 (saved, or Esc at the name), -1 (not saved: the file is write-protected, or could not be created
// or written), -3 (Esc after the notice about an existing file).
int save_data();

}  // namespace mv
