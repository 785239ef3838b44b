/*
 * Compares the released results of a category with the participant table as it is now and puts the
 * outcome into words: provisional without a release, official with one, changed once the two
 * differ. read_releases loads the stored releases, category_state looks up the one for its
 * category and collects the differences through changes_since, and the state lines in HTML and
 * plain text are both built on stage_text. release_of_now takes the current results of a category
 * for a new release, in the same form that changes_since compares later. Nothing is written to
 * disk here.
 */
#include "companion/release_state.h"

#include <cerrno>
#include <cstring>

#include "companion/competition_files.h"
#include "companion/text_forms.h"
#include "platform/file_io.h"
#include "scoring/ranking.h"

namespace mv {

namespace {

// A release file of a whole competition is a few ten thousand bytes.
constexpr std::size_t RELEASE_FILE_LIMIT = 4u * 1024 * 1024;

// state_line_html writes these class names. A provisional line has no rule of its own and keeps
// the grey of .release.
constexpr const char* STYLE = R"(
.release { margin: .2rem 0 .8rem; padding: .35rem .6rem; border-left: .3rem solid #888; background: #f3f3f3; }
.release.official { border-left-color: #1a7f37; background: #eaf6ec; }
.release.changed { border-left-color: #b35900; background: #fff3e0; }
.release ul { margin: .3rem 0 0; padding-left: 1.2rem; }
)";

std::string person(const char* name, std::size_t name_size, const char* first_name, std::size_t first_size) {
    const std::string surname = utf8_of_field(name, name_size);
    const std::string first = utf8_of_field(first_name, first_size);
    return first.empty() ? surname : surname.empty() ? first : surname + " " + first;
}

bool same_names(const ReleasedResults& r, const Participant& p) {
    // strncmp stops at a zero byte or at the width of the field, so a name that fills it needs no
    // terminator. The bytes must match exactly: a corrected spelling shows as one participant gone
    // and another one new.
    return std::strncmp(r.name, p.name, sizeof r.name) == 0 &&
           std::strncmp(r.first_name, p.first_name, sizeof r.first_name) == 0;
}

std::string shown_time(Hundredths time) {
    const std::string text = time_or_empty(time);
    return text.empty() ? "(leer)" : text;
}

// 0 counts as not entered, so a first entry of 180 rings reads "(leer) → 180".
std::string shown_number(int number) { return number == 0 ? "(leer)" : std::to_string(number); }

// The fields that differ between a released participant and the record now.
void compare(const ReleasedResults& before, const ReleasedResults& now, std::vector<ResultChange>& changes) {
    const std::string who = person(now.name, sizeof now.name, now.first_name, sizeof now.first_name);
    auto times = [&](const char* field, Hundredths a, Hundredths b) {
        if (a != b) changes.push_back({who, field, shown_time(a), shown_time(b)});
    };
    auto numbers = [&](const char* field, int a, int b) {
        if (a != b) changes.push_back({who, field, shown_number(a), shown_number(b)});
    };
    times("Schwimmen", before.swim_time, now.swim_time);
    numbers("Fechten", before.fencing_wins, now.fencing_wins);
    numbers("Schießen", before.shooting_rings, now.shooting_rings);
    numbers("Reiten", before.riding_points, now.riding_points);
    times("Reitzeit", before.ride_time, now.ride_time);
    times("Laufen", before.run_time, now.run_time);
}

std::vector<ResultChange> changes_since(const Competition& c, const CategoryRelease& release) {
    // Released participants are found again by name, since positions in the table shift when it is
    // sorted.
    std::vector<const Participant*> now;
    for (int i = 0; i < table_count(c); ++i) {
        const Participant& p = c.participants[static_cast<std::size_t>(i)];
        if (category_of(p) == release.category) now.push_back(&p);
    }
    // Each released participant meets the first one of the same names not met yet, so that a
    // name twice is compared in turn.
    std::vector<bool> met(now.size(), false);
    std::vector<ResultChange> changes;
    for (const ReleasedResults& before : release.participants) {
        // met[i] may only be read after the check of the bound. If the release has a name twice
        // and the category has it once, the first takes the record and the second runs to the end
        // and is reported as gone.
        std::size_t i = 0;
        while (i < now.size() && (met[i] || !same_names(before, *now[i]))) ++i;
        if (i == now.size()) {
            changes.push_back(
                {person(before.name, sizeof before.name, before.first_name, sizeof before.first_name), "",
                 "in der Freigabe", "nicht mehr in der Kategorie"});
            continue;
        }
        met[i] = true;
        compare(before, released_results_of(*now[i]), changes);
    }
    // Whoever was met by no released participant is new here, for example after a move from
    // another category.
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (met[i]) continue;
        const Participant& p = *now[i];
        changes.push_back({person(p.name, sizeof p.name, p.first_name, sizeof p.first_name), "",
                           "nicht in der Freigabe", "neu in der Kategorie"});
    }
    return changes;
}

std::string clock_time(std::time_t time) {
    std::tm parts{};
    char text[16] = "?";
    // When localtime_r cannot convert the time, the "?" stays as the text.
    if (::localtime_r(&time, &parts) != nullptr) std::strftime(text, sizeof text, "%H:%M", &parts);
    return text;
}

std::string change_text(const ResultChange& change) {
    // An empty field marks a change of the participant as a whole: "Müller Tom: nicht in der
    // Freigabe → neu in der Kategorie".
    if (change.field.empty()) return change.participant + ": " + change.before + " → " + change.now;
    return change.participant + ", " + change.field + ": " + change.before + " → " + change.now;
}

// The first part of the line: the stage and its time.
std::string stage_text(const CategoryState& state) {
    if (state.stage == ReleaseStage::provisional)
        return "Vorläufiges Ergebnis · Stand " + page_time(state.data_time);
    // An official and a changed state share this text; the callers add the changes themselves.
    std::string text = "Offizielles Ergebnis · freigegeben " + page_time(state.released_at);
    if (state.protest_running) text += " · Einspruchsfrist bis " + clock_time(state.protest_until);
    return text;
}

}  // namespace

std::string page_time(std::time_t time) {
    std::tm parts{};
    char text[32] = "?";
    if (::localtime_r(&time, &parts) != nullptr) std::strftime(text, sizeof text, "%d.%m.%Y, %H:%M", &parts);
    return text;
}

CategoryState category_state(const Competition& c, Category category, const Releases& releases,
                             std::time_t data_time, std::time_t now) {
    CategoryState state;
    state.category = category;
    state.data_time = data_time;
    const CategoryRelease* release = release_of(releases, category);
    if (release == nullptr) return state;
    state.stage = ReleaseStage::official;
    state.released_at = release->released_at;
    // The cast keeps the multiplication out of int arithmetic. Released at 14:00 with 30 minutes,
    // the period ends at 14:30, and at 14:30:00 sharp it no longer runs.
    state.protest_until = release->released_at + static_cast<std::time_t>(release->protest_minutes) * 60;
    state.protest_running = now < state.protest_until;
    state.changes = changes_since(c, *release);
    // Any difference outranks the official stage, while the time of the release and the protest
    // period stay set.
    if (!state.changes.empty()) state.stage = ReleaseStage::changed;
    return state;
}

std::vector<CategoryState> category_states(const Competition& c, const Releases& releases,
                                           std::time_t data_time, std::time_t now) {
    std::vector<CategoryState> states;
    for (Category category = CATEGORY_MINI; category < CATEGORY_COUNT; ++category) {
        states.push_back(category_state(c, category, releases, data_time, now));
    }
    return states;
}

std::time_t next_state_change(const std::vector<CategoryState>& states) {
    // 0 means that no protest period runs. Otherwise the result is the earliest end, the first
    // moment at which a state changes by the clock alone: with periods until 14:30 and 14:10 it is
    // 14:10.
    std::time_t next = 0;
    for (const CategoryState& state : states) {
        if (state.protest_running && (next == 0 || state.protest_until < next)) next = state.protest_until;
    }
    return next;
}

CategoryRelease release_of_now(Competition& c, Category category, std::time_t at, int minutes) {
    CategoryRelease release;
    release.category = category;
    release.released_at = at;
    release.protest_minutes = minutes;
    RankingOptions options;
    options.category = category;
    for (const RankedParticipant& row : rank_participants(c, options).rows) {
        release.participants.push_back(released_results_of(*row.participant));
    }
    return release;
}

std::string state_line_html(const CategoryState& state) {
    const char* kind = state.stage == ReleaseStage::provisional ? "provisional"
                       : state.stage == ReleaseStage::official  ? "official"
                                                                : "changed";
    std::string out = "<div class=\"release " + std::string(kind) + "\"><strong>";
    const std::string text = stage_text(state);
    // Both texts of stage_text hold a " · ", and the part before the first one is set in bold. A
    // stage text without it would make find return npos and the second substr throw.
    const std::size_t dot = text.find(" · ");
    out += html_escaped(text.substr(0, dot)) + "</strong>" + html_escaped(text.substr(dot));
    if (state.stage == ReleaseStage::changed) {
        out += "<br><strong>Nach der Freigabe geändert</strong> (gilt bis zur nächsten Freigabe):\n<ul>\n";
        for (const ResultChange& change : state.changes)
            out += "<li>" + html_escaped(change_text(change)) + "</li>\n";
        out += "</ul>";
    }
    return out + "</div>\n";
}

std::string stage_name(ReleaseStage stage) {
    switch (stage) {
        case ReleaseStage::provisional:
            return "Vorläufiges Ergebnis";
        case ReleaseStage::official:
            return "Offizielles Ergebnis";
        case ReleaseStage::changed:
            return "Nach der Freigabe geändert";
    }
    // Reached only by a value outside the enumeration.
    return {};
}

const char* state_line_style() { return STYLE; }

std::string state_line_text(const CategoryState& state) {
    std::string text = category_name(state.category) + ": " + stage_text(state);
    if (state.stage != ReleaseStage::changed) return text;
    text += " · Nach der Freigabe geändert: ";
    for (std::size_t i = 0; i < state.changes.size(); ++i) {
        text += (i == 0 ? "" : "; ") + change_text(state.changes[i]);
    }
    return text;
}

int read_releases(const std::string& data_path, Releases& releases, std::string& error) {
    // Emptied first, so that a file that does not exist leaves no releases of an earlier read
    // behind.
    releases = Releases{};
    const std::string path = release_file_path(data_path);
    std::vector<unsigned char> bytes;
    // Asking for one byte beyond the limit tells a file of exactly the limit, which is taken, from
    // a larger one, which is refused instead of being decoded cut off.
    if (read_file(path.c_str(), bytes, RELEASE_FILE_LIMIT + 1) != 0) {
        // No file means that nothing has been released yet, which is no error.
        if (errno == ENOENT) return 0;
        error = path + ": kann nicht gelesen werden: " + error_text(errno);
        return -1;
    }
    if (bytes.size() > RELEASE_FILE_LIMIT) {
        error = path + ": ist zu groß für eine Datei der Freigaben";
        return -1;
    }
    int bad_line = 0;
    const std::string text(bytes.begin(), bytes.end());
    if (decode_releases(text, releases, bad_line) != 0) {
        error = path + ":" + std::to_string(bad_line) +
                ": ist keine Zeile einer Datei der Freigaben (beschädigt?)";
        return -1;
    }
    return 0;
}

}  // namespace mv
