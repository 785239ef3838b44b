/*
 * Gives a competition its starting values. The built-in table has one row per category, and
 * set_defaults spreads each row over the per-field arrays of the rating basis, turning the time
 * texts into values with parse_time. The date is the machine's local date at the moment of the
 * call.
 */
#include "competition/defaults.h"

#include <cstdint>
#include <cstring>
#include <ctime>

#include "competition/competition_state.h"
#include "competition/time_value.h"

namespace mv {

namespace {

// One row of the built-in table, times as the text that is read with parse_time.
struct DefaultBasis {
    const char* swim_reference;
    std::int16_t swim_points_per_half_second;
    const char* run_reference;
    std::int16_t run_points_per_second;
    std::int16_t shooting_reference_rings;
    std::int16_t shooting_points_per_ring;
};

// Rows are found by category index, so their order must not change. A surplus row does not
// compile, but a missing one would be filled with zeros and null time texts, which then reach
// parse_time.
constexpr DefaultBasis default_basis[CATEGORY_COUNT] = {
    {"1:30", 6, "4:00", 6, 85, 12},    // Mini
    {"2:20", 6, "3:40", 6, 155, 12},   // Jugend C weibl.
    {"1:14", 6, "3:10", 6, 155, 12},   // Jugend C männl.
    {"2:54", 5, "7:40", 5, 165, 12},   // Jugend B weibl.
    {"2:30", 5, "6:40", 5, 165, 12},   // Jugend B männl.
    {"2:54", 5, "7:40", 5, 172, 12},   // Jugend A weibl.
    {"3:54", 4, "10:30", 4, 172, 12},  // Jugend A männl.
    {"2:54", 5, "7:40", 5, 172, 12},   // Junioren weibl.
    {"3:54", 4, "10:30", 4, 172, 12},  // Junioren männl.
    {"2:54", 5, "7:40", 5, 172, 12},   // Senioren weibl.
    {"3:54", 4, "14:15", 3, 172, 12},  // Senioren männl.
};

constexpr std::int16_t DEFAULT_BOUTS_PER_PAIRING = 2;
constexpr std::int16_t DEFAULT_FENCING_BASE_NUMBER = 1100;

// Brings any number into 0 to 99 before writing it, so 107 gives "07" and -3 gives "97". Returns
// the place after the two digits, so that calls can be chained; it writes no zero byte.
char* put_two_digits(char* out, int v) {
    v %= 100;
    if (v < 0) v += 100;
    out[0] = static_cast<char>('0' + v / 10);
    out[1] = static_cast<char>('0' + v % 10);
    return out + 2;
}

}  // namespace

void today_text_into(char* out) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own struct, not a static one shared with other calls.
    localtime_r(&now, &local);
    char* o = put_two_digits(out, local.tm_mday);
    *o++ = '.';
    // tm_mon counts from 0: June is 5 and is written as "06".
    o = put_two_digits(o, local.tm_mon + 1);
    *o++ = '.';
    // tm_year counts from 1900: 125 is 2025 and is written as "25".
    o = put_two_digits(o, (local.tm_year + 1900) % 100);
    *o = '\0';
}

void set_defaults(Competition& into) {
    std::strcpy(into.spool_file_name, "drucker");
    RatingBasis& basis = into.rating_basis;
    // These two values are the same for all categories and so have no column in the table.
    for (int c = 0; c < CATEGORY_COUNT; ++c) {
        basis.bouts_per_pairing[c] = DEFAULT_BOUTS_PER_PAIRING;
        basis.fencing_base_number[c] = DEFAULT_FENCING_BASE_NUMBER;
    }
    // Passing the array itself lets today_text check its size at compile time.
    today_text(into.date);
    for (int c = 0; c < CATEGORY_COUNT; ++c) {
        const DefaultBasis& row = default_basis[c];
        basis.run_reference[c] = parse_time(row.run_reference);
        basis.run_points_per_second[c] = row.run_points_per_second;
        basis.swim_reference[c] = parse_time(row.swim_reference);
        basis.swim_points_per_half_second[c] = row.swim_points_per_half_second;
        basis.shooting_reference_rings[c] = row.shooting_reference_rings;
        basis.shooting_points_per_ring[c] = row.shooting_points_per_ring;
    }
}

void set_defaults() { set_defaults(competition); }

}  // namespace mv
