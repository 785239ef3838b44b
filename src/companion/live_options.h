// What the live display (malvetrin-daten anzeige) is started with, as the command line gives it.
// The display itself stands a layer above the commands (web); the companion's entry hands it to
// run_companion.
#pragma once

#include <functional>
#include <string>

namespace mv {

struct LiveOptions {
    std::string path;  // the data file
    std::string address = "127.0.0.1";
    int port = 8080;
    int change_seconds = 15;  // the board's time per page
    int team_size = 0;        // --mannschaft, 0 without
    std::string directory;    // --verzeichnis: the pages are written there too; empty without
    // --laufend: the desk's journal too, when it is newer than the data file (a change not yet
    // saved), its pages marked as provisional.
    bool journal = false;
    // Lines for the user while the server runs (UTF-8, with their line break).
    std::function<void(const std::string&)> say;   // standard output
    std::function<void(const std::string&)> note;  // standard error
};

// Serves until SIGINT or SIGTERM: EXIT_DONE; EXIT_FAILED with one German line in error.
using LiveDisplay = int (*)(const LiveOptions& options, std::string& error);

}  // namespace mv
