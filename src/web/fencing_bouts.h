// The fencing station's bouts: in a category every fencer meets every other as often as the
// category's bouts per pairing; the judges tap each bout's winner or a double defeat, and a
// fencer's wins are counted from them once all of that fencer's bouts are in.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "competition/category.h"
#include "competition/competition_state.h"
#include "datafile/inbox.h"

namespace mv {

// A participant as the stations find one: by the comparison forms of the names (as the entry
// screens compare them) within a category.
struct NameKey {
    std::string name;
    std::string first_name;
    auto operator<=>(const NameKey&) const = default;
};

// The key of names in code page 437 (up to 13 significant characters each).
NameKey name_key(const char* name, const char* first_name);
// The key of names in UTF-8, as a form or the inbox gives them; a character code page 437
// lacks makes it match nobody.
NameKey name_key_of_utf8(const std::string& name, const std::string& first_name);

struct Fencer {
    int row = 0;  // in the participant table
    NameKey key;
};

// The fencers of a category: its participants in the table's order (the start lists' order).
std::vector<Fencer> category_fencers(const Competition& contest, Category category);

// The rows of the category's participants whose names have key; the stations need exactly one.
std::vector<int> rows_with_names(const Competition& contest, Category category, const NameKey& key);

// Bouts per pairing of the category, at least 1 (a rating basis may hold 0) and at most
// MOST_BOUTS_PER_PAIRING.
inline constexpr int MOST_BOUTS_PER_PAIRING = 9;
int bouts_per_pairing(const Competition& contest, Category category);

// The result of a form's word (as in the inbox: A, B, doppel, -); false for an unknown word.
bool bout_result_of_word(const std::string& word, BoutResult& result);

// One fencer's count among the fencers of the category.
struct FencerTally {
    int wins = 0;
    int bouts_in = 0;  // bouts with a winner or a double defeat
    int bouts = 0;     // all the fencer's bouts
    bool complete() const { return bouts_in == bouts; }
};

// The bouts entered so far, of every category.
class FencingBouts {
public:
    // Takes one bout's result; a later result of the same bout replaces an earlier one, a
    // withdrawn one makes it open again. A bout of a fencer against the same fencer is
    // ignored.
    void take(Category category, const NameKey& first, const NameKey& second, int bout, BoutResult result);

    // The winner of bout (from 1) between a and b: 1 when a won, 2 when b won, 3 for a double
    // defeat, 0 while it is open.
    int outcome(Category category, const NameKey& a, const NameKey& b, int bout) const;

    FencerTally tally(const std::vector<Fencer>& fencers, std::size_t fencer, int bouts_per_pairing,
                      Category category) const;

private:
    // Category, the lower key, the higher key, the bout; the winner: the key's 1 or 2, or 3.
    std::map<std::tuple<Category, NameKey, NameKey, int>, int> m_results;
};

}  // namespace mv
