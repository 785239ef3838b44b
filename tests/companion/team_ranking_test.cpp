// The team ranking of the clubs: the pure ranking of one category's list, and the command on a
// data file whose totals are the typed-in riding points alone, so that every team's points and
// place can be worked out by hand.
#include "companion/team_ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "companion/command.h"
#include "companion/companion_support.h"
#include "companion/competition_files.h"
#include "competition/competition_state.h"
#include "platform/code_page.h"

namespace mv {
namespace {

using test::rider;

using test::file_text;
using test::run_command;
using test::ScratchDirectory;
using test::set_field;

// A team as the tests compare it: club, place, points, ranked, the listed members.
struct Seen {
    std::string club;
    int place;
    int points;
    bool ranked;
    std::vector<std::string> members;
    bool operator==(const Seen&) const = default;
};

// Members come from listed_members and not from the team directly, so the expectations show who is
// listed, each as name and total joined by a blank, such as "Adler 900".
std::vector<Seen> seen(const std::vector<Team>& teams) {
    std::vector<Seen> out;
    for (const Team& team : teams) {
        std::vector<std::string> names;
        for (const TeamMember& m : listed_members(team))
            names.push_back(m.name + " " + std::to_string(m.total));
        out.push_back({team.club, team.place, team.points, team.ranked, names});
    }
    return out;
}

// The rows of a CSV file without quotes, after its header.
std::vector<std::vector<std::string>> rows_of(const std::string& csv) {
    std::vector<std::vector<std::string>> rows;
    // Each line, the last included, has to end in \r\n: the header is left by stepping past the
    // first one, and every row's end is searched the same way.
    std::size_t line = csv.find("\r\n") + 2;
    while (line < csv.size()) {
        const std::size_t end = csv.find("\r\n", line);
        std::vector<std::string> cells;
        std::size_t cell = line;
        while (true) {
            // The next semicolon may belong to a later row, or be npos in the last one; the
            // smaller of it and the row's end closes the cell. An empty cell gives an empty
            // string, so the columns keep their numbers in a row such as Mini;;TV Süd.
            const std::size_t next = std::min(csv.find(';', cell), end);
            cells.push_back(csv.substr(cell, next - cell));
            if (next == end) break;
            cell = next + 1;
        }
        rows.push_back(cells);
        line = end + 2;
    }
    return rows;
}

// GoogleTest finds this through the argument's namespace, so it has to stand in the same one as
// Seen; a failed comparison then prints club, place, points and members instead of raw bytes.
void PrintTo(const Seen& s, std::ostream* os) {
    *os << s.club << " " << s.place << " " << s.points << (s.ranked ? " ja" : " nein");
    for (const std::string& m : s.members) *os << " / " << m;
}

TEST(TeamRanking, ClubsAreOneTeamWhateverTheirCaseAndBlanks) {
    // The spellings of SC Nord differ in case and in outer blanks; Cohn has an empty club and
    // Ernst one of blanks only. Counting three gives 900 + 800 + 700 = 2400 for SC Nord, while
    // Ärzte SV has just two members: place 0, not ranked, its 500 + 400 still added up.
    const std::vector<TeamMember> list = {
        {"Adler", "", " SC Nord", 900},  {"Berg", "", "SC NORD  ", 800}, {"Cohn", "", "", 790},
        {"Dorn", "", "sc nord", 700},    {"Ernst", "", "   ", 650},      {"Fink", "", "SC Nord", 600},
        {"Gruber", "", "Ärzte SV", 500}, {"Hahn", "", "ÄRZTE sv", 400},
    };
    // The club is spelled as its best member has it, trimmed; members without a club count
    // nowhere; the fourth of SC Nord does not count.
    EXPECT_EQ(seen(rank_teams(list, 3)),
              (std::vector<Seen>{{"SC Nord", 1, 2400, true, {"Adler 900", "Berg 800", "Dorn 700"}},
                                 {"Ärzte SV", 0, 900, false, {"Gruber 500", "Hahn 400"}}}));
    // With two counting, Dorn's 700 drops out of sum and list (900 + 800 = 1700), and two members
    // are enough for Ärzte SV to be ranked second.
    EXPECT_EQ(seen(rank_teams(list, 2)),
              (std::vector<Seen>{{"SC Nord", 1, 1700, true, {"Adler 900", "Berg 800"}},
                                 {"Ärzte SV", 2, 900, true, {"Gruber 500", "Hahn 400"}}}));
}

TEST(TeamRanking, TiesAreBrokenByTheBestMemberThenShared) {
    // Ski-Club's 995 is the highest single total in the list, yet it neither earns a place nor
    // puts the club before MTV with its 100.
    const std::vector<TeamMember> list = {
        {"A1", "", "Ski-Club", 995}, {"B1", "", "TV Süd", 990},  {"C1", "", "ESV", 950},
        {"D1", "", "Äskulap", 950},  {"E1", "", "Post SV", 900}, {"B2", "", "TV Süd", 810},
        {"E2", "", "Post SV", 900},  {"C2", "", "ESV", 800},     {"D2", "", "Äskulap", 800},
        {"F1", "", "MTV", 100},
    };
    // TV Süd and Post SV have 1800 each, TV Süd the better best member; ESV and Äskulap are
    // equal in both and share the place, Äskulap first by its name (Ä as A); Ski-Club and MTV
    // have one member each and stand behind, by name.
    EXPECT_EQ(seen(rank_teams(list, 2)), (std::vector<Seen>{
                                             {"TV Süd", 1, 1800, true, {"B1 990", "B2 810"}},
                                             {"Post SV", 2, 1800, true, {"E1 900", "E2 900"}},
                                             {"Äskulap", 3, 1750, true, {"D1 950", "D2 800"}},
                                             {"ESV", 3, 1750, true, {"C1 950", "C2 800"}},
                                             {"MTV", 0, 100, false, {"F1 100"}},
                                             {"Ski-Club", 0, 995, false, {"A1 995"}},
                                         }));
}

// Names that differ just in umlaut, ß or case still compare unequal, the plain or upper-case
// spelling first, so that such pairs have a fixed order too; the identical pair gives 0.
TEST(TeamRanking, ClubNamesInGermanOrder) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"Äskulap", "ESV", -1},    {"Öhringen", "Ostheim", -1}, {"Straße", "Strasse", 1},
        {"sc nord", "SC Nord", 1}, {"TV Süd", "TV Sud", 1},     {"TV Süd", "TV Süd", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const int result = compare_club_names(c.a, c.b);
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
    }
    // The key drops outer blanks, keeps inner ones and lowers umlauts and É as well, but does not
    // turn them into plain letters, so TV Süd and TV Sud have different keys.
    EXPECT_EQ(club_key("  ÄÖÜ É Sc  "), "äöü é sc");
}

