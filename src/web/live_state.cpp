/*
 * Turns freshly rendered pages into the one unchanging state that is served and written out as
 * files. finished_state gives each page the same token and note through page_of, which prepares
 * the text, its compressed form and its entity tag once, so that later readers just share the
 * pointers.
 */
#include "web/live_state.h"

#include "web/gzip.h"

namespace mv {

namespace {

LivePage page_of(const std::string& rendered, const std::string& token, const std::string& note,
                 const std::string& name) {
    LivePage page;
    auto html = std::make_shared<const std::string>(finish_live_page(rendered, token, note));
    std::string compressed;
    if (gzip_compress(*html, compressed) == 0)
        page.gzip = std::make_shared<const std::string>(std::move(compressed));
    page.html = std::move(html);
    // The double quotes are part of an HTTP entity tag: token 1767-3 and name index give
    // "1767-3-index", quotes included.
    page.etag = "\"" + token + "-" + name + "\"";
    return page;
}

}  // namespace

std::shared_ptr<const LiveState> finished_state(const LivePages& pages, const std::string& token,
                                                const std::string& note) {
    auto state = std::make_shared<LiveState>();
    state->token = token;
    state->token_text = std::make_shared<const std::string>(token);
    state->overview = page_of(pages.overview, token, note, "index");
    for (int c = 0; c < CATEGORY_COUNT; ++c) {
        // A category without text keeps its default page, whose null html makes
        // write_page_directory remove the file.
        if (!pages.categories[c].empty())
            state->categories[c] =
                page_of(pages.categories[c], token, note, "kategorie-" + std::to_string(c + 1));
    }
    for (std::size_t i = 0; i < pages.board.size(); ++i)
        state->board.push_back(page_of(pages.board[i], token, note, "tafel-" + std::to_string(i + 1)));
    return state;
}

}  // namespace mv
