// The pages of the live display and the QR code of its address, rendered from the global
// competition without a server.
#include <gtest/gtest.h>

#include <string>

#include "companion/companion_support.h"
#include "companion/competition_files.h"
#include "companion/release_state.h"
#include "competition/competition_state.h"
#include "web/live_pages.h"
#include "web/qr_code.h"

namespace mv {
namespace {

using test::set_field;

// A male entrant of group B, which puts every one of them in CATEGORY_B_MALE. Name and rings alone
// differ, so the rings decide the order; what is not set here stays zero, the club included.
Participant junior(const std::string& name, int rings) {
    Participant p{};
    set_field(p.name, name.c_str());
    p.sex = 'M';
    p.group = 'B';
    p.birth_year = 10;
    p.shooting_rings = static_cast<std::int16_t>(rings);
    return p;
}

// Works on the global competition, which it starts anew. What a test sets there directly, such as
// the title, therefore has to come after this call.
void set_participants(const std::vector<Participant>& participants) {
    start_new_competition(competition);
    competition.participant_count = static_cast<std::int16_t>(participants.size());
    // The table gets its room before the copy, which writes to it without growing it.
    ASSERT_EQ(grow_participant_table(), 0);
    std::copy(participants.begin(), participants.end(), competition.participants.begin());
}

// A count tells apart what a plain find cannot: a text put in once, put in twice, or not at all.
std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(QrCode, SymbolHasItsFinderPatternsAndTheQuietZone) {
    QrMatrix matrix;
    ASSERT_EQ(qr_matrix("http://192.168.0.20:8080/", matrix), 0);
    // 25 bytes at level M need version 2: 25 x 25 modules.
    ASSERT_EQ(matrix.width, 25);
    // The finder patterns in three corners: a dark ring, a light ring, a dark 3 x 3 centre.
    for (const auto& [x0, y0] : {std::pair{0, 0}, std::pair{18, 0}, std::pair{0, 18}}) {
        // The origins are 0 and 18 because a finder pattern is 7 modules wide: 25 - 7 = 18.
        SCOPED_TRACE(std::to_string(x0) + "," + std::to_string(y0));
        // Two opposite corners of the outer ring and the centre; the next line takes two corners
        // of the light ring between them.
        EXPECT_TRUE(matrix.at(x0, y0) && matrix.at(x0 + 6, y0 + 6) && matrix.at(x0 + 3, y0 + 3));
        EXPECT_FALSE(matrix.at(x0 + 1, y0 + 1) || matrix.at(x0 + 5, y0 + 5));
    }
    // Version 2's alignment pattern in the fourth corner's place: dark centre, light ring, dark ring.
    EXPECT_TRUE(matrix.at(18, 18) && matrix.at(16, 16) && matrix.at(20, 20));
    // The pattern is 5 x 5 around (18, 18), so it reaches from 16 to 20, with the light ring at 17
    // and 19.
    EXPECT_FALSE(matrix.at(17, 17) || matrix.at(19, 19));

    const std::string svg = qr_svg("http://192.168.0.20:8080/", "QR <Adresse>");
    // 25 modules and a quiet zone of 4 on each side: 25 + 2 * 4 = 33.
    EXPECT_NE(svg.find("viewBox=\"0 0 33 33\""), std::string::npos);
    EXPECT_NE(svg.find("aria-label=\"QR &lt;Adresse&gt;\""), std::string::npos);
    // The top row of the symbol: the two finder patterns' dark edges, 7 modules each, past the zone.
    EXPECT_NE(svg.find("d=\"M4 4h7v1h-7z"), std::string::npos);
    // The second pattern starts at module 18, drawn at 18 + 4 = 22.
    EXPECT_NE(svg.find("M22 4h7v1h-7z"), std::string::npos);
    // 4000 bytes are more than the largest QR symbol holds; the result is then an empty string,
    // not a broken picture.
    EXPECT_EQ(qr_svg(std::string(4000, 'x'), "zu lang"), "");
}

TEST(LivePages, TokenAndNoteGoInEscapedAndTextOfTheCompetitionCannotPoseAsAMarker) {
    set_participants({junior("Adler", 170)});
    // The title is spelled like the markers of the page, to show that it is neither replaced nor
    // left to work as a comment.
    set_field(competition.title, "<!--mv-stand--><!--mv-hinweis-->");
    LivePageSettings settings;
    settings.stand = "12.05.2025, 14:32:05";
    const LivePages pages = render_live_pages(competition, settings);
    // Pages are made in two steps: rendering takes the competition and the settings, and the token
    // and the note are put in afterwards, so one rendered page can be finished with different
    // ones.
    const std::string page = finish_live_page(pages.categories[CATEGORY_B_MALE], "17-3", "Datei <kaputt>");
    EXPECT_NE(page.find("<meta name=\"mv-stand\" content=\"17-3\">"), std::string::npos);
    // Exactly once: a second one would mean that the note had also gone in where the title stands.
    EXPECT_EQ(count_of(page, "<p class=\"warn\">Datei &lt;kaputt&gt;</p>"), 1u);
    EXPECT_NE(page.find("<title>Jugend B männl. – &lt;!--mv-stand--&gt;&lt;!--mv-hinweis--&gt; · Stand "
                        "12.05.2025, 14:32:05</title>"),
              std::string::npos);
    // No marker is left over. The title does not count here, as its "<" was escaped to "&lt;".
    EXPECT_EQ(count_of(page, "<!--mv-"), 0u);
    // An empty note leaves out the warning paragraph altogether.
    EXPECT_EQ(finish_live_page(pages.overview, "17-3", "").find("class=\"warn\""), std::string::npos);
    // A category without participants has an empty string for its page.
    EXPECT_TRUE(pages.categories[CATEGORY_MINI].empty());
}

TEST(LivePages, BoardShowsALongCategoryAPageAtATimeAndGoesRound) {
    std::vector<Participant> many;
    // Two full pages and three rows more. Rings rise with i, so the last one made comes first in
    // the ranking.
    for (int i = 0; i < 2 * BOARD_ROWS + 3; ++i) many.push_back(junior("B" + std::to_string(i), 100 + i));
    Participant mini = junior("Klein", 90);
    // The group letter alone moves this one to another category, which comes first on the board
    // although it was added last.
    mini.group = 'm';
    many.push_back(mini);
    set_participants(many);
    LivePageSettings settings;
    settings.change_seconds = 9;
    const LivePages pages = render_live_pages(competition, settings);
    ASSERT_EQ(pages.board.size(), 4u);  // Mini, then Jugend B männl. in three pages
    // The pages are numbered from 1 across all categories, and each names the next one to load
    // after change_seconds; the fourth leads back to 1.
    const struct {
        const char* heading;
        std::size_t rows;
        const char* next;
    } expected[] = {
        {"<h1>Mini</h1>", 1, "content=\"9;url=/tafel?seite=2\""},
        {"<h1>Jugend B männl. (1/3)</h1>", BOARD_ROWS, "content=\"9;url=/tafel?seite=3\""},
        {"<h1>Jugend B männl. (2/3)</h1>", BOARD_ROWS, "content=\"9;url=/tafel?seite=4\""},
        {"<h1>Jugend B männl. (3/3)</h1>", 3, "content=\"9;url=/tafel?seite=1\""},
    };
    for (std::size_t i = 0; i < pages.board.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(pages.board[i].find(expected[i].heading), std::string::npos);
        EXPECT_EQ(test::table_rows(pages.board[i]).size(), expected[i].rows);
        EXPECT_NE(pages.board[i].find(expected[i].next), std::string::npos);
    }
    // Places go on across the pages of a category: the most rings first.
    EXPECT_EQ(test::table_rows(pages.board[2]).front().front(), std::to_string(BOARD_ROWS + 1) + ".");
    // The 23 are the category's own, 2 * BOARD_ROWS + 3 with 10 rows to a page, without the Mini;
    // the text has to change along with BOARD_ROWS.
    EXPECT_NE(pages.overview.find("<span class=\"count\">23 Teilnehmer · Vorläufiges Ergebnis</span>"),
              std::string::npos);
}

// With --mannschaft a category's page shows its team ranking below the list, from the same
// totals; without it, none.
TEST(LivePages, CategoryPageShowsTheTeamRankingWhenAsked) {
    std::vector<Participant> field = {junior("Adler", 190), junior("Bauer", 180), junior("Claus", 170),
                                      junior("Dietz", 160)};
    set_field(field[0].club, "SC Nord");
    set_field(field[1].club, "Post SV");
    // Differs from "SC Nord" in case and has a blank at its end, yet must count as the same club:
    // otherwise neither spelling would have the two members a team needs.
    set_field(field[2].club, "sc nord ");
    set_field(field[3].club, "Post SV");
    set_participants(field);
    LivePageSettings settings;
    EXPECT_EQ(render_live_pages(competition, settings).categories[CATEGORY_B_MALE].find("Mannschaft"),
              std::string::npos);
    settings.team_size = 2;
    const std::string page = render_live_pages(competition, settings).categories[CATEGORY_B_MALE];
    const std::size_t teams = page.find("<h3>Mannschaftswertung</h3>");
    ASSERT_NE(teams, std::string::npos);
    // Cut at the heading, so that the rows of the result list above are not counted.
    const std::vector<std::vector<std::string>> rows = test::table_rows(page.substr(teams));
    ASSERT_EQ(rows.size(), 2u);
    // By rings SC Nord has 190 + 170 = 360 and Post SV 180 + 160 = 340. The name is shown as the
    // club's first entrant spells it.
    EXPECT_EQ(rows[0][1], "SC Nord");
    EXPECT_EQ(rows[1][1], "Post SV");
    EXPECT_LT(std::stoi(rows[1][2]), std::stoi(rows[0][2]));
    // The result list above it is whole and in its order.
    EXPECT_EQ(test::table_rows(page.substr(0, teams)).size(), 4u);
}

TEST(LivePages, CompetitionWithoutCategoriesHasOneBoardPageSayingSo) {
    set_participants({});
    const LivePages pages = render_live_pages(competition, LivePageSettings{});
    // An ASSERT, since the next line reads board[0], which an empty list would not have.
    ASSERT_EQ(pages.board.size(), 1u);
    EXPECT_NE(pages.board[0].find("Noch kein Teilnehmer hat eine Kategorie."), std::string::npos);
    EXPECT_NE(pages.overview.find("Noch kein Teilnehmer hat eine Kategorie."), std::string::npos);
}

// Every page shows its categories' state: the category page and the board in full, the overview
// in a few words.
TEST(LivePages, EachCategorysStateOnEveryPage) {
    set_participants({junior("Adler", 170), junior("Berg", 160)});
    LivePageSettings settings;
    // A fixed time, so the result does not hang on the clock of the machine.
    settings.now = 1'778'620'200;
    settings.data_time = settings.now - 60;
    // The release is taken from the competition as it stands here, with Adler at 170 rings; the
    // change further down is measured against it.
    put_release(settings.releases, release_of_now(competition, CATEGORY_B_MALE, settings.now - 600, 30));
    LivePages pages = render_live_pages(competition, settings);
    EXPECT_NE(pages.overview.find("2 Teilnehmer · Offizielles Ergebnis</span>"), std::string::npos);
    for (const std::string* page : {&pages.categories[CATEGORY_B_MALE], &pages.board.front()}) {
        EXPECT_NE(page->find("<div class=\"release official\"><strong>Offizielles Ergebnis</strong>"),
                  std::string::npos);
        EXPECT_NE(page->find(" · Einspruchsfrist bis "), std::string::npos);
        EXPECT_NE(page->find(".release.official {"), std::string::npos);  // its style
    }

    // Only the competition changes, the release stays as it was: the difference shows at the next
    // rendering, without anyone reporting it.
    competition.participants[0].shooting_rings = 171;
    pages = render_live_pages(competition, settings);
    EXPECT_NE(pages.categories[CATEGORY_B_MALE].find("<strong>Nach der Freigabe geändert</strong>"),
              std::string::npos);
    // The old value comes from the release, the new one from the competition.
    EXPECT_NE(pages.board.front().find("Schießen: 170 → 171"), std::string::npos);
    EXPECT_NE(pages.overview.find("2 Teilnehmer · Nach der Freigabe geändert</span>"), std::string::npos);

    // With no release to compare with, the changed result is simply provisional again.
    settings.releases = Releases{};
    pages = render_live_pages(competition, settings);
    EXPECT_NE(pages.categories[CATEGORY_B_MALE].find("<strong>Vorläufiges Ergebnis</strong> · Stand "),
              std::string::npos);
}

}  // namespace
}  // namespace mv
