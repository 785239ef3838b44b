// Loading and saving the competition from the file menu.
#pragma once

namespace mv {

// Asks for a name and loads that data file into the competition: 0 (loaded, or Esc at the
// name, or a journal of another data file kept), -1 (the file cannot be opened, or another
// program works on it), -2 (not a data file, or a damaged one or journal), -3 (not enough
// memory). Every failure has shown its message and waited for a key; the competition takes
// the name only when it loads. The file loaded stays locked while the competition is its; a
// journal or a rescue file loads as the data file it was kept for, where that is known.
int load_data();

// Asks for a name and saves the competition under it, the file found there becoming its
// backup: 0 (saved, or Esc at the name), -1 (not saved: a journal's name, a file another
// program works on, a write-protected file, or one that could not be created or written), -3
// (Esc after the notice about an existing file). The saved file is locked from then on.
int save_data();

// Lets go of the lock on the file loaded or saved last (tests).
void release_held_file();

}  // namespace mv
