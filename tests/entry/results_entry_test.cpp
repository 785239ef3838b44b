/*
 * Runs the results entry screen on scripted keys: a test queues the keys first, then
 * results_entry() or check_duplicate_names() works through them, and the return value, the
 * participant records and the screen rows are read back. Both functions work on the global
 * competition, which the fixture empties before each of its tests. A script that is too short
 * throws from the key read, and one that is too long shows up in keys_left(). The last test needs
 * no screen and holds the result field rules against the fields parsed from the table's format.
 */
#include "entry/results_entry.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "competition/competition_state.h"
#include "competition/result_field.h"
#include "entry/participant_table.h"
#include "fields/field_format.h"
#include "platform/code_page.h"
#include "screen/headless.h"
#include "screen_rows.h"

namespace mv {
namespace {

using test::row_with;

// The names are copied with strcpy, so they must fit the record's fields with their zero byte, and
// umlauts must already be in the code page (_cp).
struct Entrant {
    const char* name;
    const char* first_name;
    char group;
    char sex;
};

// The count has to be set before ensure_capacity(), which takes no argument, and the room must
// exist before participant(i) is written. A failing ASSERT_EQ returns from this helper only; the
// calling test runs on.
void enter(const std::vector<Entrant>& entrants) {
    competition = Competition{};
    competition.participant_count = static_cast<std::int16_t>(entrants.size());
    ASSERT_EQ(ensure_capacity(), 0);
    int i = 0;
    for (const Entrant& e : entrants) {
        Participant& p = participant(i++);
        std::strcpy(p.name, e.name);
        std::strcpy(p.first_name, e.first_name);
        p.group = e.group;
        p.sex = e.sex;
    }
}

class ResultsEntryTest : public ::testing::Test {
protected:
    void SetUp() override { competition = Competition{}; }
    // Only queues the text and its closing key; nothing is read until the function under test
    // runs.
    void type(const char* text, KeyCode end = KEY_ENTER) {
        session.keys().press_text(text);
        session.keys().press(end);
    }
    std::string row(int r) { return session.screen().row_text(r); }

