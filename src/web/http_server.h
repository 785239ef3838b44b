// The HTTP transport of the live display on GNU libmicrohttpd in its epoll mode: a few threads
// hold every connection of the hall, open pages that ask each second as well as idle and slow
// clients, and hand each request to the routes (http_router.h). Everything a public server in a
// hall must refuse is refused here, before a route is asked:
// - more connections from one address than HttpLimits::per_address (closed at once), so that
//   one client's slow or idle connections never crowd out the others;
// - a connection quiet for HttpLimits::idle_seconds (longer than the page's poll of a second);
// - beyond HttpLimits::connections at once: 503 at its first request, and closed;
// - a request with a body where no POST route takes one, Content-Length beside
//   Transfer-Encoding, two lengths, HTTP/1.1 without Host: 400.
// Every 4xx and 5xx closes the connection. Range is never served: a reply is the whole page.
// Every reply carries the router's reply headers, the server's own errors and 503 included.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "web/http_router.h"

struct MHD_Daemon;

namespace mv {

struct HttpLimits {
    int per_address = 32;
    int connections = 4000;
    // Held beyond connections only to answer them 503; more than both are closed unanswered.
    int refusing = 256;
    int idle_seconds = 5;
    // A connection's memory for its request line and headers: a longer head is refused.
    std::size_t head_bytes = 32 * 1024;
    std::size_t body_bytes = 16 * 1024;  // a POST's body
    int threads = 2;
};

class HttpServer {
public:
    explicit HttpServer(const HttpRouter& router, HttpLimits limits = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Serves on a listening socket (open_listening_socket) in the server's own threads, which
    // takes it over. 0, or -1 when the library cannot start.
    int start(int listening_socket);
    // Ends the threads and closes every connection; the socket is closed.
    void stop();
    // The port it listens on (of interest when the socket was bound to port 0).
    int port() const;
    // Connections open just now.
    int open_connections() const { return m_open.load(); }

    // For the library's callbacks, not for callers.
    struct Access;

private:
    const HttpRouter& m_router;
    HttpLimits m_limits;
    MHD_Daemon* m_daemon = nullptr;
    std::atomic<int> m_open{0};
};

}  // namespace mv
