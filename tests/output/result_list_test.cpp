#include "output/result_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "competition/category.h"
#include "competition/competition_state.h"
#include "competition/defaults.h"
#include "output/choosers.h"
#include "output/spool_text.h"
#include "platform/code_page.h"
#include "screen/headless.h"
#include "support/participants.h"
#include "support/screen_search.h"
#include "support/temp_directory.h"

namespace mv {
namespace {

using test::BREAK;
using test::file_text;
using test::TITLE;

const std::string COLUMN_HEADER =
    "   Name          Vorname     │Jg│Schwimmen│Schießen│Fechten│Reiten│Laufen║Summe\r\n"
    "═════════════════════════════╪══╪═════════╪════════╪═══════╪══════╪══════╬═════\r\n"_cp;
const std::string RULE =
    "─────────────────────────────┼──┼─────────┼────────┼───────┼──────┼──────╫─────\r\n"_cp;

// The file from its title line down to the column header; kategorie is the line after
// "Kategorie : " without its line end.
std::string list_head(const std::string& kategorie) {
    return TITLE + "  Ergebnisliste                                               Datum 07.03.94\r\n" +
           "\r\n" + "  Kategorie : " + kategorie + "\r\n" + "\r\n" + "  Kreismeisterschaft\r\n" +
           "===============================================================================\r\n" + "\r\n" +
           COLUMN_HEADER;
}

// The file split at its CR LF line ends.
std::vector<std::string> file_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
        lines.push_back(text.substr(from, at - from));
        from = at + 2;
    }
    return lines;
}

struct Results {
    Hundredths swim = 0;
    int rings = 0;
    int wins = 0;
    Hundredths ride = 0;
    int riding = 0;
    Hundredths run = 0;
};

Participant athlete(char group, char sex, const char* name, const char* first_name, int birth_year,
                    const char* horse, const Results& r) {
    Participant p = test::make_participant(group, sex);
    std::strcpy(p.name, name);
    std::strcpy(p.first_name, first_name);
    std::strcpy(p.horse, horse);
    p.birth_year = static_cast<std::int16_t>(birth_year);
    p.swim_time = r.swim;
    p.shooting_rings = static_cast<std::int16_t>(r.rings);
    p.fencing_wins = static_cast<std::int16_t>(r.wins);
    p.ride_time = r.ride;
    p.riding_points = static_cast<std::int16_t>(r.riding);
    p.run_time = r.run;
    return p;
}

// Jugend B männl. with the built-in basis: swimming 2:30 for 1000, 5 per half second;
// shooting 165 rings, 12 per ring; running 6:40, 5 per second; fencing with 3 fencers (the
// category's size): 4 bouts, par 2, 1100 / 4 = 275 per bout.
//   Albers:  2:20,40 -> 1000 + 10 * (150 - 140) = 1100; 170 rings -> 1060; 3 wins -> 1275;
//            riding 1100; 6:20 -> 1000 + 20 * 5 = 1100; total 5635
//   Claasen: every result at the reference, riding 1000: 1000 each, total 5000
//   Becker:  2:45,60 -> 1000 + 10 * (150 - 165) - 5 = 845; 160 rings -> 940; 1 win -> 725;
//            riding 950; 6:50 -> 950; total 4410
const Participant ALBERS =
    athlete('B', 'M', "Albers", "Tom", 80, "Fuchs", {14040, 170, 3, 5820, 1100, 38000});
const Participant CLAASEN = athlete('B', 'M', "Claasen", "Ole", 80, "Blitz", {15000, 165, 2, 0, 1000, 40000});
const Participant BECKER = athlete('B', 'M', "Becker", "Jan", 81, "", {16560, 160, 1, 6000, 950, 41000});
// Of another category, and of none at all: never listed, never counted.
const Participant DORN = athlete('B', 'W', "Dorn", "Eva", 80, "", {14000, 180, 2, 0, 1200, 36000});
const Participant NO_GROUP = athlete('X', 'M', "Xaver", "Max", 80, "Hansi", {14000, 190, 2, 0, 3000, 36000});
const Participant SMALL_B = athlete('b', 'M', "Klein", "Udo", 80, "", {14000, 190, 2, 0, 2000, 36000});

const std::string ALBERS_FIRST_LINE =
    " 1.Albers        Tom         │80│02:20,40 │    170 │     3 │ 58,20│ 06:20║\r\n"_cp;

