/*
 * Turns releases into tab-separated UTF-8 text and back, and keeps the list of releases sorted
 * with one entry per category. Encoding writes an F line for each release and a T line for each
 * participant under it. Decoding splits each line into fields, checks every one, and attaches a T
 * line to the F line last read. A single bad line rejects the whole text, so a caller does not get
 * half a file.
 */
#include "datafile/release_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "datafile/tab_fields.h"
#include "platform/code_page.h"

namespace mv {

namespace {

constexpr const char* HEADING = "# Freigaben von Malvetrin (malvetrin-daten freigabe)\n";
// Both counts include the leading letter: F and three values, T and two names with six numbers.
constexpr std::size_t RELEASE_FIELDS = 4;
constexpr std::size_t PARTICIPANT_FIELDS = 9;

// Every code of a record's text as its glyph, up to the zero byte.
std::string glyph_text(const char* field, std::size_t size) {
    // Stops at the size as well as at the zero byte, so a field filled to its end is not read past
    // it.
    std::string out;
    for (std::size_t i = 0; i < size && field[i] != '\0'; ++i) {
        append_utf8(cp437_glyphs[static_cast<unsigned char>(field[i])], out);
    }
    return out;
}

// The record's text back from its glyphs; false for a character without a code, or too long.
template <std::size_t N>
bool field_of_glyphs(std::string_view text, char (&field)[N]) {
    // Expects a field that is all zeros, since no terminator is written here: the bytes behind the
    // text end it. On false the field may already hold the first characters, so the caller has to
    // discard it.
    std::size_t pos = 0;
    std::size_t length = 0;
    while (pos < text.size()) {
        char32_t ch = 0;
        if (!next_code_point(text, pos, ch)) return false;
        // Control characters are refused before the lookup, and code 0 after it, because a zero
        // byte would end the name early.
        const int code = ch < 0x20 || ch == 0x7F ? -1 : cp437_from_unicode(ch);
        // Keeps the last byte free for the terminator: a field of N bytes takes N - 1 characters.
        if (code <= 0 || length + 1 >= N) return false;
        field[length++] = static_cast<char>(static_cast<unsigned char>(code));
    }
    return true;
}

// Reads the whole text as a decimal number within lowest and highest, both included. "12a" fails
// because reading stops before the end, and so do "", " 5" and "+5"; "-5" passes if the range
// allows it. On false, number is left alone.
template <typename Number>
bool number_of(std::string_view text, Number lowest, Number highest, Number& number) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < lowest || value > highest)
        return false;
    // The range check above makes this narrowing lossless.
    number = static_cast<Number>(value);
    return true;
}

std::string local_time_text(std::time_t time) {
    std::tm parts{};
    // Stays as the text when the time cannot be broken down, so the field still has the form that
    // time_of_text reads.
    char text[32] = "1970-01-01T00:00:00";
    if (::localtime_r(&time, &parts) != nullptr)
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    return text;
}

// The reverse of local_time_text: the text carries no zone, so it is read in the local zone of the
// machine that reads it.
bool time_of_text(std::string_view text, std::time_t& time) {
    // "YYYY-MM-DDTHH:MM:SS", read field by field.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':') {
        return false;
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!number_of(text.substr(0, 4), 1970, 9999, year) || !number_of(text.substr(5, 2), 1, 12, month) ||
        !number_of(text.substr(8, 2), 1, 31, day) || !number_of(text.substr(11, 2), 0, 23, hour) ||
        !number_of(text.substr(14, 2), 0, 59, minute) || !number_of(text.substr(17, 2), 0, 60, second)) {
        return false;
    }
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // Leaves it to mktime to find out whether summer time applied at that moment.
    parts.tm_isdst = -1;
    time = std::mktime(&parts);
    return time != static_cast<std::time_t>(-1);
}

bool release_line(const std::vector<std::string_view>& fields, CategoryRelease& release) {
    int number = 0;
    if (fields.size() != RELEASE_FIELDS || !number_of(fields[1], 1, CATEGORY_COUNT, number) ||
        !time_of_text(fields[2], release.released_at) ||
        !number_of(fields[3], 0, MAX_PROTEST_MINUTES, release.protest_minutes)) {
        return false;
    }
    // The text counts categories from 1, the enum from 0: 5 in the file is Category 4.
    // encode_releases adds the 1 again.
    release.category = static_cast<Category>(number - 1);
    return true;
}

bool participant_line(const std::vector<std::string_view>& fields, ReleasedResults& r) {
    // The bounds are typed like the fields they limit, because number_of deduces one Number from
    // all three arguments; a bare INT16_MIN is an int and would not match an int16_t field.
    constexpr Hundredths LONGEST = INT32_MAX;
    constexpr std::int16_t SMALLEST = INT16_MIN, LARGEST = INT16_MAX;
    return fields.size() == PARTICIPANT_FIELDS && field_of_glyphs(fields[1], r.name) &&
           field_of_glyphs(fields[2], r.first_name) &&
           number_of(fields[3], INT32_MIN, LONGEST, r.swim_time) &&
           number_of(fields[4], SMALLEST, LARGEST, r.shooting_rings) &&
           number_of(fields[5], SMALLEST, LARGEST, r.fencing_wins) &&
           number_of(fields[6], SMALLEST, LARGEST, r.riding_points) &&
           number_of(fields[7], INT32_MIN, LONGEST, r.ride_time) &&
           number_of(fields[8], INT32_MIN, LONGEST, r.run_time);
}

}  // namespace

