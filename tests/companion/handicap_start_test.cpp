/*
 * Checks the handicap start of the run, first the rounding of a delay and its text on their own,
 * then the whole jagdstart command on a saved competition. The fixture fills the global
 * competition, changes its rating basis and writes both to a data file in a scratch directory. The
 * command gets that file's path, and its text, CSV or HTML output is compared with values worked
 * out by hand. The order in the fixture matters: the fresh competition comes first and the save
 * last, so that the file holds every change.
 */
#include "companion/handicap_start.h"

#include <gtest/gtest.h>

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

// The delay is the points behind the leader divided by the points per second. 3200 - 3101 = 99
// points at 6 per second are 16.5 s and give 17, while 97 points are 16.17 s and give 16. Cutting
// off the fraction would fail at 0.5 s, and rounding up would fail at 0.33 s.
TEST(HandicapStart, DelayRoundsToTheNearestSecondAHalfUp) {
    struct Case {
        int leader, own, per_second, seconds;
    } cases[] = {
        {3200, 3200, 6, 0},   {3200, 3197, 6, 1},  // 0.5 s
        {3200, 3198, 6, 0},                        // 0.33 s
        {3200, 3196, 6, 1},                        // 0.67 s
        {3200, 3101, 6, 17},                       // 16.5 s
        {3200, 3103, 6, 16},                       // 16.17 s
        {3200, 2000, 6, 200}, {4000, 0, 3, 1333},  // 1333.3 s
        {4000, 1, 4, 1000},                        // 999.75 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.leader - c.own) + " / " + std::to_string(c.per_second));
        EXPECT_EQ(start_delay(c.leader, c.own, c.per_second), c.seconds);
    }
}

// Minutes are not carried into hours, so 3600 s read 60:00, and only the seconds are padded to two
// digits: 725 = 12 * 60 + 5 gives 12:05. The pairs 9 and 10, 59 and 60 stand on either side of the
// changes in form.
TEST(HandicapStart, StartTimesAsMinutesAndSeconds) {
    const std::pair<int, const char*> cases[] = {
        {0, "0:00"},  {5, "0:05"},  {9, "0:09"},   {10, "0:10"},   {59, "0:59"},
        {60, "1:00"}, {69, "1:09"}, {200, "3:20"}, {725, "12:05"}, {3600, "60:00"},
    };
    for (const auto& [seconds, text] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(start_time_text(seconds), text);
    }
}

// Jugend C weibl. runs at 6 points per second. Totals before the run, by hand:
//   Anker  riding 3200 (her run of 3:00 is not counted)      0:00
//   Cramer riding 3170: 30 behind, 5 s                       0:05 (best time 4:00)
//   Berg   riding 3170: the same, together with Cramer       0:05 (best time 4:10)
//   Dörr   riding 3103: 97 behind, 16.17 s                   0:16
//   Eck    riding 3101: 99 behind, 16.5 s, a half up         0:17
//   Funk   swimming 2:20,00 1000 + riding 1000 = 2000: 1200 behind, 200 s   3:20
// Jugend C männl. is given 0 points per second: no handicap start.
class SmallCategories : public ::testing::Test {
protected:
    // GoogleTest calls this before each test of the fixture, so each one starts from a new
    // competition and a newly written file, whatever an earlier test left in the global state.
    void SetUp() override {
        start_new_competition(competition);
        set_field(competition.title, "Sommerfest");
        set_field(competition.date, "07.06.25");
        // The entries are deliberately out of starting order. Berg stands before Cramer here and
        // in the alphabet, so the expected order of the tied pair, Cramer first, can only come
        // from the better best time, 24000 against 25000 hundredths.
        struct Entry {
            const char* name;
            const char* first_name;
            char sex;
            int riding;
            Hundredths swim, run, best;
        } entries[] = {
            {"Berg", "Bea", 'W', 3170, 0, 0, 25000}, {"Funk", "Fee", 'W', 1000, 14000, 0, 0},
            {"Eck", "Eva", 'W', 3101, 0, 0, 0},      {"Anker", "Anna", 'W', 3200, 0, 18000, 0},
            {"Dörr"_cp, "Doro", 'W', 3103, 0, 0, 0}, {"Cramer", "Cleo", 'W', 3170, 0, 0, 24000},
            {"Gerl", "Gus", 'M', 3000, 0, 0, 0},
        };
        std::vector<Participant> participants;
        for (const Entry& entry : entries) {
            // Value initialization leaves the fields not set below at zero, so no stray result
            // adds points to the hand-made totals.
            Participant p{};
            set_field(p.name, entry.name);
            set_field(p.first_name, entry.first_name);
            set_field(p.club, "SC Nord");
            p.sex = entry.sex;
            p.group = 'C';
            p.riding_points = static_cast<std::int16_t>(entry.riding);
            p.swim_time = entry.swim;
            p.run_time = entry.run;
            p.best_run_time = entry.best;
            participants.push_back(p);
        }
        // This must come after start_new_competition, which sets up the rating basis, and before
        // the save, which carries the 0 into the file.
        competition.rating_basis.run_points_per_second[CATEGORY_C_MALE] = 0;
        test::save_with_participants(participants, data);
    }

