// The results as a spreadsheet file and as a web page, from a data file whose points and
// places are worked out by hand below with the built-in rating basis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "companion/command.h"
#include "companion/companion_support.h"
#include "companion/competition_files.h"
#include "competition/competition_state.h"
#include "platform/code_page.h"

namespace mv {
namespace {

using test::file_text;
using test::run_command;
using test::ScratchDirectory;
using test::set_field;

struct Results {
    Hundredths swim, ride, run, best;
    int rings, wins, riding;
};

Participant make(const char* name, const char* first_name, char sex, int year, char group, const char* club,
                 const Results& r) {
    Participant p{};
    set_field(p.name, name);
    set_field(p.first_name, first_name);
    set_field(p.club, club);
    p.sex = sex;
    p.birth_year = static_cast<std::int16_t>(year);
    p.group = group;
    p.swim_time = r.swim;
    p.ride_time = r.ride;
    p.run_time = r.run;
    p.best_run_time = r.best;
    p.shooting_rings = static_cast<std::int16_t>(r.rings);
    p.fencing_wins = static_cast<std::int16_t>(r.wins);
    p.riding_points = static_cast<std::int16_t>(r.riding);
    return p;
}

// Jugend B männl. (2:30 and 5 per half second, 6:40 and 5 per second, 165 rings and 12 per
// ring; 3 fencers: 4 bouts, par 2, 275 per bout):
//   Bäcker   2:20,40 1100, 170 rings 1060, 3 wins 1275, riding 1100, 6:30,50 1050 = 5585
//   Özdemir  2:20,60 1095, 165 rings 1000, 2 wins 1000, riding 1150, 6:40    1000 = 5245
//   Schütz   2:45     850, 160 rings  940, 1 win   725, riding 1630, 6:20    1100 = 5245
//   Schütz has no best running time and so comes before Özdemir (6:35).
// Mini (1:30 and 6 per half second, 4:00 and 6 per second, 85 rings and 12 per ring):
//   Weiß     1:25,49 1060, 90 rings 1060, one fencer: 0, 3:50 1060 = 3180
// Gast has no group: no rating basis, only the riding points count, 500.
class ScoredCompetition : public ::testing::Test {
protected:
    void SetUp() override {
        start_new_competition(competition);
        set_field(competition.title, "Kreismeisterschaft Fünfkampf"_cp);
        set_field(competition.date, "07.06.25");
        test::save_with_participants(
            {
                make("Weiß"_cp, "Mia", 'W', 15, 'm', "SC Nord", {8549, 0, 23000, 25000, 90, 0, 0}),
                make("Gast", "Otto", 'M', 70, ' ', "-Gäste-"_cp, {9000, 0, 0, 0, 0, 0, 500}),
                make("Özdemir"_cp, "Can", 'M', 11, 'B', "TV \"Süd\""_cp,
                     {14060, 0, 40000, 39500, 165, 2, 1150}),
                make("Schütz"_cp, "Lukas", 'M', 10, 'B', "Post SV", {16500, 0, 38000, 0, 160, 1, 1630}),
                make("Bäcker"_cp, "Jonas", 'M', 10, 'B', "SC Nord",
                     {14040, 6200, 39050, 38000, 170, 3, 1100}),
            },
            data);
    }

