/*
 * Turns recorded times, rings and wins into points by measuring each against the reference of the
 * participant's category. Meeting the reference gives 1000, and every step better or worse adds or
 * takes away a category-specific amount. Riding is the exception: its points are stored with the
 * participant and passed through. The total calls all five functions again, so nothing is cached
 * and a changed basis or switch takes effect at the next call.
 */
#include "scoring/points.h"

#include <cstdint>

#include "competition/category.h"

namespace mv {

namespace {

constexpr std::int64_t REFERENCE_POINTS = 1000;
constexpr std::int64_t MAX_POINTS = INT16_MAX;

bool switched_off(const Competition& c, Discipline discipline) { return c.discipline_off[discipline] != 0; }

// The rating-basis index of the participant, or -1 for CATEGORY_NONE (no basis applies).
int basis_index(const Participant& participant) {
    const Category category = category_of(participant);
    // The result indexes the per-category arrays of the rating basis, so callers must turn -1 away
    // before reading them.
    return category >= 0 && category < CATEGORY_COUNT ? category : -1;
}

// Computed points: below 0 gives 0, above 32767 gives 32767.
std::int16_t saturate_points(std::int64_t points) {
    if (points < 0) return 0;
    if (points > MAX_POINTS) return static_cast<std::int16_t>(MAX_POINTS);
    return static_cast<std::int16_t>(points);
}

}  // namespace

std::int16_t swim_points(const Competition& c, const Participant& participant) {
    const std::int32_t time = participant.swim_time;
    const int index = basis_index(participant);
    // A time of 0 or less counts as no result; without this test it would beat every reference and
    // score high.
    if (switched_off(c, DISCIPLINE_SWIMMING) || time <= 0 || index < 0) return 0;
    const RatingBasis& basis = c.rating_basis;
    const std::int64_t per_half_second = basis.swim_points_per_half_second[index];
    // Time is in hundredths and is scored in half-second steps. With a reference of 30000, a time
    // of 30150 and 3 points per half second, s is 301, h is 50 and r is 300: 1000 - 6 - 3 = 991.
    const std::int64_t s = time / 100;
    const std::int64_t h = time - 100 * s;
    const std::int64_t r = basis.swim_reference[index] / 100;
    std::int64_t points = REFERENCE_POINTS + 2 * per_half_second * (r - s);
    if (h >= 50) points -= per_half_second;
    return saturate_points(points);
}

std::int16_t run_points(const Competition& c, const Participant& participant) {
    const std::int32_t time = participant.run_time;
    const int index = basis_index(participant);
    if (switched_off(c, DISCIPLINE_RUNNING) || time <= 0 || index < 0) return 0;
    const RatingBasis& basis = c.rating_basis;
    const std::int64_t reference_seconds = basis.run_reference[index] / 100;
    // Both times are cut to whole seconds before subtracting, so against a reference of 60000 a
    // time of 60199 loses just one second's points.
    const std::int64_t seconds = time / 100;
    const std::int64_t per_second = basis.run_points_per_second[index];
    return saturate_points(REFERENCE_POINTS + (reference_seconds - seconds) * per_second);
}

std::int16_t shooting_points(const Competition& c, const Participant& participant) {
    const std::int64_t rings = participant.shooting_rings;
    const int index = basis_index(participant);
    if (switched_off(c, DISCIPLINE_SHOOTING) || rings <= 0 || index < 0) return 0;
    const RatingBasis& basis = c.rating_basis;
    const std::int64_t reference = basis.shooting_reference_rings[index];
    const std::int64_t per_ring = basis.shooting_points_per_ring[index];
    // More rings are better, so the difference is the other way round than for times: 185 rings
    // against 180 at 6 points each give 1030.
    return saturate_points(REFERENCE_POINTS + (rings - reference) * per_ring);
}

std::int16_t fencing_points(const Competition& c, const Participant& participant) {
    const std::int64_t wins = participant.fencing_wins;
    const int index = basis_index(participant);
    if (switched_off(c, DISCIPLINE_FENCING) || wins <= 0 || index < 0) return 0;
    const RatingBasis& basis = c.rating_basis;
    std::int64_t fencers = basis.fencers[index];
    // A basis entry of 0 means the size of the field is taken from the counted category, so
    // fencing points then change with each recount.
    if (fencers == 0) fencers = c.category_counts[index];
    // Bouts per fencer: with 10 fencers and 2 bouts per pairing, each has 18.
    const std::int64_t bouts = (fencers - 1) * basis.bouts_per_pairing[index];
    // A lone fencer has no bouts; returning here also keeps the division below from dividing by
    // zero.
    if (bouts <= 0) return 0;
    // The par is formed in double precision with the double 0.7, as the scoring rules demand: 90
    // bouts give 62, not 63.
    const auto par = static_cast<std::int64_t>(static_cast<double>(bouts) * 0.7);
    // Whole-number division, so the remainder is lost before multiplying. A base number of 5000
    // over 18 bouts gives 277 per bout; par is 12, so 14 wins score 1000 + 2 * 277 = 1554.
    const std::int64_t per_bout = basis.fencing_base_number[index] / bouts;
    return saturate_points(REFERENCE_POINTS + per_bout * (wins - par));
}

std::int16_t riding_points_of(const Competition& c, const Participant& participant) {
    if (switched_off(c, DISCIPLINE_RIDING)) return 0;
    return participant.riding_points;
}

std::int16_t total_points(const Competition& c, const Participant& participant) {
    // Five terms of at most 32767 add up to 163835 at the most, which fits 32 bits, so the limits
    // can be applied after the sum.
    const std::int32_t total = std::int32_t{swim_points(c, participant)} + shooting_points(c, participant) +
                               fencing_points(c, participant) + riding_points_of(c, participant) +
                               run_points(c, participant);
    if (total > INT16_MAX) return INT16_MAX;
    if (total < INT16_MIN) return INT16_MIN;
    return static_cast<std::int16_t>(total);
}

}  // namespace mv
