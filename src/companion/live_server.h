// The live display, malvetrin-daten anzeige: the competition of a data file served over HTTP to
// the hall's screens and phones until the command is ended, following every save by itself.
//
// The server stands on Debian's cpp-httplib: it parses requests and writes responses. Around it
// this file keeps what a public server in a hall needs: only GET and HEAD of a fixed set of
// pages (no path ever reaches the file system), a bound on a request's head and on its time,
// a bound on the connections held and waiting, and answers that come from one immutable state.
// The data file is only ever read.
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
    // Lines for the user while the server runs (UTF-8, with their line break).
    std::function<void(const std::string&)> say;   // standard output
    std::function<void(const std::string&)> note;  // standard error
};

// Connections served at once, and accepted ones waiting for a free worker; a connection beyond
// both is answered 503 at once and closed.
inline constexpr int LIVE_WORKERS = 256;
inline constexpr int LIVE_WAITING = 256;
// The request line and headers of one request together; more is answered 400.
inline constexpr std::size_t LIVE_REQUEST_HEAD_LIMIT = 16 * 1024;

// Serves until SIGINT or SIGTERM: 0. 1 with one German line in error when the data file cannot
// be read at the start or the address and port cannot be had.
int run_live_display(const LiveOptions& options, std::string& error);

}  // namespace mv
