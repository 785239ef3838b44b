// The plausibility list (malvetrin-daten pruefen): every result of a competition that cannot be
// right or lies far outside its category's rating basis, a discipline missing where the others
// have results, a name twice in a category, and participants whom no category takes. It reads
// the results only; what it finds is for the organiser to look at before the results go up.
#pragma once

#include <string>
#include <vector>

#include "competition/category.h"
#include "competition/competition_state.h"

namespace mv {

// More rings than this cannot be shot: 20 shots of at most 10 rings.
inline constexpr int MOST_RINGS = 200;
// Rings above this share of the category's reference (in percent) are far above it.
inline constexpr int FAR_ABOVE_RINGS_PERCENT = 125;
// Riding points lie between these.
inline constexpr int FEWEST_RIDING_POINTS = 0;
inline constexpr int MOST_RIDING_POINTS = 1200;

struct Finding {
    Category category = CATEGORY_NONE;  // CATEGORY_NONE: a participant whom no category takes
    std::string participant;            // "Müller Tom", UTF-8
    std::string discipline;             // "Schießen", or empty where no discipline is concerned
    std::string value;                  // as the lists show it, or empty
    std::string reason;
};

// What the plausibility list finds in c (recounted for the fencing bouts), category by category
// from Mini to Senioren männl. and then the participants without a category; only category
// only when it is not CATEGORY_NONE (participants without a category are then left out).
// Switched-off disciplines (c.discipline_off) are not checked, and a discipline in which no
// participant of a category has a result yet is missing for none of them; no fencing win is a
// result of its own and never missing.
std::vector<Finding> plausibility_findings(Competition& c, Category only);

// One finding as one line of text, without a line break:
// "Jugend B männl.: Müller Tom, Schießen 909: mehr Ringe, als man schießen kann (höchstens 200)".
std::string finding_line(const Finding& finding);

// The findings as a web page of the competition: one section per category with findings.
std::string findings_html(const Competition& c, const std::vector<Finding>& findings);

}  // namespace mv
