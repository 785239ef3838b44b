// The companion command: works on data files, never on the screen or the spool file. Its entry
// stands at the top of the companion's layers, on the web layer, and hands the commands the
// live display.
#include <cstdio>
#include <string>
#include <vector>

#include "companion/command.h"
#include "web/live_display.h"
#include "web/station_run.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    mv::CommandOutput output;
    const int code = mv::run_companion(arguments, output, &mv::run_live_display, &mv::run_station_service);
    // The notes on the files first, then what was done or the list itself.
    std::fwrite(output.err.data(), 1, output.err.size(), stderr);
    std::fflush(stderr);
    std::fwrite(output.out.data(), 1, output.out.size(), stdout);
    std::fflush(stdout);
    if (std::ferror(stdout) != 0) return mv::EXIT_FAILED;
    return code;
}
