// The live display's pages as files (anzeige --verzeichnis DIR), for any web server: the
// overview as index.html, each category as kategorie-N.html, the board's pages as tafel-N.html
// and the state's token as stand.txt, which the open pages ask for. Links are relative, so the
// directory works under any path of any host. Each file is written whole under a temporary name
// and renamed into place, so a web server never sends half a page; the token comes last, so an
// open page reloads only once the pages it reloads to are there.
#pragma once

#include <string>

#include "web/live_state.h"

namespace mv {

// Writes the state's pages into directory and removes the pages of categories and board pages
// the state no longer has. 0, or -1 with one German line in error.
int write_page_directory(const std::string& directory, const LiveState& state, std::string& error);

// Whether directory is a directory this program may write in; otherwise one German line in error.
bool is_page_directory(const std::string& directory, std::string& error);

}  // namespace mv