    HeadlessSession session;
};

TEST_F(ResultsEntryTest, NoParticipantsShowsNothing) {
    write_at(10, 10, "unchanged");
    EXPECT_EQ(results_entry(), 0);  // a key read would run out of script
    EXPECT_EQ(session.screen().text_at(10, 10, 9), "unchanged");
}

// Names count as equal regardless of case, umlauts included, and of blanks: "Van Dyk" and "vandyk"
// both become "vandyk". The second line depends on the group alone, so M and W in group C still
// share a category.
TEST_F(ResultsEntryTest, DuplicateNamesWarnWithTheNormalisedNames) {
    const std::string blank(SCREEN_COLS, ' ');
    struct Case {
        const char* label;
        std::vector<Entrant> entrants;
        std::string first_line;
        std::string second_line;
    };
    const Case cases[] = {
        {"case and groups differ",
         {{"Meier", "Hans", 'C', 'M'}, {"MEIER", "Hans", 'B', 'M'}},
         row_with({{0, "Warnung : Der Teilnehmer hans meier kommt mehrfach vor"}}),
         row_with({{0, "---- Bitte eine Taste drücken"_cp}})},
        {"same group, other sex",
         {{"Van Dyk", "Anna", 'C', 'W'}, {"vandyk", "ANNA", 'C', 'M'}},
         row_with({{0, "Warnung : Der Teilnehmer anna vandyk kommt mehrfach vor"}}),
         row_with({{0, "          sogar in der selben Kategorie !"}})},
        {"umlauts",
         {{"MÜLLER"_cp, "Jörg"_cp, 'S', 'M'}, {"Müller"_cp, "JÖRG"_cp, 'J', 'M'}},
         row_with({{0, "Warnung : Der Teilnehmer jörg müller kommt mehrfach vor"_cp}}),
         row_with({{0, "---- Bitte eine Taste drücken"_cp}})},
        {"different first names", {{"Meier", "Hans", 'C', 'M'}, {"Meier", "Hanna", 'C', 'M'}}, blank, blank},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        enter(c.entrants);
        // The key is queued only where a warning will wait for it; without a warning it would stay
        // unread and fail the keys_left() check below.
        const bool warns = c.first_line != blank;
        if (warns) session.keys().press('x');

        EXPECT_EQ(check_duplicate_names(), warns ? 1 : 0);
        EXPECT_EQ(row(1), row_with({{0, "   Test auf Namensgleichheit"}}));
        EXPECT_EQ(row(3), c.first_line);
        EXPECT_EQ(row(4), c.second_line);
        EXPECT_FALSE(session.keys().keys_left());
        EXPECT_STREQ(participant(1).name, c.entrants[1].name) << "the check changes no data";
    }
}

// Sixty equal names offer more than 51 matches, since neighbours alone make 59 pairs, so the limit
// is what ends the check.
TEST_F(ResultsEntryTest, AtMost51Warnings) {
    competition.participant_count = 60;
    ASSERT_EQ(ensure_capacity(), 0);
    for (int i = 0; i < 60; ++i) {
        std::strcpy(participant(i).name, "Schmidt");
        std::strcpy(participant(i).first_name, "Eva");
        participant(i).group = static_cast<char>(i % 2 == 0 ? 'A' : 'B');
    }
    // One key serves the whole run: the 51 warnings do not wait one by one.
    session.keys().press('x');
    EXPECT_EQ(check_duplicate_names(), 51);
    EXPECT_FALSE(session.keys().keys_left());
    EXPECT_EQ(row(24), row_with({{0, "---- Bitte eine Taste drücken"_cp}}));
}

TEST_F(ResultsEntryTest, StoresAndShowsEveryResultColumn) {
    enter({{"Schnabelmeier", "Maximilian", 'A', 'M'}, {"Kurz", "Li", 'A', 'W'}});
    // The cursor starts in the swimming time; Left there finds only display-only fields.
    session.keys().press(KEY_LEFT);
    // Times are stored in hundredths of a second: 1 min 5.30 s is 65.30 s, hence 6530. The "-"
    // stands for ":", and the single 3 after the comma means 30 hundredths.
    type("1-05,3");
    type("185");
    type("12");
    type("1100");
    type("1:10");
    type("Fury");
    type("4:35");  // Enter on the running time goes on to the next participant
    // Esc ends the table but still stores what was typed: 50 seconds, 5000 in the second record.
    type("50", KEY_ESC);

    EXPECT_EQ(results_entry(), 13);

    const Participant& p = participant(0);
    EXPECT_EQ(p.swim_time, 6530);
    EXPECT_EQ(p.shooting_rings, 185);
    EXPECT_EQ(p.fencing_wins, 12);
    EXPECT_EQ(p.riding_points, 1100);
    EXPECT_EQ(p.ride_time, 7000);
    EXPECT_STREQ(p.horse, "Fury");
    EXPECT_EQ(p.run_time, 27500);
    EXPECT_STREQ(p.name, "Schnabelmeier");
    EXPECT_STREQ(p.first_name, "Maximilian");
    EXPECT_EQ(participant(1).swim_time, 5000);

    EXPECT_EQ(row(1), row_with({{0, "    Eingabe der Ergebnisse "}}));
    EXPECT_EQ(row(3), row_with({{0, "Anzahl der Teilnehmer : 2       Teilnehmernr.:"}, {47, "   2"}}));
    EXPECT_EQ(row(4),
              row_with({{0, "Name          Schwimmen Schiessen Fechten Reiten                    Laufen"}}));
    EXPECT_EQ(row(5),
              row_with({{0, "                Zeit      Ringe    Siege  Punkte/Zeit   /   Gaul    Zeit "}}));
    // The table cuts the names to 10 and 5 characters while the record keeps them whole. Numbers
    // start with a blank for the sign; times have none and show hundredths only when there are
    // some.
    EXPECT_EQ(row(6), row_with({{0, "Schnabelme"},
                                {11, "Maxim"},
                                {17, "01:05,30"},
                                {26, " 185"},
                                {35, " 12"},
                                {42, " 1100"},
                                {48, "01:10"},
                                {57, "Fury"},
                                {68, "04:35"}}));
    EXPECT_EQ(
        row(7),
        row_with(
            {{0, "Kurz"}, {11, "Li"}, {17, "50"}, {26, " 0"}, {35, " 0"}, {42, " 0"}, {48, "0"}, {68, "0"}}));
    // The help rows belong to the time field, where the cursor stood when Esc was pressed.
    EXPECT_EQ(row(22), row_with({{0, " Eingabe der Zeit :"}}));
    EXPECT_EQ(row(23), row_with({{1, " Std:Min:Sek,Hunderstel oder"}}));
    EXPECT_EQ(row(24), row_with({{1, " Std-Min-Sek,Hunderstel"}}));
}

TEST_F(ResultsEntryTest, WarningScreenComesFirstAndWaitsForItsKey) {
    enter({{"Meier", "Hans", 'C', 'M'}, {"Meier", "Hans", 'C', 'M'}});
    // The x answers the warning and Esc leaves the table. Row 1 then holds the table's title,
    // which shows that it was drawn after the warning screen.
    session.keys().press({'x', KEY_ESC});
    EXPECT_EQ(results_entry(), 13);
    EXPECT_EQ(row(1), row_with({{0, "    Eingabe der Ergebnisse "}}));
    EXPECT_FALSE(session.keys().keys_left());
}

}  // namespace
}  // namespace mv

