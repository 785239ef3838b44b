// The change of drive and working directory, where data files and lists are kept.
#pragma once

namespace mv {

// Asks for a drive letter and then for the directory, and makes it the working directory;
// Esc at the directory keeps the one that was current (on the drive just chosen).
void change_working_directory();

}  // namespace mv