const std::string JUGEND_B_LIST =
    list_head(" Jugend B männl. ,  3 Teilnehmer"_cp) + ALBERS_FIRST_LINE +
    "         Pferd: Fuchs        │  │    1100 │   1060 │  1275 │ 1100 │ 1100 ║ 5635\r\n"_cp + RULE +
    " 2.Claasen       Ole         │80│   02:30 │    165 │     2 │     0│ 06:40║\r\n"_cp +
    "         Pferd: Blitz        │  │    1000 │   1000 │  1000 │ 1000 │ 1000 ║ 5000\r\n"_cp + RULE +
    " 3.Becker        Jan         │81│02:45,60 │    160 │     1 │ 01:00│ 06:50║\r\n"_cp +
    "                             │  │     845 │    940 │   725 │  950 │  950 ║ 4410\r\n"_cp + RULE;

class ResultListTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_defaults();
        std::strcpy(competition.date, "07.03.94");
        std::strcpy(competition.title, "Kreismeisterschaft");
    }
    void set_table(const std::vector<Participant>& records) { test::set_table(records); }
    // The action with its keys pressed in advance; every key must be used.
    int run(std::initializer_list<KeyCode> keys) {
        session.keys().press(keys);
        const int result = result_list_action();
        EXPECT_FALSE(session.keys().keys_left());
        return result;
    }
    // Jugend B männl. chosen, the disciplines and the file name confirmed.
    int run_jugend_b() {
        current_category = CATEGORY_B_MALE;
        return run({KEY_ENTER, KEY_ENTER, KEY_ENTER});
    }
    void set_mini_table() {
        // Mini with the built-in basis: swimming 1:30, 6 per half second; shooting 85 rings,
        // 12 per ring; running 4:00, 6 per second. The boys would head the list with their
        // riding points if they were in it.
        set_table({
            athlete('m', 'M', "Max", "", 82, "", {0, 0, 0, 0, 5000, 0}),
            athlete('m', 'W', "Abel", "Gerda", 82, "", {8500, 85, 2, 0, 0, 24000}),
            athlete('m', 'M', "Paul", "", 82, "", {0, 0, 0, 0, 5000, 0}),
            athlete('m', 'W', "Brandt", "Hanna", 83, "Lotte", {9000, 80, 1, 5500, 900, 25000}),
            athlete('m', 'M', "Karl", "", 82, "", {0, 0, 0, 0, 5000, 0}),
        });
    }
    // How many participants carry the group letter.
    int with_group(char group) {
        int n = 0;
        for (int i = 0; i < competition.participant_count; ++i) n += participant(i).group == group ? 1 : 0;
        return n;
    }
    bool screen_shows(const std::string& text) { return test::row_of(session, text) >= 0; }

    TempDirectory dir;
    HeadlessSession session;
};

// Places in the sorted order, a horse line and one without, the participants of other
// categories and of none left out.
TEST_F(ResultListTest, SmallCategoryWithAndWithoutHorse) {
    set_table({BECKER, NO_GROUP, CLAASEN, DORN, ALBERS, SMALL_B});
    EXPECT_EQ(run_jugend_b(), 0);
    const std::string text = file_text("drucker");
    EXPECT_EQ(text, JUGEND_B_LIST);

    // The box columns of every participant line and rule.
    const std::vector<std::string> lines = file_lines(text);
    ASSERT_EQ(lines.size(), 20u);
    for (std::size_t i = 11; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const bool rule = (i - 11) % 3 == 2;
        for (const std::size_t col : {29u, 32u, 42u, 51u, 59u, 66u}) {
            EXPECT_EQ(lines[i][col], rule ? '\xC5' : '\xB3') << col;
        }
        EXPECT_EQ(lines[i][73], rule ? '\xD7' : '\xBA');
    }
    // The sort stays: the participants without a category first, then from the top category.
    EXPECT_STREQ(participant(0).name, "Xaver");
    EXPECT_STREQ(participant(2).name, "Albers");
}

