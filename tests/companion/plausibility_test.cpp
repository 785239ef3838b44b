/*
 * Builds small competitions in memory, runs plausibility_findings over them and compares the
 * findings as the text lines finding_line makes of them. lines_of joins these two steps, so the
 * tests compare plain strings, wording and order included. The tests cover a whole evening with
 * slips, the limit to one category, values at and just beyond the bounds, and disciplines that are
 * missing or switched off. The last test passes the findings on to findings_html and looks for
 * headings and texts in the page.
 */
#include "companion/plausibility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companion/companion_support.h"

namespace mv {
namespace {

using test::athlete;
using test::competition_of;
using test::ResultsEntered;

// The competition comes by value, so the check works on a copy and the caller's stays as it was.
// CATEGORY_NONE sets no limit: it brings the findings of all categories and of participants
// without one.
std::vector<std::string> lines_of(Competition c, Category only = CATEGORY_NONE) {
    std::vector<std::string> lines;
    for (const Finding& finding : plausibility_findings(c, only)) lines.push_back(finding_line(finding));
    return lines;
}

// The vectors are compared whole, so a missing finding, an extra one or another order fails. Leo
// Dietz is found because 19:06:04 is beyond twice 14:15, which is 28:30.
TEST(Plausibility, NamesEverySlipOfTheEveningAndWhy) {
    EXPECT_EQ(
        lines_of(competition_of(test::evening_with_slips())),
        (std::vector<std::string>{
            "Jugend B männl.: Adler Tom, Schießen 909: mehr Ringe, als man schießen kann (höchstens 200)",
            "Jugend B männl.: Cramer Nils, Fechten 99: mehr Siege als Gefechte in der Kategorie (4)",
            "Junioren männl.: Engel Noah: steht zweimal in der Kategorie (gleicher Name und Vorname)",
            "Senioren männl.: Dietz Leo, Laufen 19:06:04: über dem Doppelten der Bewertungsgrundlage (14:15)",
            "ohne Kategorie: Fuchs Emil: keine Kategorie (Gruppe fehlt), steht in keiner Liste",
        }));
}

TEST(Plausibility, OneCategoryLeavesTheOthersAndThoseWithoutOut) {
    EXPECT_EQ(lines_of(competition_of(test::evening_with_slips()), CATEGORY_SENIORS_MALE),
              (std::vector<std::string>{"Senioren männl.: Dietz Leo, Laufen 19:06:04: über dem Doppelten der "
                                        "Bewertungsgrundlage (14:15)"}));
    EXPECT_TRUE(lines_of(competition_of(test::evening_with_slips()), CATEGORY_A_FEMALE).empty());
}

// Jugend B männl.: swimming 2:30, running 6:40, 165 rings; three fencers, 4 bouts.
TEST(Plausibility, ResultsAtTheBoundsAreRightAndJustBeyondThemAreNot) {
    // Results stand in the order swimming, rings, fencing wins, riding points, running, with times
    // in hundredths of a second: 15000 is 2:30 and half of it 7500, so 7500 passes and 7499
    // (1:14,99) is found.
    const struct {
        const char* what;
        ResultsEntered results;
        const char* finding;  // nullptr: nothing found
    } cases[] = {
        {"half the swimming reference", {7500, 165, 2, 1000, 40000}, nullptr},
        {"under half of it", {7499, 165, 2, 1000, 40000}, "Schwimmen 01:14,99: unter der Hälfte"},
        {"twice the running reference", {15000, 165, 2, 1000, 80000}, nullptr},
        {"a second over twice", {15000, 165, 2, 1000, 80100}, "Laufen 13:21: über dem Doppelten"},
        {"200 rings, 1.21 of the reference", {15000, 200, 2, 1000, 40000}, nullptr},
        {"riding 0 to 1200, all bouts won", {15000, 165, 4, 1200, 40000}, nullptr},
        {"riding above 1200", {15000, 165, 2, 1201, 40000}, "Reiten 1201: mehr als 1200 Punkte"},
        {"riding below 0", {15000, 165, 2, -5, 40000}, "Reiten -5: weniger als 0 Punkte"},
        {"a bout more than fought", {15000, 165, 5, 1000, 40000}, "Fechten 5: mehr Siege als Gefechte"},
        {"no run where the others ran", {15000, 165, 2, 1000, 0}, "Laufen: kein Ergebnis"},
        {"no win is a result", {15000, 165, 0, 1000, 40000}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The two others have results at the reference, so a finding can only concern Pia Probe.
        // They also make up the three fencers that give 4 bouts, and their running times are what
        // makes her missing one stand out.
        const std::vector<std::string> lines = lines_of(competition_of({
            athlete("Probe", "Pia", 'M', 'B', c.results),
            athlete("Alt", "Udo", 'M', 'B', {15000, 165, 2, 1000, 40000}),
            athlete("Neu", "Ole", 'M', 'B', {15000, 165, 2, 1000, 40000}),
        }));
        if (c.finding == nullptr) {
            // The message is evaluated only when the expectation fails, and then lines has an
            // element, so front() is not called on an empty vector.
            EXPECT_TRUE(lines.empty()) << lines.front();
        } else {
            // ASSERT, not EXPECT: the next check reads lines[0], which must exist.
            ASSERT_EQ(lines.size(), 1u);
            // rfind with position 0 matches at the start only. The table therefore holds just the
            // beginning of the finding, and the text may go on behind it.
            EXPECT_EQ(lines[0].rfind(std::string("Jugend B männl.: Probe Pia, ") + c.finding, 0), 0u)
                << lines[0];
        }
    }
}

// Mini: 85 rings for 1000, so more than 106 are far above it though they can be shot.
TEST(Plausibility, RingsFarAboveTheReference) {
    // 107 of 85 rings is 1.26 times the reference, while 200 of 165 in the table above is 1.21 and
    // passes. The running time of 0 brings no finding, as nobody here has run.
    const std::vector<std::string> lines =
        lines_of(competition_of({athlete("Klein", "Mia", 'W', 'm', {9000, 107, 0, 0, 0})}));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Mini: Klein Mia, Schießen 107: weit über der Bewertungsgrundlage (85 Ringe)"}));
}

// Before the run nobody has a running time: that is no missing result. A discipline that is
// switched off is not checked at all.
TEST(Plausibility, NoDisciplineMissingThatNobodyHasAndNoneCheckedThatIsOff) {
    // 909 rings would be a finding if shooting were on, and both running times are 0, so an empty
    // result proves both rules at once.
    Competition c = competition_of({
        athlete("Adler", "Tom", 'M', 'B', {15000, 909, 2, 1000, 0}),
        athlete("Brandt", "Eli", 'M', 'B', {15500, 160, 2, 1050, 0}),
    });
    c.discipline_off[DISCIPLINE_SHOOTING] = 1;
    EXPECT_TRUE(lines_of(c).empty());
}

TEST(Plausibility, FindingsAsAPage) {
    Competition c = competition_of(test::evening_with_slips());
    const std::string page = findings_html(c, plausibility_findings(c, CATEGORY_NONE));
    EXPECT_NE(page.find("<h2>Jugend B männl.</h2>"), std::string::npos);
    EXPECT_NE(page.find("<h2>Ohne Kategorie</h2>"), std::string::npos);
    EXPECT_NE(page.find("mehr Ringe, als man schießen kann"), std::string::npos);
    // An empty list still gives a page with a sentence on it, so a reader can tell a check without
    // findings from a failed one.
    EXPECT_NE(findings_html(c, {}).find("Keine Auffälligkeiten."), std::string::npos);
}

}  // namespace
}  // namespace mv