// Every total is the riding points.
// Jugend B männl., the best 3 count:
//   TV Süd   Bauer 1000, Brandt 750, Busch 650                         = 2400, best 1000
//   SC Nord  Adler 900, Arndt 800 (SC NORD), Amann 700 (Amann 600 not)  = 2400, best 900
//   Post SV  Claus 850, Cramer 800, Conrad 750                          = 2400, best 850
//   Äskulap  Ebert 900, Eck 750, Engel 700                              = 2350, best 900
//   ESV      Dietz 900, Dorn 850, Dreher 600                            = 2350, best 900, shares 4
//   MTV      Fuchs 500, Gerber 500, Horn 500                            = 1500, place 6
//   Ski-Club Jäger 990 alone: not ranked; Ohne 995 has no club.
// Mini, girls and boys together:
//   SC Nord  Lang 300 (w), Lenz 280 (m), Link 100 (w) = 680; TV Süd Moll 250, Mayer 150: not ranked.
class TeamCompetition : public ::testing::Test {
protected:
    // Title and date go into the global competition ahead of the save, so that the file carries
    // them; the text list and the page title are checked for them. The _cp literals are in the
    // record's code page, whereas the expected output is UTF-8.
    void SetUp() override {
        start_new_competition(competition);
        set_field(competition.title, "Vereinspokal"_cp);
        set_field(competition.date, "14.06.25");
        // The riders are not in the order of the ranking. Aust's 600 is the fourth total of SC
        // Nord and does not count with three. Gast has a blank group and so no category: were his
        // 999 counted with the boys, MTV would have 1999 and not 1500.
        test::save_with_participants(
            {
                rider("Adler", "Max", 'M', 'B', "SC Nord", 900),
                rider("Bauer", "Tom", 'M', 'B', "TV Süd"_cp, 1000),
                rider("Lang", "Lea", 'W', 'm', "SC Nord", 300),
                rider("Arndt", "Ole", 'M', 'B', "SC NORD", 800),
                rider("Claus", "Kai", 'M', 'B', "Post SV", 850),
                rider("Ebert", "Jan", 'M', 'B', "Äskulap"_cp, 900),
                rider("Dietz", "Leo", 'M', 'B', "ESV", 900),
                rider("Jäger"_cp, "Paul", 'M', 'B', "Ski-Club", 990),
                rider("Ohne", "Verein", 'M', 'B', "", 995),
                rider("Amann", "Tim", 'M', 'B', " sc nord", 700),
                rider("Aust", "Uwe", 'M', 'B', "SC Nord", 600),
                rider("Brandt", "Eli", 'M', 'B', "tv süd"_cp, 750),
                rider("Busch", "Ben", 'M', 'B', "TV Süd"_cp, 650),
                rider("Cramer", "Nils", 'M', 'B', "Post SV", 800),
                rider("Conrad", "Finn", 'M', 'B', "Post SV", 750),
                rider("Eck", "Lars", 'M', 'B', "Äskulap"_cp, 750),
                rider("Engel", "Noah", 'M', 'B', "Äskulap"_cp, 700),
                rider("Dorn", "Jonas", 'M', 'B', "ESV", 850),
                rider("Dreher", "Luis", 'M', 'B', "ESV", 600),
                rider("Fuchs", "Emil", 'M', 'B', "MTV", 500),
                rider("Gerber", "Anton", 'M', 'B', "MTV", 500),
                rider("Horn", "Karl", 'M', 'B', "MTV", 500),
                rider("Lenz", "Jan", 'M', 'm', "SC Nord", 280),
                rider("Link", "Ida", 'W', 'm', "SC Nord", 100),
                rider("Moll", "Ina", 'W', 'm', "TV Süd"_cp, 250),
                rider("Mayer", "Ali", 'M', 'm', "TV Süd"_cp, 150),
                rider("Gast", "Otto", 'M', ' ', "MTV", 999),
            },
            data);
    }