// A switched-off discipline: "----" for its points, its result still shown, the total without
// it. The discipline chooser lists swimming, fencing, shooting, riding, running.
TEST_F(ResultListTest, SwitchedOffDisciplineShowsDashes) {
    struct Case {
        Discipline discipline;
        const char* points;  // Albers' second line from column 33
    };
    const Case cases[] = {
        {DISCIPLINE_SWIMMING, "    ---- │   1060 │  1275 │ 1100 │ 1100 ║ 4535"_cp},
        {DISCIPLINE_FENCING, "    1100 │   1060 │  ---- │ 1100 │ 1100 ║ 4360"_cp},
        {DISCIPLINE_SHOOTING, "    1100 │   ---- │  1275 │ 1100 │ 1100 ║ 4575"_cp},
        {DISCIPLINE_RIDING, "    1100 │   1060 │  1275 │ ---- │ 1100 ║ 4535"_cp},
        {DISCIPLINE_RUNNING, "    1100 │   1060 │  1275 │ 1100 │ ---- ║ 4535"_cp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.discipline);
        set_table({BECKER, CLAASEN, ALBERS});
        current_category = CATEGORY_B_MALE;
        session.keys().press(KEY_ENTER);
        for (int i = 0; i < c.discipline; ++i) session.keys().press(KEY_DOWN);
        EXPECT_EQ(run({KEY_SPACE, KEY_ENTER, KEY_ENTER}), 0);
        EXPECT_EQ(competition.discipline_off[c.discipline], 1);
        const std::string albers =
            ALBERS_FIRST_LINE + "         Pferd: Fuchs        │  │"_cp + c.points + "\r\n";
        EXPECT_NE(file_text("drucker").find(albers), std::string::npos);
        competition.discipline_off[c.discipline] = 0;
    }
}

// "nur Mädchen": two girls listed and counted; the fencing points follow the two as well
// (2 bouts, par 1, 550 per bout). Afterwards the boys are Mini again.
//   Brandt: 1:30 -> 1000; 80 rings -> 940; 1 win -> 1000; riding 900; 4:10 -> 940; total 4780
//   Abel:   1:25 -> 1000 + 12 * 5 = 1060; 85 rings -> 1000; 2 wins -> 1550; 4:00 -> 1000;
//           total 4610
TEST_F(ResultListTest, MiniGirlsOnlyAndTheBoysComeBack) {
    set_mini_table();
    EXPECT_EQ(run({KEY_ENTER, KEY_DOWN, KEY_ENTER, KEY_ENTER, KEY_ENTER}), 0);
    const std::string expected =
        list_head("      Mini       ,  2 Teilnehmer") +
        " 1.Brandt        Hanna       │83│   01:30 │     80 │     1 │    55│ 04:10║\r\n"_cp +
        "         Pferd: Lotte        │  │    1000 │    940 │  1000 │  900 │  940 ║ 4780\r\n"_cp + RULE +
        " 2.Abel          Gerda       │82│   01:25 │     85 │     2 │     0│ 04:00║\r\n"_cp +
        "                             │  │    1060 │   1000 │  1550 │    0 │ 1000 ║ 4610\r\n"_cp + RULE;
    EXPECT_EQ(file_text("drucker"), expected);
    EXPECT_EQ(with_group('m'), 5);
    EXPECT_EQ(competition.category_counts[CATEGORY_MINI], 5);
}

