// The file menu: load, save, directory listing, change of directory, shell.
#pragma once

namespace mv {

void file_menu();

}  // namespace mv
