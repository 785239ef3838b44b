// The release file: which categories' results were released as official, when, with what
// protest window, and their results as they stood then. A small UTF-8 text beside the data file
// (wett.frg for wett.dat), written by malvetrin-daten freigabe; the data file itself never
// changes by a release.
//
//   # Freigaben von Malvetrin (malvetrin-daten freigabe)
//   F<TAB>5<TAB>2026-05-12T21:10:00<TAB>30
//   T<TAB>Müller<TAB>Tom<TAB>14040<TAB>180<TAB>14<TAB>1100<TAB>0<TAB>85500
//
// An F line opens the release of a category: its number (1 Mini to 11 Senioren männl.), the
// local time of the release and the protest window in minutes. Each T line behind it is one of
// its participants: surname and first name (every code page 437 code as its glyph, so no TAB or
// line break can be in them), swimming time, rings, wins, riding points, riding time and running
// time as the record stores them (times in hundredths). Lines starting with # are comments.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "competition/category.h"
#include "competition/participant.h"

namespace mv {

// One participant's results as a release recorded them; the names as the record holds them.
struct ReleasedResults {
    char name[sizeof(Participant::name)]{};
    char first_name[sizeof(Participant::first_name)]{};
    Hundredths swim_time = 0;
    std::int16_t shooting_rings = 0;
    std::int16_t fencing_wins = 0;
    std::int16_t riding_points = 0;
    Hundredths ride_time = 0;
    Hundredths run_time = 0;
};

struct CategoryRelease {
    Category category = CATEGORY_NONE;
    std::time_t released_at = 0;
    int protest_minutes = 0;
    std::vector<ReleasedResults> participants;  // in the order of the result list then
};

// The releases of one data file, at most one per category.
struct Releases {
    std::vector<CategoryRelease> categories;
};

// The longest protest window a release may give: a day.
inline constexpr int MAX_PROTEST_MINUTES = 24 * 60;

// The release file's path for the data file at data_path: its extension replaced by "frg"
// (added to a name without one).
std::string release_file_path(const std::string& data_path);

// The results of a participant as a release records them.
ReleasedResults released_results_of(const Participant& p);

// The release of category in releases, or nullptr.
const CategoryRelease* release_of(const Releases& releases, Category category);

// Puts release in place of the category's earlier one (or adds it, in category order); takes a
// category's release out. take_out_release: false when the category had none.
void put_release(Releases& releases, CategoryRelease release);
bool take_out_release(Releases& releases, Category category);

// The file's text.
std::string encode_releases(const Releases& releases);

// Reads a release file's text: 0, or -1 with the first line that cannot be read in bad_line
// (releases is then empty).
int decode_releases(std::string_view text, Releases& releases, int& bad_line);

}  // namespace mv