// After "nur Jungs" every way out leaves the girls in Mini and the counts as before.
TEST_F(ResultListTest, EveryWayOutAfterBoysOnlyBringsTheGirlsBack) {
    ASSERT_EQ(::mkdir("verzeichnis", 0755), 0);
    struct Case {
        const char* label;
        bool boys;
        const char* spool_file;
        std::initializer_list<KeyCode> keys_after_choice;
    };
    const Case cases[] = {
        {"Esc in the discipline chooser", true, "drucker", {KEY_ESC}},
        {"Esc at the file name", true, "drucker", {KEY_ENTER, KEY_ESC}},
        {"spool file cannot be made", true, "verzeichnis", {KEY_ENTER, KEY_ENTER, 'x'}},
        {"no boys: empty category", false, "drucker", {KEY_ENTER, 'x'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        set_mini_table();
        if (!c.boys) {
            for (int i = 0; i < competition.participant_count; ++i) participant(i).sex = 'W';
            recount_categories(competition);
        }
        std::strcpy(competition.spool_file_name, c.spool_file);
        clear_screen();
        session.keys().press({KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_ENTER});
        EXPECT_EQ(run(c.keys_after_choice), -1);
        EXPECT_EQ(with_group('m'), 5);
        EXPECT_EQ(competition.category_counts[CATEGORY_MINI], 5);
        EXPECT_EQ(directory_names(), std::vector<std::string>{"verzeichnis"});
        if (!c.boys) {
            EXPECT_TRUE(screen_shows(" Da gibt's soviel Teilnehmer "));
        }
    }
}

TEST_F(ResultListTest, FencingPartOfTheCategoryLineOnlyWithFencers) {
    struct Case {
        int fencers;
        const char* line;
    };
    const Case cases[] = {
        {0, "  Kategorie :  Jugend B männl. ,  3 Teilnehmer\r\n\r\n  Kreis"_cp},
        {5, "  Kategorie :  Jugend B männl. ,  3 Teilnehmer, beim Fechten  5 Teilnehmer\r\n\r\n  Kreis"_cp},
        {12, "  Kategorie :  Jugend B männl. ,  3 Teilnehmer, beim Fechten 12 Teilnehmer\r\n\r\n  Kreis"_cp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fencers);
        set_table({BECKER, CLAASEN, ALBERS});
        competition.rating_basis.fencers[CATEGORY_B_MALE] = static_cast<std::int16_t>(c.fencers);
        EXPECT_EQ(run_jugend_b(), 0);
        EXPECT_NE(file_text("drucker").find(c.line), std::string::npos);
    }
}

// Equal totals get places n and n + 1: smaller best running time first (none at all before
// any), then the smaller first letter of the surname.
TEST_F(ResultListTest, EqualTotalsGetConsecutivePlaces) {
    auto riding_only = [](const char* name, int riding, Hundredths best) {
        Participant p = athlete('B', 'M', name, "", 80, "", {0, 0, 0, 0, riding, 0});
        p.best_run_time = best;
        return p;
    };
    set_table({riding_only("Zahn", 1000, 36000), riding_only("Abt", 1000, 36000),
               riding_only("Xaver", 1000, 0), riding_only("Yilmaz", 1200, 36000)});
    EXPECT_EQ(run_jugend_b(), 0);
    const std::vector<std::string> lines = file_lines(file_text("drucker"));
    ASSERT_EQ(lines.size(), 23u);
    const char* const starts[] = {" 1.Yilmaz       ", " 2.Xaver        ", " 3.Abt          ",
                                  " 4.Zahn         "};
    const char* const totals[] = {"\xBA 1200", "\xBA 1000", "\xBA 1000", "\xBA 1000"};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(lines[11 + 3 * k].substr(0, 16), starts[k]);
        EXPECT_EQ(lines[12 + 3 * k].substr(73), totals[k]);
    }
}

// A four-digit year of birth and a first name of 13 characters push the rest of the line to
// the right, and so does a running time of eight characters at its end.
TEST_F(ResultListTest, ValueWiderThanItsFieldMovesTheRestRight) {
    Participant wide = ALBERS;
    std::strcpy(wide.first_name, "Konstantinius");
    wide.birth_year = 1980;
    wide.run_time = 38050;
    set_table({wide});
    EXPECT_EQ(run_jugend_b(), 0);
    EXPECT_NE(
        file_text("drucker").find(
            "\r\n 1.Albers        Konstantinius│1980│02:20,40 │    170 │     3 │ 58,20│06:20,50║\r\n"_cp),
        std::string::npos);
}

// 11 counted lines of head on page 1 leave room for 14 participants; page 2, under the title
// and the column header, holds 17. Everyone scores only riding: 2000 - n for the n-th.
TEST_F(ResultListTest, ThirtyOneParticipantsOverTwoPages) {
    std::vector<Participant> table;
    auto name_of = [](int n) { return std::string(n < 10 ? "T0" : "T") + std::to_string(n); };
    for (int n = 31; n >= 1; --n) {
        table.push_back(athlete('S', 'M', name_of(n).c_str(), "", 0, "", {0, 0, 0, 0, 2000 - n, 0}));
    }
    set_table(table);
    current_category = CATEGORY_SENIORS_MALE;
    EXPECT_EQ(run({KEY_ENTER, KEY_ENTER, KEY_ENTER}), 0);

    auto block = [&](int place) {
        const std::string points = std::to_string(2000 - place);
        return std::string(place < 10 ? " " : "") + std::to_string(place) + "." + name_of(place) +
               "                       │ 0│       0 │      0 │     0 │     0│     0║\r\n"_cp +
               "                             │  │       0 │      0 │     0 │ "_cp + points + " │    0 ║ "_cp +
               points + "\r\n" + RULE;
    };
    std::string expected = list_head(" Senioren männl. , 31 Teilnehmer"_cp);
    for (int place = 1; place <= 14; ++place) expected += block(place);
    expected += BREAK + TITLE + COLUMN_HEADER;
    for (int place = 15; place <= 31; ++place) expected += block(place);
    EXPECT_EQ(file_text("drucker"), expected);
}

TEST_F(ResultListTest, EmptyCategoryShowsTheMessageAndWritesNothing) {
    set_table({ALBERS});
    current_category = CATEGORY_A_MALE;
    EXPECT_EQ(run({KEY_ENTER, KEY_ENTER, 'x'}), -1);
    EXPECT_TRUE(screen_shows(" Da gibt's soviel Teilnehmer "));
    EXPECT_TRUE(screen_shows("   Ergebnisliste"));
    EXPECT_TRUE(directory_names().empty());
}

}  // namespace
}  // namespace mv