// Only a point inside the last path component counts: "wett.dat" gives "wett.frg", while
// "dir.d/wett" has its last point before the name and gives "dir.d/wett.frg".
std::string release_file_path(const std::string& data_path) {
    const std::size_t slash = data_path.rfind('/');
    const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t point = data_path.rfind('.');
    // A point that begins the name (".wett") starts no extension.
    const bool has_extension = point != std::string::npos && point > name_start;
    return (has_extension ? data_path.substr(0, point) : data_path) + ".frg";
}

ReleasedResults released_results_of(const Participant& p) {
    ReleasedResults r;
    std::memcpy(r.name, p.name, sizeof r.name);
    std::memcpy(r.first_name, p.first_name, sizeof r.first_name);
    // A name that fills its whole field has no zero byte; this one ends it, at the cost of its
    // last character.
    r.name[sizeof r.name - 1] = '\0';
    r.first_name[sizeof r.first_name - 1] = '\0';
    r.swim_time = p.swim_time;
    r.shooting_rings = p.shooting_rings;
    r.fencing_wins = p.fencing_wins;
    r.riding_points = p.riding_points;
    r.ride_time = p.ride_time;
    r.run_time = p.run_time;
    return r;
}

// The pointer goes into the vector, so it must not be used after put_release or take_out_release
// has changed the list.
const CategoryRelease* release_of(const Releases& releases, Category category) {
    for (const CategoryRelease& release : releases.categories) {
        if (release.category == category) return &release;
    }
    return nullptr;
}

void put_release(Releases& releases, CategoryRelease release) {
    // Removing the old entry first keeps one release per category. The insertion then goes before
    // the first higher category: 5 put into 2, 7 gives 2, 5, 7.
    take_out_release(releases, release.category);
    auto& all = releases.categories;
    const auto after = std::find_if(all.begin(), all.end(), [&](const CategoryRelease& other) {
        return other.category > release.category;
    });
    all.insert(after, std::move(release));
}

bool take_out_release(Releases& releases, Category category) {
    auto& all = releases.categories;
    const auto it = std::find_if(all.begin(), all.end(),
                                 [&](const CategoryRelease& r) { return r.category == category; });
    if (it == all.end()) return false;
    all.erase(it);
    return true;
}

std::string encode_releases(const Releases& releases) {
    // The heading begins with #, so decode_releases passes over it.
    std::string out = HEADING;
    for (const CategoryRelease& release : releases.categories) {
        out += "F\t" + std::to_string(release.category + 1) + "\t" + local_time_text(release.released_at) +
               "\t" + std::to_string(release.protest_minutes) + "\n";
        for (const ReleasedResults& r : release.participants) {
            out += "T\t" + glyph_text(r.name, sizeof r.name) + "\t" +
                   glyph_text(r.first_name, sizeof r.first_name) + "\t" + std::to_string(r.swim_time) + "\t" +
                   std::to_string(r.shooting_rings) + "\t" + std::to_string(r.fencing_wins) + "\t" +
                   std::to_string(r.riding_points) + "\t" + std::to_string(r.ride_time) + "\t" +
                   std::to_string(r.run_time) + "\n";
        }
    }
    return out;
}

int decode_releases(std::string_view text, Releases& releases, int& bad_line) {
    releases = Releases{};
    // Filled on the side and moved to releases only at the end, so a failure leaves the caller
    // with an empty result.
    Releases read;
    int line_number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        // Without a final line feed, find gives npos and the end of the text ends the line.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string_view> fields = tab_fields(line);
        // Stays false for an unknown letter and for a T line before the first F line.
        bool good = false;
        if (fields[0] == "F") {
            CategoryRelease release;
            // A second F line for the same category is an error, not a replacement.
            good = release_line(fields, release) && release_of(read, release.category) == nullptr;
            if (good) read.categories.push_back(std::move(release));
        } else if (fields[0] == "T" && !read.categories.empty()) {
            ReleasedResults r;
            good = participant_line(fields, r);
            if (good) read.categories.back().participants.push_back(r);
        }
        if (!good) {
            bad_line = line_number;
            return -1;
        }
    }
    // Sorted only now, since T lines attach to the last element while reading. The order of
    // participants stays as written.
    std::sort(read.categories.begin(), read.categories.end(),
              [](const CategoryRelease& a, const CategoryRelease& b) { return a.category < b.category; });
    releases = std::move(read);
    return 0;
}

}  // namespace mv
