#include "scoring/ordering.h"

#include <algorithm>
#include <cstdint>

#include "competition/category.h"
#include "competition/competition_state.h"
#include "scoring/points.h"

namespace mv {

int compare_participants(const Competition& c, const Participant& a, const Participant& b) {
    const Category category_a = category_of(a);
    const Category category_b = category_of(b);
    if (category_a != category_b) return category_b - category_a;

    const int total_a = total_points(c, a);
    const int total_b = total_points(c, b);
    if (total_a != total_b) return total_b - total_a;

    // Full signed 32-bit values, compared rather than subtracted so that nothing overflows.
    const std::int32_t best_a = a.best_run_time;
    const std::int32_t best_b = b.best_run_time;
    if (best_a != best_b) return best_a < best_b ? -1 : 1;

    const int initial_a = static_cast<unsigned char>(a.name[0]);
    const int initial_b = static_cast<unsigned char>(b.name[0]);
    return initial_a - initial_b;
}

void sort_participants(Competition& c) {
    const int count = table_count(c);
    if (count < 2) return;
    auto first = c.participants.begin();
    std::sort(first, first + count,
              [&c](const Participant& a, const Participant& b) { return compare_participants(c, a, b) < 0; });
}

void normalise_name(char* out, const char* text, int length) {
    constexpr unsigned char UPPER_AE = 0x8E, UPPER_OE = 0x99, UPPER_UE = 0x9A;
    constexpr unsigned char LOWER_AE = 0x84, LOWER_OE = 0x94, LOWER_UE = 0x81;
    char* o = out;
    for (int i = 0; i < length && text[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ') continue;
        unsigned char lower = c;
        if (c >= 'A' && c <= 'Z') {
            lower = static_cast<unsigned char>(c - 'A' + 'a');
        } else if (c == UPPER_AE) {
            lower = LOWER_AE;
        } else if (c == UPPER_OE) {
            lower = LOWER_OE;
        } else if (c == UPPER_UE) {
            lower = LOWER_UE;
        }
        *o++ = static_cast<char>(lower);
    }
    *o = '\0';
}

}  // namespace mv
