/*
 * Checks how a category's state follows from three things: the competition as it is now, the
 * results stored at the release, and the time given. release_of_now takes the stored copy,
 * put_release files it in Releases, and category_state compares it with the current participants
 * to give provisional, official or changed. The state is then read as text or HTML. Times are
 * passed in as fixed values, so the tests do not depend on the clock, and the fixture sets the
 * time zone to UTC for the local times in the texts.
 */
#include "companion/release_state.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <string>

#include "companion/companion_support.h"

namespace mv {
namespace {

using test::athlete;
using test::competition_of;

// 2026-05-12 21:10:00 UTC.
constexpr std::time_t RELEASED = 1'778'620'200;

// The times on the pages are local times; the tests read them in UTC.
class ReleaseState : public ::testing::Test {
protected:
    void SetUp() override {
        const char* zone = ::getenv("TZ");
        m_had_zone = zone != nullptr;
        // Copied into a string before setenv, as the pointer from getenv may no longer be valid
        // after it.
        if (m_had_zone) m_zone = zone;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    // The time zone belongs to the whole process, so it is put back for the tests that follow.
    // tzset makes the C library take over the restored value.
    void TearDown() override {
        if (m_had_zone) {
            ::setenv("TZ", m_zone.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

    // Jugend B männl. released at RELEASED with a window of 30 minutes.
    static Releases released(Competition& c) {
        // The release holds the results of this moment. Changes made to c afterwards are what
        // category_state reports, so a test must call this before it changes anything.
        Releases releases;
        put_release(releases, release_of_now(c, CATEGORY_B_MALE, RELEASED, 30));
        return releases;
    }

private:
    // Kept apart from m_zone because a TZ that was not set has to be removed again, not set to an
    // empty text.
    bool m_had_zone = false;
    std::string m_zone;
};

// Three boys in Jugend B and one girl in Jugend A, so that a release of the one category can be
// seen to leave the other out. Lauf Ohne has no running time, which lets a result be added later.
Competition jugend_b() {
    return competition_of({
        athlete("Adler", "Tom", 'M', 'B', {15000, 170, 3, 1000, 40000}),
        athlete("Brandt", "Eli", 'M', 'B', {15500, 160, 2, 1050, 41000}),
        athlete("Ohne", "Lauf", 'M', 'B', {15500, 160, 2, 1050, 0}),
        athlete("Gerber", "Anna", 'W', 'A', {17400, 172, 0, 1100, 46000}),
    });
}

TEST_F(ReleaseState, ProvisionalUntilReleasedOfficialThenWithItsProtestWindow) {
    Competition c = jugend_b();
    const Releases releases = released(c);
    ASSERT_EQ(releases.categories.size(), 1u);
    EXPECT_EQ(releases.categories[0].participants.size(), 3u);

    // Not released, so the line shows the time of the data, 600 seconds before 21:10, which is
    // 21:00.
    const CategoryState other = category_state(c, CATEGORY_A_FEMALE, releases, RELEASED - 600, RELEASED);
    EXPECT_EQ(other.stage, ReleaseStage::provisional);
    EXPECT_EQ(state_line_text(other), "Jugend A weibl.: Vorläufiges Ergebnis · Stand 12.05.2026, 21:00");

    // The last second of the window, 29:59 after the release, still shows it; at exactly 30:00 it
    // is gone. The end itself is thus outside the window.
    const CategoryState running = category_state(c, CATEGORY_B_MALE, releases, 0, RELEASED + 29 * 60 + 59);
    EXPECT_EQ(running.stage, ReleaseStage::official);
    EXPECT_EQ(
        state_line_text(running),
        "Jugend B männl.: Offizielles Ergebnis · freigegeben 12.05.2026, 21:10 · Einspruchsfrist bis 21:40");
    const CategoryState over = category_state(c, CATEGORY_B_MALE, releases, 0, RELEASED + 30 * 60);
    EXPECT_EQ(state_line_text(over), "Jugend B männl.: Offizielles Ergebnis · freigegeben 12.05.2026, 21:10");

    // A page showing the window changes when it ends.
    EXPECT_EQ(next_state_change(category_states(c, releases, 0, RELEASED)), RELEASED + 30 * 60);
    // 0 means that no change is due: the window is over and the other category has none.
    EXPECT_EQ(next_state_change(category_states(c, releases, 0, RELEASED + 30 * 60)), 0);

    const std::string html = state_line_html(running);
    EXPECT_EQ(html.rfind("<div class=\"release official\"><strong>Offizielles Ergebnis</strong>", 0), 0u)
        << html;
    EXPECT_NE(html.find("Einspruchsfrist bis 21:40"), std::string::npos);
    EXPECT_EQ(html.find("geändert"), std::string::npos);
}

// Every changed field of every participant, as before → now; a participant who left the category
// and one who came; nothing else.
TEST_F(ReleaseState, EveryResultChangedAfterTheReleaseIsNamed) {
    Competition c = jugend_b();
    const Releases releases = released(c);
    // Also visits the unused entries behind participant_count, whose names match none of the
    // three. The times are hundredths: 39950 is shown as 06:39,50, and 0 as „(leer)“ before it
    // becomes 42000, or 07:00.
    for (Participant& p : c.participants) {
        if (std::string(p.name) == "Adler") {
            p.shooting_rings = 190;
            p.run_time = 39950;
        }
        // The group decides the category, so Brandt is reported once as gone and not field by
        // field.
        if (std::string(p.name) == "Brandt") p.group = 'A';  // now Jugend A männl.
        if (std::string(p.name) == "Ohne") p.run_time = 42000;
    }
    // The index is the old count, the first free entry, and the count then takes the new
    // participant in. Without the increase Ida Neu would not be part of the competition.
    c.participants[static_cast<std::size_t>(c.participant_count++)] = athlete("Neu", "Ida", 'M', 'B', {});
    c.participants[0].horse[0] = 'X';  // no result: no change

    // Asked at the time of the release itself, so the protest window is still open and the line
    // names it next to the changes.
    const CategoryState state = category_state(c, CATEGORY_B_MALE, releases, 0, RELEASED);
    EXPECT_EQ(state.stage, ReleaseStage::changed);
    EXPECT_EQ(
        state_line_text(state),
        "Jugend B männl.: Offizielles Ergebnis · freigegeben 12.05.2026, 21:10 · Einspruchsfrist bis 21:40 · "
        "Nach der Freigabe geändert: Adler Tom, Schießen: 170 → 190; Adler Tom, Laufen: 06:40 → 06:39,50; "
        "Brandt Eli: in der Freigabe → nicht mehr in der Kategorie; Ohne Lauf, Laufen: (leer) → 07:00; "
        "Neu Ida: nicht in der Freigabe → neu in der Kategorie");
    const std::string html = state_line_html(state);
    EXPECT_NE(html.find("<div class=\"release changed\">"), std::string::npos);
    EXPECT_NE(html.find("<strong>Nach der Freigabe geändert</strong>"), std::string::npos);
    EXPECT_NE(html.find("<li>Adler Tom, Schießen: 170 → 190</li>"), std::string::npos);

    // Released again, it is official as it is now.
    const Releases again = released(c);
    EXPECT_EQ(category_state(c, CATEGORY_B_MALE, again, 0, RELEASED).stage, ReleaseStage::official);
}

// The same name twice is compared in turn, so that the two do not look changed.
TEST_F(ReleaseState, ANameTwiceIsComparedInTurn) {
    Competition c = competition_of({
        athlete("Engel", "Noah", 'M', 'J', {23500, 168, 1, 1000, 63000}),
        athlete("Engel", "Noah", 'M', 'J', {23600, 169, 0, 1000, 64000}),
    });
    Releases releases;
    put_release(releases, release_of_now(c, CATEGORY_JUNIORS_MALE, RELEASED, 30));
    EXPECT_EQ(category_state(c, CATEGORY_JUNIORS_MALE, releases, 0, RELEASED).stage, ReleaseStage::official);
    // Only the second Engel changes, from 169 to 170. Compared with the first entry he would also
    // differ in swimming and running, and the ring count before would read 168, so one change with
    // 169 proves the pairing.
    c.participants[1].shooting_rings = 170;
    const CategoryState state = category_state(c, CATEGORY_JUNIORS_MALE, releases, 0, RELEASED);
    ASSERT_EQ(state.changes.size(), 1u);
    EXPECT_EQ(state.changes[0].before, "169");
}

}  // namespace
}  // namespace mv
