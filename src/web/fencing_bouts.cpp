/*
 * Turns names into comparison keys, finds a category's participants by them and keeps the results
 * of their bouts. A bout is stored once, under its two keys in ascending order, so take and
 * outcome must swap in the same way and turn the winner round when they do. Only results that are
 * in are stored: a bout absent from the map is open, and tally counts on that when it asks outcome
 * for each of a fencer's bouts.
 */
#include "web/fencing_bouts.h"

#include <algorithm>
#include <cstring>

#include "platform/code_page.h"
#include "scoring/ordering.h"

namespace mv {

namespace {

constexpr int NAME_LENGTH = 13;

std::string normalised(const char* text) {
    // One byte more than the name's length leaves room for the terminating zero that the
    // conversion to std::string needs.
    char out[NAME_LENGTH + 1];
    normalise_name(out, text, NAME_LENGTH);
    return out;
}

// Code page 437 of UTF-8 text; false when a character has no form there.
bool cp437_of(const std::string& text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        char32_t ch = 0;
        if (!next_code_point(text, i, ch)) return false;
        const int code = cp437_from_unicode(ch);
        // Codes below 32 are refused too, so no control character, a tab included, gets into a key
        // built from a form.
        if (code < 32) return false;
        out += static_cast<char>(code);
    }
    return true;
}

}  // namespace

NameKey name_key(const char* name, const char* first_name) {
    return {normalised(name), normalised(first_name)};
}

NameKey name_key_of_utf8(const std::string& name, const std::string& first_name) {
    std::string a;
    std::string b;
    // No record's comparison form holds a tab: such a key matches nobody.
    if (!cp437_of(name, a) || !cp437_of(first_name, b)) return {"\t", "\t"};
    return name_key(a.c_str(), b.c_str());
}

std::vector<Fencer> category_fencers(const Competition& contest, Category category) {
    std::vector<Fencer> fencers;
    for (int row = 0; row < contest.participant_count; ++row) {
        const Participant& p = contest.participants[static_cast<std::size_t>(row)];
        // row is the index in the participant table, not the position in this list, which skips
        // the other categories.
        if (category_of(p) == category) fencers.push_back({row, name_key(p.name, p.first_name)});
    }
    return fencers;
}

std::vector<int> rows_with_names(const Competition& contest, Category category, const NameKey& key) {
    std::vector<int> rows;
    for (const Fencer& f : category_fencers(contest, category)) {
        if (f.key == key) rows.push_back(f.row);
    }
    return rows;
}

int bouts_per_pairing(const Competition& contest, Category category) {
    const int bouts = contest.rating_basis.bouts_per_pairing[category];
    return std::clamp(bouts, 1, MOST_BOUTS_PER_PAIRING);
}

bool bout_result_of_word(const std::string& word, BoutResult& result) {
    for (const BoutResult r :
         {BoutResult::first_won, BoutResult::second_won, BoutResult::double_defeat, BoutResult::withdrawn}) {
        if (word == bout_result_word(r)) {
            result = r;
            return true;
        }
    }
    return false;
}

void FencingBouts::take(Category category, const NameKey& first, const NameKey& second, int bout,
                        BoutResult result) {
    // Participants of equal names share one key and cannot be told apart here; tally leaves such
    // pairs out as well.
    if (first == second) return;
    const bool swapped = second < first;
    const auto key = swapped ? std::make_tuple(category, second, first, bout)
                             : std::make_tuple(category, first, second, bout);
    switch (result) {
        case BoutResult::withdrawn:
            m_results.erase(key);
            break;
        case BoutResult::double_defeat:
            m_results[key] = 3;
            break;
        case BoutResult::first_won:
            // The stored 1 or 2 means the lower or the higher key, not the first or second
            // argument: B against A with first_won is stored under A, B as 2.
            m_results[key] = swapped ? 2 : 1;
            break;
        case BoutResult::second_won:
            m_results[key] = swapped ? 1 : 2;
            break;
    }
}

int FencingBouts::outcome(Category category, const NameKey& a, const NameKey& b, int bout) const {
    const bool swapped = b < a;
    const auto found = m_results.find(swapped ? std::make_tuple(category, b, a, bout)
                                              : std::make_tuple(category, a, b, bout));
    if (found == m_results.end()) return 0;
    if (found->second == 3 || !swapped) return found->second;
    // Seen from the other side 1 becomes 2 and 2 becomes 1; a double defeat reads the same from
    // both and has returned above.
    return 3 - found->second;
}

FencerTally FencingBouts::tally(const std::vector<Fencer>& fencers, std::size_t fencer, int bouts_per_pairing,
                                Category category) const {
    FencerTally t;
    const NameKey& own = fencers[fencer].key;
    for (std::size_t other = 0; other < fencers.size(); ++other) {
        if (other == fencer || fencers[other].key == own) continue;
        for (int bout = 1; bout <= bouts_per_pairing; ++bout) {
            // Counted whether or not a result is in: four fencers with different keys and 2 bouts
            // per pairing give each of them 6.
            ++t.bouts;
            const int result = outcome(category, own, fencers[other].key, bout);
            // A double defeat (3) is in, but is no win for either.
            if (result != 0) ++t.bouts_in;
            if (result == 1) ++t.wins;
        }
    }
    return t;
}

}  // namespace mv
