// The live display, malvetrin-daten anzeige: the competition of a data file served over HTTP to
// the hall's screens and phones until the command is ended, following every save by itself, and
// with --verzeichnis written as files for any web server too. The parts: the transport
// (http_server.h), the pages' routes (live_routes.h), the watch of the file (file_watch.h), the
// addresses (addresses.h) and the QR code (qr_code.h).
#pragma once

#include <string>

#include "companion/live_options.h"

namespace mv {

// Serves until SIGINT or SIGTERM: 0. 1 with one German line in error when the data file cannot
// be read at the start, the directory cannot be written or the address and port cannot be had.
int run_live_display(const LiveOptions& options, std::string& error);

}  // namespace mv