namespace mv {
namespace {

// The stations read values by the widths and kinds of the result field rules; they are the
// results table's own.
TEST(ResultsTableTest, ResultFieldRulesAreTheTablesFields) {
    Participant p{};
    FieldDescriptor fields[MAX_FIELDS];
    // 92 is the stride between records and yields no field; the two names come first, so result i
    // is at fields[2 + i]. The assertion also keeps the loop within the parsed fields.
    ASSERT_EQ(parse_field_format(RESULTS_TABLE_FORMAT,
                                 {92, p.name, p.first_name, &p.swim_time, &p.shooting_rings, &p.fencing_wins,
                                  &p.riding_points, &p.ride_time, p.horse, &p.run_time},
                                 fields),
              2 + RESULT_FIELD_COUNT);
    for (int i = 0; i < RESULT_FIELD_COUNT; ++i) {
        const ResultFieldRule& rule = result_field_rules[i];
        SCOPED_TRACE(rule.name);
        const FieldDescriptor& d = fields[2 + i];
        EXPECT_EQ(d.width, rule.width);
        const char type = rule.kind == FieldKind::time ? 'z' : rule.kind == FieldKind::number ? 'i' : 's';
        EXPECT_EQ(d.type, type);
        // A fresh zeroed record each round: a value set through the wrong accessor would leave
        // zeros at the offset checked below.
        Participant probe{};
        if (rule.kind != FieldKind::text) {
            set_result_value(probe, rule.field, 4321);
            EXPECT_EQ(result_value(probe, rule.field), 4321);
        }
        const auto* base = reinterpret_cast<const std::uint8_t*>(&p);
        const auto offset = d.data - base;
        if (rule.kind != FieldKind::text) {
            // The rule's accessor reaches the table's own field.
            const auto* written = reinterpret_cast<const std::uint8_t*>(&probe) + offset;
            // 4321 is 16 * 256 + 225, so the low byte must be 225 and the high byte 16. Two bytes
            // suffice for 16-bit numbers and 32-bit times alike, and reading bytes needs no
            // alignment.
            EXPECT_EQ(written[0], 4321 & 0xFF);
            EXPECT_EQ(written[1], 4321 >> 8);
        } else {
            EXPECT_EQ(offset, offsetof(Participant, horse));
        }
    }
}

}  // namespace
}  // namespace mv