    ScratchDirectory dir;
    const std::string data = dir / "wett.dat";
};

TEST_F(TeamCompetition, CsvAgreesWithTheRankingByHandAndTheResultList) {
    CommandOutput output;
    ASSERT_EQ(run_command({"mannschaft", data, "--csv", dir / "m.csv"}, output), 0) << output.err;
    EXPECT_EQ(output.out, "Mannschaftswertung in " + dir / "m.csv" + " geschrieben.\n");
    EXPECT_EQ(output.err,
              data + ": Hinweis: 1 Teilnehmer ohne Kategorie (Gruppe fehlt) steht in keiner Liste\n");
    const std::string csv = file_text(dir / "m.csv");
    // Without --wertung three members count. A team that is not ranked keeps its points but has an
    // empty place and nein at the end; after the shared place 4 of Äskulap and ESV comes 6.
    EXPECT_EQ(csv,
              "\xEF\xBB\xBF"
              "Kategorie;Platz;Verein;Punkte;Mitglieder;Gewertet\r\n"
              "Mini;1;SC Nord;680;Lang Lea (300), Lenz Jan (280), Link Ida (100);ja\r\n"
              "Mini;;TV Süd;400;Moll Ina (250), Mayer Ali (150);nein\r\n"
              "Jugend B männl.;1;TV Süd;2400;Bauer Tom (1000), Brandt Eli (750), Busch Ben (650);ja\r\n"
              "Jugend B männl.;2;SC Nord;2400;Adler Max (900), Arndt Ole (800), Amann Tim (700);ja\r\n"
              "Jugend B männl.;3;Post SV;2400;Claus Kai (850), Cramer Nils (800), Conrad Finn (750);ja\r\n"
              "Jugend B männl.;4;Äskulap;2350;Ebert Jan (900), Eck Lars (750), Engel Noah (700);ja\r\n"
              "Jugend B männl.;4;ESV;2350;Dietz Leo (900), Dorn Jonas (850), Dreher Luis (600);ja\r\n"
              "Jugend B männl.;6;MTV;1500;Fuchs Emil (500), Gerber Anton (500), Horn Karl (500);ja\r\n"
              "Jugend B männl.;;Ski-Club;990;Jäger Paul (990);nein\r\n");

    // Every member's points are his total in the result list's export, in the same category,
    // and a team's points their sum.
    ASSERT_EQ(run_command({"export", data, dir / "e.csv"}, output), 0) << output.err;
    std::map<std::string, std::pair<std::string, int>> totals;  // "Name Vorname": category, total
    for (const std::vector<std::string>& row : rows_of(file_text(dir / "e.csv"))) {
        // Column 2 is the name, 3 the first name and the last one the total; the two names
        // together are unique in the fixture, so no entry overwrites another.
        totals[row[2] + " " + row[3]] = {row[0], std::atoi(row.back().c_str())};
    }
    for (const std::vector<std::string>& row : rows_of(csv)) {
        SCOPED_TRACE(row[2]);
        int sum = 0;
        std::size_t begin = 0;
        while (begin < row[4].size()) {
            // The last member has no comma behind him: find gives npos, and the text's length
            // takes its place.
            const std::size_t end = std::min(row[4].find(", ", begin), row[4].size());
            const std::string member = row[4].substr(begin, end - begin);
            const std::size_t open = member.find(" (");
            // For "Lang Lea (300)" open is 8, so the number is read from index 10, and atoi stops
            // at the closing bracket.
            const int points = std::atoi(member.c_str() + open + 2);
            // Asked with count first, because operator[] below would add an empty entry for an
            // unknown name.
            ASSERT_EQ(totals.count(member.substr(0, open)), 1u) << member;
            EXPECT_EQ(totals[member.substr(0, open)], std::make_pair(row[0], points)) << member;
            sum += points;
            begin = end + 2;
        }
        // This holds for unranked teams as well: TV Süd in Mini has 250 + 150 = 400.
        EXPECT_EQ(std::atoi(row[3].c_str()), sum);
    }
}
}  // namespace
}  // namespace mv

