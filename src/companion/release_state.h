// The state of a category's results on the pages: provisional until it is released, official
// once released (with its protest window), and changed after the release when the results
// differ from those released. The state as data, and as the small HTML fragment and the line of
// text that the results page, the live display and the certificates show.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "competition/category.h"
#include "competition/competition_state.h"
#include "datafile/release_file.h"

namespace mv {

enum class ReleaseStage { provisional, official, changed };

// One result that differs from the release: "Müller Tom", "Schießen", "180" → "190". A
// participant who came or went has an empty field and the two states as before and now.
struct ResultChange {
    std::string participant;
    std::string field;
    std::string before, now;
};

struct CategoryState {
    Category category = CATEGORY_NONE;
    ReleaseStage stage = ReleaseStage::provisional;
    std::time_t data_time = 0;          // the data file's time, for a provisional result
    std::time_t released_at = 0;        // official and changed
    std::time_t protest_until = 0;      // the end of the protest window
    bool protest_running = false;       // now is before protest_until
    std::vector<ResultChange> changes;  // changed only
};

// The default protest window in minutes.
inline constexpr int DEFAULT_PROTEST_MINUTES = 30;

// The state of category in c (the data file as it is now, of time data_time) against releases,
// at the time now.
CategoryState category_state(const Competition& c, Category category, const Releases& releases,
                             std::time_t data_time, std::time_t now);

// The states of all categories, Mini to Senioren männl.
std::vector<CategoryState> category_states(const Competition& c, const Releases& releases,
                                           std::time_t data_time, std::time_t now);

// When the first protest window of states still running ends (a page showing it changes then),
// or 0 when none runs.
std::time_t next_state_change(const std::vector<CategoryState>& states);

// The release of category as c holds it now, its participants in the order of the result list
// (c is ranked for it), at the time at with a protest window of minutes.
CategoryRelease release_of_now(Competition& c, Category category, std::time_t at, int minutes);

// The state line as an HTML fragment (a paragraph, and the list of changes): "Vorläufiges
// Ergebnis · Stand …", "Offizielles Ergebnis · freigegeben … · Einspruchsfrist bis HH:MM", and
// "Nach der Freigabe geändert" with every change as before → now.
std::string state_line_html(const CategoryState& state);

// The stage in a few words, for a list of the categories: "Vorläufiges Ergebnis", "Offizielles
// Ergebnis", "Nach der Freigabe geändert".
std::string stage_name(ReleaseStage stage);

// The style the fragment's classes need, for the pages that show it.
const char* state_line_style();

// The state in one line of text, without a line break.
std::string state_line_text(const CategoryState& state);

// Reads the release file beside the data file at data_path: 0 (no file: no releases), or -1
// with a German message naming the file and the line when it cannot be read.
int read_releases(const std::string& data_path, Releases& releases, std::string& error);

// A time as the pages show it: "12.05.2026, 21:10".
std::string page_time(std::time_t time);

}  // namespace mv
