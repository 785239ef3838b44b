// The live display, malvetrin-daten anzeige: the competition of a data file served over HTTP to
// the hall's screens and phones until the command is ended, following every save by itself, and
// with --verzeichnis written as files for any web server too. The parts: the transport
// (http_server.h), the pages' routes (live_routes.h), the watch of the file (file_watch.h), the
// addresses (addresses.h) and the QR code (qr_code.h).
#pragma once

#include <functional>
#include <string>

#include "companion/live_options.h"
#include "web/http_router.h"
#include "web/live_pages.h"

namespace mv {

// What a command that serves more than the display adds to it (the entry stations): its
// routes, a look of its own at every look at the data file, and its lines once the server runs.
struct LiveAdditions {
    std::function<void(HttpRouter& router)> add_routes;
    std::function<void()> look;
    std::function<void()> started;
};

// The address, its QR code and the board's time of the display's pages.
LivePageSettings live_page_settings(const LiveOptions& options);

// The address the display is opened at from elsewhere: the given one, or for 0.0.0.0 (::) the
// machine's first address on a network (127.0.0.1 without one).
std::string shown_address(const std::string& address);

// Serves until SIGINT or SIGTERM: 0. 1 with one German line in error when the data file cannot
// be read at the start, the directory cannot be written or the address and port cannot be had.
int run_live_display(const LiveOptions& options, std::string& error);

// The same with the additions' routes and looks on the same server.
int serve_live_display(const LiveOptions& options, const LiveAdditions& additions, std::string& error);

}  // namespace mv
