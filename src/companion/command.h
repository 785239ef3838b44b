// The companion command malvetrin-daten: entry lists from spreadsheets into data files, and
// results and the handicap start of the run out of them, beside the full-screen program.
#pragma once

#include <string>
#include <vector>

#include "companion/live_options.h"
#include "companion/station_options.h"

namespace mv {

// Exit codes.
inline constexpr int EXIT_DONE = 0;
inline constexpr int EXIT_FAILED = 1;      // a file could not be read or written, or held errors
inline constexpr int EXIT_WRONG_CALL = 2;  // unknown command or option, arguments missing
inline constexpr int EXIT_FINDINGS = 3;    // pruefen found something (freigabe refused for it)

// What the command writes to standard output and standard error (UTF-8).
struct CommandOutput {
    std::string out;
    std::string err;
};

// Runs the command line (arguments without the program name) and returns its exit code. live
// runs the live display (anzeige), stations the entry stations' service (stationen); without
// them those commands say they are not there.
int run_companion(const std::vector<std::string>& arguments, CommandOutput& output,
                  LiveDisplay live = nullptr, StationServer stations = nullptr);

}  // namespace mv
