// Values as the stations send them, read by the rules of the screen program's fields.
#include "web/station_values.h"

#include <gtest/gtest.h>

#include <string>

namespace mv {
namespace {

// Two tables drive the tests, one of inputs that are read and one of inputs that are refused. An
// accepted text becomes a StationValue, which is printed directly and also put into an InboxEntry
// and printed from there; both ways must give the same text. A refused one must return -1 with a
// reason that fits the mistake.
TEST(StationValuesTest, ReadsEveryKindOfFieldAndShowsItAsTheListsPrintIt) {
    struct Case {
        ResultField field;
        const char* wert;
        const char* shown;
        const char* inbox;
    };
    // Times reach the inbox as hundredths of a second: 4:35,2 is 275 seconds and 20 hundredths, so
    // 27520. A dash does for the colon and a dot for the comma, and a bare 75 counts as seconds,
    // shown as 01:15.
    const Case cases[] = {
        {ResultField::swim_time, "4:35,2", "04:35,20", "27520"},
        {ResultField::swim_time, "4-35.2", "04:35,20", "27520"},
        {ResultField::swim_time, "75", "01:15", "7500"},
        {ResultField::run_time, "1:02:03,4", "01:02:03,40", "372340"},
        {ResultField::shooting_rings, "172", "172", "172"},
        {ResultField::shooting_rings, "+0172", "172", "172"},
        {ResultField::riding_points, "-120", "-120", "-120"},
        {ResultField::riding_points, "1100", "1100", "1100"},
        {ResultField::horse, " Blitz ", "Blitz", "Blitz"},
        {ResultField::horse, "Müllers", "Müllers", "Müllers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wert);
        StationValue value;
        std::string reason;
        // ASSERT leaves the whole test at the first refusal, because the checks below need a value
        // that was read.
        ASSERT_EQ(read_station_value(c.field, c.wert, value, reason), 0) << reason;
        EXPECT_EQ(shown_value(c.field, value), c.shown);
        InboxEntry entry;
        put_inbox_value(c.field, value, entry);
        EXPECT_EQ(inbox_field_word(entry.field), std::string(rule_of(c.field).name));
        // A text field is compared by the entry's text, all others by its number, turned into
        // digits so that one column serves both.
        EXPECT_EQ(rule_of(c.field).kind == FieldKind::text ? entry.text : std::to_string(entry.number),
                  c.inbox);
        EXPECT_EQ(shown_inbox_value(entry), c.shown);
    }
}

TEST(StationValuesTest, RefusesWhatTheFieldWouldNotTake) {
    struct Case {
        ResultField field;
        const char* wert;
        const char* reason;
    };
    // Limits belong to the field: 1:02:03,4 has nine characters, too many for the swimming time,
    // yet the running time takes it in the test above.
    const Case cases[] = {
        {ResultField::swim_time, "1:02:03,4", "das Feld fasst 8 Zeichen"},
        {ResultField::swim_time, "4,355", "zwei Stellen nach dem Komma"},
        {ResultField::swim_time, "4:,3", "Vor dem Komma fehlen die Sekunden"},
        {ResultField::swim_time, ":35", "hinter einer Zahl"},
        {ResultField::swim_time, "4,3:5", "Nach dem Komma"},
        {ResultField::swim_time, "4.3,5", "Nur ein Komma"},
        {ResultField::swim_time, "4 35", "„ “ gehört nicht in eine Zeit"},
        {ResultField::swim_time, "4:3ö", "„ö“ gehört nicht"},
        {ResultField::run_time, "\xff", "kein UTF-8"},
        {ResultField::riding_points, "12345", "höchstens 4 Ziffern"},
        {ResultField::riding_points, "-", "fehlt die Zahl"},
        {ResultField::riding_points, "1-2", "gehört nicht in diese Zahl"},
        {ResultField::fencing_wins, "0", "0 ist kein Ergebnis"},
        {ResultField::horse, "Sturmwind", "höchstens 8 Zeichen"},
        {ResultField::horse, "Pfer€", "gibt es im Zeichensatz des Programms nicht"},
        {ResultField::horse, "   ", "Es fehlt der Wert"},
        {ResultField::run_time, "99999999", "die längste Zeit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wert);
        StationValue value;
        // Declared anew for each case, so a message left from the one before cannot satisfy the
        // search below.
        std::string reason;
        EXPECT_EQ(read_station_value(c.field, c.wert, value, reason), -1);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
}

}  // namespace
}  // namespace mv
