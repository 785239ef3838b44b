/*
 * Answers the display's requests from the LiveState that the StateBox holds at that moment. Each
 * handler takes the state once, picks a ready page or the token by path and argument, and sets the
 * response from it. A wrong category is answered with 404, a wrong board page with the first one.
 */
#include "web/live_routes.h"

namespace mv {

namespace {

void page(HttpResponse& response, const LivePage& page) {
    response.content_type = "text/html; charset=utf-8";
    response.body = page.html;
    response.gzip_body = page.gzip;
    response.etag = page.etag;
}

void not_found(HttpResponse& response) { response.set_text(404, http_error_text(404) + "\n"); }

// "1" to "11" as the category's index; -1 for anything else ("01", "5%00", "12").
int category_index(const std::string& text) {
    if (text.empty() || text.size() > 2 || text[0] == '0' ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const int number = std::stoi(text);
    return number >= 1 && number <= CATEGORY_COUNT ? number - 1 : -1;
}

// The board's page for ?seite=N, counted round; the first for anything else.
std::size_t board_index(const HttpRequest& request, std::size_t count) {
    const std::string* text = request.argument("seite");
    if (text == nullptr || text->empty() || text->size() > 4 ||
        text->find_first_not_of("0123456789") != std::string::npos)
        return 0;
    // At most four digits get here, so stoul cannot throw. With three pages, 5 gives (5 - 1) % 3 =
    // 1, the second page; count must not be 0.
    const std::size_t number = std::stoul(*text);
    return number >= 1 ? (number - 1) % count : 0;
}

}  // namespace

// The pages carry style and script inline, hence 'unsafe-inline'; connect-src 'self' lets the
// script fetch /stand, which default-src 'none' would otherwise block.
HttpFields live_reply_headers() {
    return {
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Frame-Options", "DENY"},
        {"Content-Security-Policy",
         "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; connect-src 'self'; "
         "img-src data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
    };
}

// The handlers keep a reference to box, so it must outlive the router's use.
void add_live_routes(HttpRouter& router, const StateBox& box) {
    router.get("/",
               [&box](const HttpRequest&, HttpResponse& response) { page(response, box.get()->overview); });
    router.get_prefix("/kategorie/", [&box](const HttpRequest& request, HttpResponse& response) {
        const int index = category_index(request.path.substr(std::string_view("/kategorie/").size()));
        // Held for the whole handler, so that the check for a page and the page itself come from
        // one state even when the box gets a newer one in between.
        const std::shared_ptr<const LiveState> state = box.get();
        if (index < 0 || state->categories[index].html == nullptr) return not_found(response);
        page(response, state->categories[index]);
    });
    router.get("/tafel", [&box](const HttpRequest& request, HttpResponse& response) {
        const std::shared_ptr<const LiveState> state = box.get();
        page(response, state->board[board_index(request, state->board.size())]);
    });
    router.get("/stand", [&box](const HttpRequest&, HttpResponse& response) {
        const std::shared_ptr<const LiveState> state = box.get();
        response.body = state->token_text;
        response.etag = "\"" + state->token + "-stand\"";
        response.cache_control = "no-store";
    });
}

}  // namespace mv
