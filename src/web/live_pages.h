// The pages of the live display (malvetrin-daten anzeige): an overview, one page per category
// and the board for a projector, rendered at once from one state of the competition, so that a
// reader always gets one whole state and never a mix of two saves.
//
// A page is rendered as a template with two markers left in it: the state's token (which the
// page's script compares with the server's to reload on a change) and the place of the note
// that the data file cannot be read just now. finish_live_page fills both; the last good pages
// are thus shown again with the note, without the competition they came from.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "competition/category.h"
#include "competition/competition_state.h"
#include "datafile/release_file.h"

namespace mv {

// How the pages link to each other: the server's paths ("/kategorie/5"), or files beside each
// other in one directory ("kategorie-5.html"), relative, for any web server or host.
enum class LiveLinks { server, files };

struct LivePageSettings {
    std::string stand;         // the data file's time, "12.05.2025, 14:32:05"
    std::string qr_svg;        // the QR code of the address (qr_svg), or empty
    std::string address_url;   // the address the QR code holds, "http://192.168.0.20:8080/"
    std::string address_note;  // plain text under it: who can open it
    int change_seconds = 15;   // the board's time per page
    int team_size = 0;         // --mannschaft; 0: no team ranking
    LiveLinks links = LiveLinks::server;
    // The categories' releases, the data file's time and the time of rendering: each page shows
    // its categories' state.
    Releases releases;
    std::time_t data_time = 0;
    std::time_t now = 0;
};

// Rows of a category on one page of the board: large type for the back of the hall.
inline constexpr int BOARD_ROWS = 10;

struct LivePages {
    std::string overview;
    std::string categories[CATEGORY_COUNT];  // empty for a category without participants
    std::vector<std::string> board;          // the board's pages in turn, at least one
};

// The pages of c (which is recounted and sorted, as the result list does).
LivePages render_live_pages(Competition& c, const LivePageSettings& settings);

// A rendered page with the state's token and the note (plain text; empty for none) put in.
std::string finish_live_page(const std::string& page, const std::string& token, const std::string& note);

}  // namespace mv