namespace mv {
namespace {

TEST_F(TeamCompetition, TextListOfOneCategory) {
    CommandOutput output;
    // Categories are numbered from 1 on the command line: 1 is Mini and 5 Jugend B männl. Both
    // ways to give an option's value are used here, as an argument of its own and behind an equals
    // sign.
    ASSERT_EQ(run_command({"mannschaft", data, "--kategorie", "1", "--wertung", "2"}, output), 0)
        << output.err;
    EXPECT_EQ(output.out,
              "Mannschaftswertung  Vereinspokal  Datum 14.06.25\n"
              "\n"
              "Mini, 5 Teilnehmer\n"
              "2 Mannschaften, die besten 2 zählen\n"
              "\n"
              "Platz  Verein       Punkte  Gewertet\n"
              "   1.  SC Nord         580  Lang Lea (300), Lenz Jan (280)\n"
              "   2.  TV Süd          400  Moll Ina (250), Mayer Ali (150)\n");
    // The hint about the rider without a category does not appear when this one category is asked
    // for.
    EXPECT_EQ(output.err, "");
    // Only SC Nord has four riders here: 900 + 800 + 700 + 600 = 3000; the other six clubs have
    // one to three.
    ASSERT_EQ(run_command({"mannschaft", data, "--kategorie=5", "--wertung=4"}, output), 0) << output.err;
    EXPECT_NE(output.out.find("\n1 Mannschaft, die besten 4 zählen; 6 Vereine mit weniger als 4 Teilnehmern "
                              "nicht gewertet\n"),
              std::string::npos)
        << output.out;
    EXPECT_NE(
        output.out.find("\n   1.  SC Nord        3000  Adler Max (900), Arndt Ole (800), Amann Tim (700), "
                        "Aust Uwe (600)\n"),
        std::string::npos)
        << output.out;
    // An unranked club shows its number of riders and no points, unlike the CSV file, which gives
    // the points.
    EXPECT_NE(output.out.find("\n       ESV                  3 Teilnehmer, nicht gewertet: Dietz Leo (900), "
                              "Dorn Jonas (850), Dreher Luis (600)\n"),
              std::string::npos)
        << output.out;
}

TEST_F(TeamCompetition, PagesShowTheTeamTables) {
    CommandOutput output;
    ASSERT_EQ(run_command({"mannschaft", data, "--kategorie", "1", "--html", dir / "m.html"}, output), 0)
        << output.err;
    using Cells = std::vector<std::string>;
    const std::vector<Cells> mini = {
        {"1.", "SC Nord", "680", "Lang Lea (300), Lenz Jan (280), Link Ida (100)"},
        {"", "TV Süd", "", "2 Teilnehmer, nicht gewertet: Moll Ina (250), Mayer Ali (150)"},
    };
    const std::string teams_page = file_text(dir / "m.html");
    EXPECT_EQ(test::table_rows(teams_page), mini);
    EXPECT_NE(teams_page.find("<title>Mannschaftswertung – Vereinspokal</title>"), std::string::npos);

    // The results page: each category's list, then its teams.
    ASSERT_EQ(run_command({"html", data, dir / "e.html", "--mannschaft", "3"}, output), 0) << output.err;
    const std::string page = file_text(dir / "e.html");
    const std::vector<Cells> rows = test::table_rows(page);
    // Five riders and two teams of Mini, then 21 riders and seven teams of Jugend B männl.; Ohne,
    // without a club, is among the 21 but in no team. Index 28 = 5 + 2 + 21 is therefore the boys'
    // first team row.
    ASSERT_EQ(rows.size(), 5u + 2u + 21u + 7u);
    EXPECT_EQ(rows[5], mini[0]);
    EXPECT_EQ(rows[6], mini[1]);
    EXPECT_EQ(rows[28],
              (Cells{"1.", "TV Süd", "2400", "Bauer Tom (1000), Brandt Eli (750), Busch Ben (650)"}));
    const std::size_t boys = page.find("<h2>Jugend B männl.</h2>");
    // One team heading has to stand before the boys' heading and one behind it. If there were
    // none, find would give npos, which is not less than boys, and the check would fail.
    EXPECT_LT(page.find("<h3>Mannschaftswertung</h3>"), boys);
    EXPECT_NE(page.find("<h3>Mannschaftswertung</h3>", boys), std::string::npos);
    // Without the option the page is as before.
    ASSERT_EQ(run_command({"html", data, dir / "e.html"}, output), 0) << output.err;
    EXPECT_EQ(file_text(dir / "e.html").find("Mannschaft"), std::string::npos);
}

TEST_F(TeamCompetition, BadInputWritesNothing) {
    // The length 12 keeps the three zero bytes, at the first of which the string would otherwise
    // end.
    test::put_file(dir / "kaputt.dat", std::string("MALVETRIN\0\0\0", 12));
    // The message is searched for within the error output, so a case may give just a part of it. A
    // wrong argument ends with EXIT_WRONG_CALL, a well-formed call that fails on the data or the
    // target file with EXIT_FAILED: category 12 does not exist, whereas 2 exists but has no
    // participants.
    struct Case {
        std::vector<std::string> arguments;
        int code;
        std::string message;
    } cases[] = {
        {{"mannschaft", data, "--wertung", "0", "--csv", dir / "m.csv"},
         EXIT_WRONG_CALL,
         "malvetrin-daten mannschaft: --wertung „0“: es zählen 1 bis 10 Mitglieder einer Mannschaft\n"},
        {{"mannschaft", data, "--wertung", "11"}, EXIT_WRONG_CALL, "--wertung „11“"},
        {{"mannschaft", data, "--wertung", "drei"}, EXIT_WRONG_CALL, "--wertung „drei“"},
        {{"html", data, dir / "e.html", "--mannschaft", "-1"}, EXIT_WRONG_CALL, "--mannschaft „-1“"},
        {{"mannschaft", data, "--kategorie", "12", "--html", dir / "m.html"},
         EXIT_WRONG_CALL,
         "malvetrin-daten mannschaft: unbekannte Kategorie „12“ (1 bis 11, siehe --help)\n"},
        {{"mannschaft", data, "--kategorie", "2", "--csv", dir / "m.csv"},
         EXIT_FAILED,
         data + ": die Kategorie Jugend C weibl. hat keine Teilnehmer\n"},
        {{"mannschaft", dir / "kaputt.dat", "--csv", dir / "m.csv"},
         EXIT_FAILED,
         dir / "kaputt.dat: ist beschädigt (kürzer als ihr Format oder ohne Versionsnummer)\n"},
        {{"mannschaft", data, "--csv", dir / "kaputt.dat"},
         EXIT_FAILED,
         dir / "kaputt.dat: ist eine Datendatei von Malvetrin und wird nicht überschrieben\n"},
        {{"mannschaft", data, "--csv", dir / "m.csv", "--html", dir / "m.csv"},
         EXIT_WRONG_CALL,
         "malvetrin-daten mannschaft: --csv und --html nennen dieselbe Datei\n"},
        {{"mannschaft", data, "--vorlage", "x"}, EXIT_WRONG_CALL, "unbekannte Option „--vorlage“"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CommandOutput output;
        EXPECT_EQ(run_command(c.arguments, output), c.code);
        EXPECT_NE(output.err.find(c.message), std::string::npos) << output.err;
        EXPECT_EQ(output.out, "");
    }
    // The cases share one directory, so a single look after the last one shows that none of them
    // left an m.csv, m.html or e.html behind.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"kaputt.dat", "wett.dat"}));
}

}  // namespace
}  // namespace mv
