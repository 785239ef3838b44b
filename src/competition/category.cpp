/*
 * Builds the two label tables at compile time and sorts participants into categories by group
 * letter and sex. recount_categories normalises the sex letters of the whole table before it calls
 * category_of, which takes only a capital 'W' as female. The public label names are references to
 * the arrays inside the constant blocks.
 */
#include "competition/category.h"

#include <cstddef>

#include "platform/code_page.h"

namespace mv {

namespace {

// A function cannot return a bare array; the struct around it lets the make functions return a
// whole table as a constant.
template <std::size_t N, std::size_t W>
struct LabelBlock {
    char slot[N][W];
};

// Copies text into slot and pads it with blanks to pad characters; the rest stays zero.
constexpr void put_label(char* slot, const char* text, int pad) {
    int i = 0;
    // The zero byte is not copied; it comes from the zeroed block. A label too long for its slot
    // does not compile, because the tables are evaluated as constants.
    for (; text[i] != '\0'; ++i) slot[i] = text[i];
    for (; i < pad; ++i) slot[i] = ' ';
}

constexpr LabelBlock<CATEGORY_LABEL_SLOTS, CATEGORY_LABEL_WIDTH> make_category_labels() {
    LabelBlock<CATEGORY_LABEL_SLOTS, CATEGORY_LABEL_WIDTH> block{};
    // The order must follow the category constants, because a Category is used directly as the
    // index into this table.
    const char* const texts[CATEGORY_LABEL_SLOTS] = {
        "      Mini       "_cp, " Jugend C weibl. "_cp, " Jugend C männl. "_cp, " Jugend B weibl. "_cp,
        " Jugend B männl. "_cp, " Jugend A weibl. "_cp, " Jugend A männl. "_cp, " Junioren weibl. "_cp,
        " Junioren männl. "_cp, " Senioren weibl. "_cp, " Senioren männl. "_cp, "   Z U R Ü C K   "_cp,
    };
    for (int i = 0; i < CATEGORY_LABEL_SLOTS; ++i) {
        put_label(block.slot[i], texts[i], CATEGORY_LABEL_LENGTH);
    }
    return block;
}

constexpr LabelBlock<DISCIPLINE_COUNT, DISCIPLINE_LABEL_WIDTH> make_discipline_labels() {
    LabelBlock<DISCIPLINE_COUNT, DISCIPLINE_LABEL_WIDTH> block{};
    const char* const texts[DISCIPLINE_COUNT] = {
        " Schwimmen "_cp, " Fechten   "_cp, " Schießen  "_cp, " Reiten    "_cp, " Laufen    "_cp,
    };
    // A pad of 0 adds no blanks: these texts already carry their own padding.
    for (int i = 0; i < DISCIPLINE_COUNT; ++i) put_label(block.slot[i], texts[i], 0);
    return block;
}

constexpr auto category_label_block = make_category_labels();
constexpr auto discipline_label_block = make_discipline_labels();

}  // namespace

const char (&category_labels)[CATEGORY_LABEL_SLOTS][CATEGORY_LABEL_WIDTH] = category_label_block.slot;
const char (&discipline_labels)[DISCIPLINE_COUNT][DISCIPLINE_LABEL_WIDTH] = discipline_label_block.slot;

Category category_of(const Participant& participant) {
    const bool female = participant.sex == 'W';
    switch (participant.group) {
        // Letters are compared exactly: lower-case 'm' is the Mini group, and sex plays no part in
        // it.
        case 'm':
            return CATEGORY_MINI;
        case 'C':
            return female ? CATEGORY_C_FEMALE : CATEGORY_C_MALE;
        case 'B':
            return female ? CATEGORY_B_FEMALE : CATEGORY_B_MALE;
        case 'A':
            return female ? CATEGORY_A_FEMALE : CATEGORY_A_MALE;
        case 'J':
            return female ? CATEGORY_JUNIORS_FEMALE : CATEGORY_JUNIORS_MALE;
        case 'S':
            return female ? CATEGORY_SENIORS_FEMALE : CATEGORY_SENIORS_MALE;
        default:
            return CATEGORY_NONE;
    }
}

void recount_categories(Competition& c) {
    for (auto& count : c.category_counts) count = 0;
    // participant_count can be set before the table grows to it, so table_count keeps both loops
    // within the records held.
    const int count = table_count(c);
    for (int i = 0; i < count; ++i) {
        Participant& p = c.participants[static_cast<std::size_t>(i)];
        if (p.sex == 'w') p.sex = 'W';
        if (p.sex == 'm') p.sex = 'M';
        if (p.sex != 'W' && p.sex != 'M') p.sex = '\0';
    }
    for (int i = 0; i < count; ++i) {
        const Category category = category_of(c.participants[static_cast<std::size_t>(i)]);
        // category_counts has 11 entries, so counting CATEGORY_NONE (11) would write past its end.
        if (category >= 0 && category < CATEGORY_COUNT) ++c.category_counts[category];
    }
}

}  // namespace mv
