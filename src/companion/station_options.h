// What the entry stations' service (malvetrin-daten stationen) is started with, as the command
// line gives it. The service itself stands a layer above the commands (web); the companion's
// entry hands it to run_companion, as it hands the live display.
#pragma once

#include <functional>
#include <string>

#include "competition/competition_state.h"

namespace mv {

struct StationOptions {
    std::string path;  // the data file
    std::string address = "127.0.0.1";
    int port = 8080;
    std::string sheet;     // --blatt: the judges' sheet is written there; empty without
    bool renew = false;    // --neu: new codes for every station
    bool journal = false;  // --laufend: the live display's pages follow the desk's journal too
    // --ohne: the disciplines that are not scored in this competition have no station.
    bool without[DISCIPLINE_COUNT] = {};
    std::function<void(const std::string&)> say;   // standard output, while it runs
    std::function<void(const std::string&)> note;  // standard error
};

// Serves until SIGINT or SIGTERM: EXIT_DONE; EXIT_FAILED with one German line in error.
using StationServer = int (*)(const StationOptions& options, std::string& error);

}  // namespace mv