    ScratchDirectory dir;
    const std::string data = dir / "wett.dat";
};

TEST_F(ScoredCompetition, ExportHasPlacesAndTotalsForExcel) {
    CommandOutput output;
    ASSERT_EQ(run_command({"export", data, dir / "ergebnis.csv"}, output), 0) << output.err;
    EXPECT_EQ(output.out, "Ergebnisse von 5 Teilnehmern in " + dir / "ergebnis.csv" + " geschrieben.\n");
    const std::string expected =
        "\xEF\xBB\xBF"
        "Kategorie;Platz;Name;Vorname;Geschlecht;Jahrgang;Verein;Schwimmen Zeit;Schwimmen Punkte;"
        "Schießen Ringe;Schießen Punkte;Fechten Siege;Fechten Punkte;Reiten Zeit;Reiten Punkte;Laufen Zeit;"
        "Laufen Punkte;Gesamt\r\n"
        "Mini;1;Weiß;Mia;W;15;SC Nord;01:25,49;1060;90;1060;0;0;;0;03:50;1060;3180\r\n"
        "Jugend B männl.;1;Bäcker;Jonas;M;10;SC "
        "Nord;02:20,40;1100;170;1060;3;1275;01:02;1100;06:30,50;1050;5585\r\n"
        "Jugend B männl.;2;Schütz;Lukas;M;10;Post SV;02:45;850;160;940;1;725;;1630;06:20;1100;5245\r\n"
        "Jugend B männl.;3;Özdemir;Can;M;11;\"TV "
        "\"\"Süd\"\"\";02:20,60;1095;165;1000;2;1000;;1150;06:40;1000;5245\r\n"
        // A text that a spreadsheet would read as a formula is kept as text.
        ";;Gast;Otto;M;70;'-Gäste-;01:30;0;0;0;0;0;;500;;0;500\r\n";
    EXPECT_EQ(file_text(dir / "ergebnis.csv"), expected);
    // The data file itself is not touched: not re-sorted, no backup.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"ergebnis.csv", "wett.dat"}));
}

TEST_F(ScoredCompetition, PageListsEveryCategoryWithItsPlacesAndNothingFromOutside) {
    CommandOutput output;
    ASSERT_EQ(run_command({"html", data, dir / "ergebnis.html"}, output), 0) << output.err;
    EXPECT_NE(output.err.find("1 Teilnehmer ohne Kategorie"), std::string::npos) << output.err;
    const std::string page = file_text(dir / "ergebnis.html");

    // Categories in list order, each in the contents and as a section of its own.
    const std::string mini = "<h2>Mini</h2>";
    const std::string boys = "<h2>Jugend B männl.</h2>";
    ASSERT_NE(page.find(mini), std::string::npos);
    EXPECT_LT(page.find(mini), page.find(boys));
    EXPECT_NE(page.find("<a href=\"#k1\">Mini</a>"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"#k2\">Jugend B männl.</a>"), std::string::npos);
    EXPECT_EQ(page.find("#k3"), std::string::npos);
    EXPECT_EQ(page.find("Gast"), std::string::npos);
    EXPECT_NE(page.find("<title>Ergebnisliste – Kreismeisterschaft Fünfkampf</title>"), std::string::npos);

    // On narrow screens the club stands under the name instead of in its own column.
    using Cells = std::vector<std::string>;
    const std::vector<Cells> rows = {
        {"1.", "Weiß, Mia SC Nord", "SC Nord", "1060", "1060", "0", "0", "1060", "3180"},
        {"1.", "Bäcker, Jonas SC Nord", "SC Nord", "1100", "1060", "1275", "1100", "1050", "5585"},
        {"2.", "Schütz, Lukas Post SV", "Post SV", "850", "940", "725", "1630", "1100", "5245"},
        {"3.", "Özdemir, Can TV &quot;Süd&quot;", "TV &quot;Süd&quot;", "1095", "1000", "1000", "1150",
         "1000", "5245"},
    };
    EXPECT_EQ(test::table_rows(page), rows);
    EXPECT_NE(page.find("<td class=\"n strong\">5585</td>"), std::string::npos);
    // Self-contained: no script, no style sheet, picture or font from elsewhere.
    for (const char* outside : {"<script", "<link", "src=", "url(", "http:", "https:", "@import"}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(page.find(outside), std::string::npos);
    }
}

TEST(ResultPage, EveryTextIsEscaped) {
    ScratchDirectory dir;
    start_new_competition(competition);
    set_field(competition.title, "<Sommer> & \"Sonne\"");
    set_field(competition.date, "'07.06.'");
    test::save_with_participants({make("<b>Ida</b>", "&amp;", 'W', 12, 'C', "'x'<", {0, 0, 0, 0, 0, 0, 0})},
                                 dir / "w.dat");
    CommandOutput output;
    ASSERT_EQ(run_command({"html", dir / "w.dat", dir / "w.html"}, output), 0) << output.err;
    const std::string page = file_text(dir / "w.html");
    EXPECT_NE(page.find("<h1>&lt;Sommer&gt; &amp; &quot;Sonne&quot;</h1>"), std::string::npos);
    EXPECT_NE(page.find("Datum &#39;07.06.&#39;"), std::string::npos);
    using Cells = std::vector<std::string>;
    EXPECT_EQ(test::table_rows(page),
              std::vector<Cells>({{"1.", "&lt;b&gt;Ida&lt;/b&gt;, &amp;amp; &#39;x&#39;&lt;",
                                   "&#39;x&#39;&lt;", "0", "0", "0", "0", "0", "0"}}));
    EXPECT_EQ(page.find("<b>"), std::string::npos);
}

// A participant typed without a first name is his name alone, without a comma behind it.
TEST(ResultPage, NameWithoutFirstNameStandsAlone) {
    ScratchDirectory dir;
    start_new_competition(competition);
    test::save_with_participants({make("Meier", "", 'W', 12, 'C', "", {0, 0, 0, 0, 0, 0, 0}),
                                  make("Kurz", "Ida", 'W', 12, 'C', "", {0, 0, 0, 0, 0, 0, 0})},
                                 dir / "w.dat");
    CommandOutput output;
    ASSERT_EQ(run_command({"html", dir / "w.dat", dir / "w.html"}, output), 0) << output.err;
    const std::string page = file_text(dir / "w.html");
    const auto rows = test::table_rows(page);
    ASSERT_EQ(rows.size(), 2u);
    std::vector<std::string> names = {rows[0][1], rows[1][1]};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Kurz, Ida", "Meier"}));
    EXPECT_EQ(page.find("Meier,"), std::string::npos);
}

}  // namespace
}  // namespace mv
