// The routes of the live display's server: which handler answers which method and path. The
// server (http_server.h) knows no page; whoever adds pages or forms adds routes here, in a file
// of its own, and the transport stays as it is.
//
// A GET route answers HEAD too (the server leaves the body out). A POST route is the only kind
// whose request may carry a body, a form's fields up to the server's limit. A path without a
// route is 404; a path whose routes take other methods is 405 with the methods in Allow.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "web/http_exchange.h"

namespace mv {

using HttpHandler = std::function<void(const HttpRequest&, HttpResponse&)>;

class HttpRouter {
public:
    // A route for exactly this path.
    void get(std::string path, HttpHandler handler);
    void post(std::string path, HttpHandler handler);
    // A route for every path that starts with prefix ("/kategorie/"); the handler looks at the rest.
    void get_prefix(std::string prefix, HttpHandler handler);
    void post_prefix(std::string prefix, HttpHandler handler);

    // Header lines on every reply, errors of the server included (the security headers).
    void set_reply_headers(HttpFields headers) { m_reply_headers = std::move(headers); }
    const HttpFields& reply_headers() const { return m_reply_headers; }

    // Whether a request of this method and path may send a body: a POST with a route.
    bool takes_body(const std::string& method, const std::string& path) const;

    // Answers the request: the route's handler, or 404 or 405.
    void answer(const HttpRequest& request, HttpResponse& response) const;

private:
    struct Route {
        std::string method;  // "GET" or "POST"
        std::string path;
        bool prefix;
        HttpHandler handler;
        bool matches(const std::string& asked) const;
    };
    const Route* find(const std::string& method, const std::string& path) const;

    std::vector<Route> m_routes;
    HttpFields m_reply_headers;
};

// The German text of an error status, with its number ("404 – Diese Seite gibt es hier nicht.").
std::string http_error_text(int status);

}  // namespace mv
