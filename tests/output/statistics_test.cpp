#include "output/statistics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "competition/category.h"
#include "competition/competition_state.h"
#include "competition/defaults.h"
#include "output/spool_text.h"
#include "screen/headless.h"
#include "support/participants.h"
#include "support/temp_directory.h"

namespace mv {
namespace {

using test::BREAK;
using test::file_text;
using test::TITLE;

const std::string INTRODUCTION =
    "\r\nAllgemeine Informationen zum Wettkampf\r\n"
    "=======================================\r\n\r\n";

const std::string EXPLANATION =
    "\r\n\r\nBewertungsgrunglage\r\n"
    "====================\r\n"
    "\r\n Schwimmen : Referenzzeit f\x81r 1000 Punkte\r\n"
    "             Punkte f\x81r +/- 0.5 Sekunden\r\n"
    "\r\n Laufen    : Referenzzeit f\x81r 1000 Punkte\r\n"
    "             Punkte f\x81r +/- 1.0 Sekunden\r\n"
    "\r\n Schie\xE1"
    "en  : Anzahl der Ringe f\x81r 1000 Punkte\r\n"
    "             Punkte f\x81r +/-  1  Ring\r\n"
    "\r\n Reiten    : Punkte extern berechnet, direkt eingegeben\r\n"
    "\r\n Fechten   : Gefechtanzahl     = (Teilnehmeranzahl-1) * Anzahl der Gefechte\r\n"
    "             1000 Punkte       = 0.7 * Gefechtanzahl (abgerundet)\r\n"
    "             Punkte je Gefecht = +/- Grundzahl / Gefechtanzahl (abgerundet)\r\n";

const std::string TABLE_HEAD =
    "\r\n Gruppe            Schwimmen    Laufen       Schie\xE1"
    "en     Fechten\r\n"
    "                   Zeit  Punkte Zeit  Punkte Ringe Punkte Teilnehmer  Grundzahl\r\n"
    "                                                                 Gefechte\r\n";

// The built-in rating basis, one row per category; only Jugend B männl. has participants (3),
// so its fencing column shows 3 and every other 0.
const char* const DEFAULT_ROWS[] = {
    "      Mini         01:30   6    04:00   6      85    12      0      2    1100\r\n",
    " Jugend C weibl.   02:20   6    03:40   6     155    12      0      2    1100\r\n",
    " Jugend C m\x84nnl.   01:14   6    03:10   6     155    12      0      2    1100\r\n",
    " Jugend B weibl.   02:54   5    07:40   5     165    12      0      2    1100\r\n",
    " Jugend B m\x84nnl.   02:30   5    06:40   5     165    12      3      2    1100\r\n",
    " Jugend A weibl.   02:54   5    07:40   5     172    12      0      2    1100\r\n",
    " Jugend A m\x84nnl.   03:54   4    10:30   4     172    12      0      2    1100\r\n",
    " Junioren weibl.   02:54   5    07:40   5     172    12      0      2    1100\r\n",
    " Junioren m\x84nnl.   03:54   4    10:30   4     172    12      0      2    1100\r\n",
    " Senioren weibl.   02:54   5    07:40   5     172    12      0      2    1100\r\n",
    " Senioren m\x84nnl.   03:54   4    14:15   3     172    12      0      2    1100\r\n",
};

class StatisticsTest : public ::testing::Test {
protected:
    void SetUp() override { set_defaults(); }

    // The table, counted as the output menu counts it before the action.
    void set_table(const std::vector<Participant>& records) { test::set_table(records); }

    // The sheet with Enter at the file name; the spool file's text.
    std::string run_statistics() {
        session.keys().press(KEY_ENTER);
        EXPECT_EQ(statistics_action(), 0);
        EXPECT_FALSE(session.keys().keys_left());
        const auto bytes = read_file_bytes("drucker");
        return {bytes.begin(), bytes.end()};
    }

    TempDirectory dir;
    HeadlessSession session;
};

// Three in Jugend B männl. and one whose group letter fits no category: one count line, the
// total without the fourth, and the built-in rating basis.
TEST_F(StatisticsTest, OneCategoryWithTheBuiltInRatingBasis) {
    set_table({test::make_participant('B', 'M'), test::make_participant('X', 'M'),
               test::make_participant('B', 0), test::make_participant('B', 'm')});
    std::string expected = TITLE + INTRODUCTION +
                           "Gesamtteilnehmerfeld            :   3\r\n"
                           "Anzahl der     Jugend B m\x84nnl.  :   3\r\n" +
                           EXPLANATION + TABLE_HEAD;
    for (const char* row : DEFAULT_ROWS) expected += row;
    EXPECT_EQ(run_statistics(), expected);
    EXPECT_EQ(session.screen().row_text(1).substr(0, 12), "   Statistik");
}

// Every category with participants gets its count line in category order; the table shows a
// fencers value where one is set, the count where it is 0, and a reference time of 0 as "0".
TEST_F(StatisticsTest, CountLinesAndChangedRatingBasis) {
    set_table({test::make_participant('S', 'M'), test::make_participant('m', 'W'),
               test::make_participant('S', 'W'), test::make_participant('m', 'M'),
               test::make_participant('S', 'M')});
    RatingBasis& basis = competition.rating_basis;
    basis.fencers[CATEGORY_MINI] = 7;
    basis.swim_reference[CATEGORY_SENIORS_FEMALE] = 0;
    basis.run_reference[CATEGORY_SENIORS_FEMALE] = 360000;
    basis.shooting_reference_rings[CATEGORY_SENIORS_MALE] = 12345;
    basis.fencing_base_number[CATEGORY_SENIORS_MALE] = -999;
    const std::string text = run_statistics();
    EXPECT_NE(text.find("\r\n\r\nGesamtteilnehmerfeld            :   5\r\n"
                        "Anzahl der          Mini        :   2\r\n"
                        "Anzahl der     Senioren weibl.  :   1\r\n"
                        "Anzahl der     Senioren m\x84nnl.  :   2\r\n\r\n\r\nBewertungsgrunglage"),
              std::string::npos);
    const std::string rows =
        "      Mini         01:30   6    04:00   6      85    12      7      2    1100\r\n"
        " Jugend C weibl.   02:20   6    03:40   6     155    12      0      2    1100\r\n";
    EXPECT_NE(text.find(TABLE_HEAD + rows), std::string::npos);
    const std::string seniors =
        // "%6s" leaves the eight characters of an hour's time uncut.
        " Senioren weibl.  "
        "     0   5 "
        "  01:00:00   5 "
        "    172    12"
        "      1"
        "      2    1100\r\n"
        " Senioren m\x84nnl.   03:54   4    14:15   3   12345    12      2      2    -999\r\n";
    ASSERT_GE(text.size(), seniors.size());
    EXPECT_EQ(text.substr(text.size() - seniors.size()), seniors);
}

TEST_F(StatisticsTest, EscAtTheFileNameWritesNothing) {
    session.keys().press(KEY_ESC);
    EXPECT_EQ(statistics_action(), -1);
    EXPECT_TRUE(directory_names().empty());
}

}  // namespace
}  // namespace mv
