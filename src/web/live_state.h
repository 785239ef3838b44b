// One state of the live display's pages, finished and never changed once made: every reply
// takes the state as a whole, so that a reader always gets one state and never a mix of two
// saves. Each page is kept as sent, compressed once, with its entity tag: the state's token and
// the page ("\"1767-3-kategorie-5\"").
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "competition/category.h"
#include "web/http_exchange.h"
#include "web/live_pages.h"

namespace mv {

struct LivePage {
    SharedText html;  // null for a category without participants
    SharedText gzip;  // null when it could not be compressed
    std::string etag;
};

struct LiveState {
    std::string token;  // what /stand answers; the pages reload when it changes
    SharedText token_text;
    LivePage overview;
    LivePage categories[CATEGORY_COUNT];
    std::vector<LivePage> board;  // at least one
};

// The rendered pages finished with the token and the note (finish_live_page).
std::shared_ptr<const LiveState> finished_state(const LivePages& pages, const std::string& token,
                                                const std::string& note);

// The state being served, swapped whole by the watch of the data file.
class StateBox {
public:
    std::shared_ptr<const LiveState> get() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_state;
    }
    void set(std::shared_ptr<const LiveState> state) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state = std::move(state);
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const LiveState> m_state;
};

}  // namespace mv
