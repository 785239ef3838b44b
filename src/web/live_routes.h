// The routes of the live display's pages on the server: the overview, the categories, the board
// and the state's token that the open pages ask for every second.
//   /              the overview
//   /kategorie/N   a category's list, N from 1 to 11; 404 for one without participants
//   /tafel         the board, ?seite=N its pages in turn
//   /stand         the state's token, never stored by a cache
#pragma once

#include "web/http_router.h"
#include "web/live_state.h"

namespace mv {

// The security headers of every reply of the display: no script but the pages' own, no frame,
// no form, nothing taken for another type.
HttpFields live_reply_headers();

// Adds the pages' routes, which answer from the box's state at the time of each request.
void add_live_routes(HttpRouter& router, const StateBox& box);

}  // namespace mv
