// One request and its reply as the live display's server hands them to a route: plain values,
// no library in sight, so that a route is written and tested without a socket.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mv {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method;  // "GET", "HEAD", "POST"
    std::string path;    // as sent, without the query; never decoded ("/kategorie/5%00" stays so)
    HttpFields query;    // the query's arguments, decoded
    HttpFields headers;  // the request's header lines in their order, names as sent
    std::string client;  // the client's address, "192.168.0.31" or "fe80::1"
    std::string body;    // a POST's body as sent (a form's fields); empty for GET and HEAD

    // The first header of that name (case-insensitive), or nullptr.
    const std::string* header(std::string_view name) const;
    // The first query argument of that name, or nullptr.
    const std::string* argument(std::string_view name) const;
};

// A body shared between the state that made it and every reply that sends it.
using SharedText = std::shared_ptr<const std::string>;

struct HttpResponse {
    int status = 200;
    std::string content_type = "text/plain; charset=utf-8";
    SharedText body;  // null for none
    // The same body compressed with gzip, or null; sent to a client that accepts gzip.
    SharedText gzip_body;
    std::string cache_control = "no-cache";
    // The reply's entity tag, quoted ("\"17-3-kategorie-5\""), or empty. With it the server
    // answers a matching If-None-Match with 304 and no body.
    std::string etag;
    HttpFields headers;  // further header lines ("Allow", "Location", "Retry-After")

    void set_text(int code, const std::string& text);  // a plain-text body, UTF-8
    void set_html(const std::string& html);
};

// Percent-escapes and '+' decoded, as a query or a form's body sends a value.
std::string form_decoded(std::string_view text);

// "a=1&b=x+y" as its fields, decoded, in order; a field without '=' has an empty value.
HttpFields form_fields(std::string_view text);

}  // namespace mv
