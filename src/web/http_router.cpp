/*
 * Keeps the routes in one list and takes the first that fits, in the order they were added, so an
 * exact path has to be added before a prefix that covers it. answer runs that route's handler or
 * derives the error reply from the routes of the other methods. The list has no lock, so routes
 * are to be added before other threads ask for answers.
 */
#include "web/http_router.h"

namespace mv {

void HttpRouter::get(std::string path, HttpHandler handler) {
    m_routes.push_back({"GET", std::move(path), false, std::move(handler)});
}
void HttpRouter::post(std::string path, HttpHandler handler) {
    m_routes.push_back({"POST", std::move(path), false, std::move(handler)});
}
void HttpRouter::get_prefix(std::string prefix, HttpHandler handler) {
    m_routes.push_back({"GET", std::move(prefix), true, std::move(handler)});
}
void HttpRouter::post_prefix(std::string prefix, HttpHandler handler) {
    m_routes.push_back({"POST", std::move(prefix), true, std::move(handler)});
}

// rfind at position 0 tests only the start: the prefix "/kategorie/" fits "/kategorie/5" and
// itself, but not "/x/kategorie/".
bool HttpRouter::Route::matches(const std::string& asked) const {
    return prefix ? asked.rfind(path, 0) == 0 : asked == path;
}

const HttpRouter::Route* HttpRouter::find(const std::string& method, const std::string& path) const {
    // The conditional yields a temporary string, and binding it to the reference keeps it alive to
    // the end of the function.
    const std::string& kind = method == "HEAD" ? std::string("GET") : method;
    for (const Route& route : m_routes) {
        if (route.method == kind && route.matches(path)) return &route;
    }
    return nullptr;
}

bool HttpRouter::takes_body(const std::string& method, const std::string& path) const {
    return method == "POST" && find(method, path) != nullptr;
}

void HttpRouter::answer(const HttpRequest& request, HttpResponse& response) const {
    if (const Route* route = find(request.method, request.path); route != nullptr) {
        route->handler(request, response);
        return;
    }
    // Asks for the path again under both methods: a GET where only a POST route exists gives 405
    // with "Allow: POST".
    std::string allowed;
    for (const char* method : {"GET", "POST"}) {
        if (find(method, request.path) == nullptr) continue;
        if (!allowed.empty()) allowed += ", ";
        // The std::string makes this a comparison of text; two char pointers would compare
        // addresses.
        allowed += method == std::string("GET") ? "GET, HEAD" : method;
    }
    if (allowed.empty() && request.method != "GET" && request.method != "HEAD" && request.method != "POST") {
        allowed = "GET, HEAD";  // a method no route takes: what the pages take
    }
    if (allowed.empty()) {
        response.set_text(404, http_error_text(404) + "\n");
        return;
    }
    response.set_text(405, http_error_text(405) + "\n");
    response.headers.emplace_back("Allow", allowed);
}

std::string http_error_text(int status) {
    switch (status) {
        case 400:
            return "400 – Diese Anfrage versteht der Server nicht.";
        case 404:
            return "404 – Diese Seite gibt es hier nicht.";
        case 405:
            return "405 – Hier kann man nur Seiten abrufen (GET und HEAD).";
        case 413:
            return "413 – Die Anfrage ist zu groß.";
        case 414:
            return "414 – Die Adresse ist zu lang.";
        case 503:
            return "503 – Zu viele Verbindungen; gleich wieder.";
        default:
            return std::to_string(status) + " – Fehler.";
    }
}

}  // namespace mv