    // The directory has to be declared before the path, because members are initialized in the
    // order of declaration and the path is built from it.
    ScratchDirectory dir;
    const std::string data = dir / "wett.dat";
};

TEST_F(SmallCategories, TextListWithATieAndACategoryWithoutRunPoints) {
    CommandOutput output;
    ASSERT_EQ(run_command({"jagdstart", data}, output), 0) << output.err;
    EXPECT_EQ(output.err, "");
    // The whole text is compared, blanks included. Names are stored in code page 437 but expected
    // here in UTF-8, and the padding counts characters: Dörr, five bytes long, is followed by as
    // many blanks as Funk.
    EXPECT_EQ(
        output.out,
        "Jagdstart  Sommerfest  Datum 07.06.25\n"
        "\n"
        "Jugend C weibl., 6 Teilnehmer, 6 Punkte je Sekunde\n"
        "\n"
        "  Start  Name          Vorname       Verein       Punkte\n"
        "   0:00  Anker         Anna          SC Nord        3200\n"
        "   0:05  Cramer        Cleo          SC Nord        3170\n"
        "   0:05  Berg          Bea           SC Nord        3170\n"
        "   0:16  Dörr          Doro          SC Nord        3103\n"
        "   0:17  Eck           Eva           SC Nord        3101\n"
        "   3:20  Funk          Fee           SC Nord        2000\n"
        "\n"
        "Jugend C männl.: kein Jagdstart, die Bewertungsgrundlage gibt beim Laufen 0 Punkte je Sekunde\n");
}

TEST_F(SmallCategories, OneCategoryAsSpreadsheetFileOrPage) {
    CommandOutput output;
    // The options are given once as two arguments and further down as one with an equals sign, so
    // both spellings are covered.
    ASSERT_EQ(run_command({"jagdstart", data, "--kategorie", "2", "--csv", dir / "jagd.csv"}, output), 0)
        << output.err;
    EXPECT_EQ(file_text(dir / "jagd.csv"),
              "\xEF\xBB\xBF"
              "Kategorie;Start;Name;Vorname;Verein;Punkte\r\n"
              "Jugend C weibl.;0:00;Anker;Anna;SC Nord;3200\r\n"
              "Jugend C weibl.;0:05;Cramer;Cleo;SC Nord;3170\r\n"
              "Jugend C weibl.;0:05;Berg;Bea;SC Nord;3170\r\n"
              "Jugend C weibl.;0:16;Dörr;Doro;SC Nord;3103\r\n"
              "Jugend C weibl.;0:17;Eck;Eva;SC Nord;3101\r\n"
              "Jugend C weibl.;3:20;Funk;Fee;SC Nord;2000\r\n");

    // The category without run points says so in the file, and on standard error for CSV.
    ASSERT_EQ(run_command({"jagdstart", data, "--html=" + dir / "jagd.html"}, output), 0) << output.err;
    const std::string page = file_text(dir / "jagd.html");
    using Cells = std::vector<std::string>;
    const std::vector<Cells> rows = {
        {"0:00", "Anker, Anna", "SC Nord", "3200"}, {"0:05", "Cramer, Cleo", "SC Nord", "3170"},
        {"0:05", "Berg, Bea", "SC Nord", "3170"},   {"0:16", "Dörr, Doro", "SC Nord", "3103"},
        {"0:17", "Eck, Eva", "SC Nord", "3101"},    {"3:20", "Funk, Fee", "SC Nord", "2000"},
    };
    // The helper gathers the body rows of all tables on the page, so equality also shows that the
    // category without run points adds no row.
    EXPECT_EQ(test::table_rows(page), rows);
    EXPECT_NE(page.find("<p class=\"note\">Jugend C männl.: kein Jagdstart"), std::string::npos);
    // A category without a handicap start is a note and no failure: the status stays 0. The list
    // replaces the one written above, leaving the header line alone.
    ASSERT_EQ(run_command({"jagdstart", data, "--kategorie=3", "--csv", dir / "jagd.csv"}, output), 0);
    EXPECT_NE(output.err.find("Hinweis: Jugend C männl.: kein Jagdstart"), std::string::npos) << output.err;
    EXPECT_EQ(file_text(dir / "jagd.csv"),
              "\xEF\xBB\xBF"
              "Kategorie;Start;Name;Vorname;Verein;Punkte\r\n");
}

// The first and the last of the numbers that --help lists are categories.
TEST_F(SmallCategories, CategoryWithoutParticipantsIsAnError) {
    // Both numbers are valid, so the error has to come from the missing participants and not from
    // an unknown category.
    const std::pair<const char*, const char*> cases[] = {{"1", "Mini"}, {"11", "Senioren männl."}};
    for (const auto& [number, label] : cases) {
        SCOPED_TRACE(number);
        CommandOutput output;
        EXPECT_EQ(run_command({"jagdstart", data, "--kategorie", number}, output), EXIT_FAILED);
        EXPECT_EQ(output.err, data + ": die Kategorie " + label + " hat keine Teilnehmer\n");
    }
}

}  // namespace
}  // namespace mv
