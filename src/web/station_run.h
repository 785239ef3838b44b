// The entry stations' service, malvetrin-daten stationen: the stations' pages and form posts
// (station_service.h) on the live display's server, beside its pages, until the command is
// ended. The codes come from beside the data file (station_codes.h); what the inbox already
// holds is taken in at the start, so the fencing bouts count on after a restart; the data file
// is read again after every save and never written.
#pragma once

#include <string>

#include "companion/station_options.h"

namespace mv {

// Serves until SIGINT or SIGTERM: EXIT_DONE. EXIT_FAILED with one German line in error when the
// data file, the codes or the inbox cannot be read, the sheet cannot be written, or the address
// and port cannot be had.
int run_station_service(const StationOptions& options, std::string& error);

}  // namespace mv
