#include "datafile/inbox_intake.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datafile/inbox_book.h"
#include "platform/code_page.h"
#include "support/data_file_builder.h"

namespace mv {
namespace {

using test::set_text;

constexpr int SENIORS_MALE = 11;  // as the companion counts: group S, sex M

Participant senior(const char* name, const char* first_name) {
    Participant p{};
    set_text(p.name, name);
    set_text(p.first_name, first_name);
    p.group = 'S';
    p.sex = 'M';
    return p;
}

// Müller Jörg (written with trailing blanks, as an old file may hold it), Aal Ida, and Bär Jan
// twice, all seniors; the Müller of the juniors.
Competition hall() {
    Competition c;
    for (Participant p : {senior("M\x81ller  ", "J\x94rg"), senior("Aal", "Ida"), senior("B\x84r", "Jan"),
                          senior("B\x84r", "Jan"), senior("M\x81ller", "J\x94rg")}) {
        c.participants.push_back(p);
    }
    c.participants[4].group = 'J';
    c.participant_count = static_cast<std::int16_t>(c.participants.size());
    return c;
}

InboxEntry sent(const char* name, const char* first_name, InboxField field, std::int32_t number,
                const char* text = "") {
    InboxEntry e;
    e.time = "2026-06-13T10:15:00";
    e.station = station_of_field(field);
    e.category = SENIORS_MALE;
    e.name = name;
    e.first_name = first_name;
    e.field = field;
    e.number = number;
    e.text = text;
    return e;
}

TEST(InboxIntake, ParticipantsAreFoundByNameFirstNameAndCategory) {
    const Competition c = hall();
    struct Case {
        const char* name;
        const char* first_name;
        int category;
        int found;
    };
    const Case cases[] = {
        {"Müller", "Jörg", SENIORS_MALE, 0},   // trailing blanks of the record do not count
        {"MÜLLER", "jörg", SENIORS_MALE, 0},   // nor the case, umlauts included
        {"Mül ler", "Jörg", SENIORS_MALE, 0},  // nor blanks, as the entry screens compare
        {"Müller", "Jörg", 9, 4},              // the junior of that name
        {"Aal", "Ida", SENIORS_MALE, 1},
        {"Aal", "Ina", SENIORS_MALE, -1},
        {"Aal", "Ida", 10, -1},  // another category
        {"Bär", "Jan", SENIORS_MALE, -2},
    };
    for (const Case& k : cases) {
        InboxEntry e = sent(k.name, k.first_name, InboxField::swim_time, 100);
        e.category = k.category;
        EXPECT_EQ(find_participant(c, e), k.found) << k.name << " " << k.first_name << " " << k.category;
    }
}

TEST(InboxIntake, AnEmptyOrEqualFieldTakesTheValueAnotherOrTheOneTypedInKeepsItsOwn) {
    Competition c = hall();
    Participant& aal = c.participants[1];
    aal.shooting_rings = 170;
    set_text(aal.horse, "Fuchs");
    DeskValue desk;
    struct Case {
        InboxEntry entry;
        const void* editing;
        Intake expected;
    };
    const Case cases[] = {
        {sent("Aal", "Ida", InboxField::swim_time, 6530), nullptr, Intake::applied},
        {sent("Aal", "Ida", InboxField::swim_time, 6530), nullptr, Intake::same_value},  // sent twice
        {sent("Aal", "Ida", InboxField::swim_time, 6531), nullptr, Intake::conflict},
        {sent("Aal", "Ida", InboxField::shooting_rings, 170), nullptr, Intake::same_value},
        {sent("Aal", "Ida", InboxField::shooting_rings, 171), nullptr, Intake::conflict},
        {sent("Aal", "Ida", InboxField::riding_points, -40), nullptr, Intake::applied},
        {sent("Aal", "Ida", InboxField::horse, 0, "Fuchs"), nullptr, Intake::same_value},
        {sent("Aal", "Ida", InboxField::horse, 0, "Fürst"), nullptr, Intake::conflict},
        {sent("Aal", "Ida", InboxField::run_time, 28000), &aal.run_time, Intake::conflict},  // being typed in
        {sent("Aal", "Ida", InboxField::ride_time, 5870), &aal.run_time, Intake::applied},   // another field
        {sent("Aal", "Ina", InboxField::ride_time, 5870), nullptr, Intake::not_found},
        {sent("Aal", "Ida", InboxField::ride_time, 5871), aal.first_name + 2,
         Intake::not_found},  // renamed now
        {sent("Aal", "Ida", InboxField::ride_time, 5871), &aal.group, Intake::not_found},
        {sent("Bär", "Jan", InboxField::ride_time, 5870), nullptr, Intake::found_twice},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(take_in_entry(c, k.entry, k.editing, desk), k.expected) << inbox_field_word(k.entry.field);
    }
    EXPECT_EQ(aal.swim_time, 6530);
    EXPECT_EQ(aal.shooting_rings, 170);
    EXPECT_EQ(aal.riding_points, -40);
    EXPECT_STREQ(aal.horse, "Fuchs");
    EXPECT_EQ(aal.run_time, 0) << "the field being typed in stays as the editor has it";
    EXPECT_EQ(aal.ride_time, 5870);
    EXPECT_EQ(c.participants[2].ride_time, 0);
    EXPECT_EQ(c.participants[3].ride_time, 0);

    // A horse's name in the record's code page, cut to its field, the rest of the array zero.
    Participant& muller = c.participants[0];
    std::memset(muller.horse, 'x', sizeof muller.horse);
    muller.horse[0] = '\0';
    ASSERT_EQ(take_in_entry(c, sent("Müller", "Jörg", InboxField::horse, 0, "Hürdenlä"), nullptr, desk),
              Intake::applied);
    EXPECT_EQ(std::string(muller.horse, sizeof muller.horse),
              std::string("H\x81rdenl\x84", 8) + std::string(6, '\0'));
}

TEST(InboxIntake, AConflictIsSettledByTheDesksTypingOrTheStationsValue) {
    Competition c = hall();
    Participant& aal = c.participants[1];
    Participant& muller = c.participants[0];
    aal.swim_time = 7111;
    muller.swim_time = 7222;
    std::vector<OpenEntry> open;
    for (const InboxEntry& e : {sent("Aal", "Ida", InboxField::swim_time, 6530),
                                sent("Müller", "Jörg", InboxField::swim_time, 6531),
                                sent("Aal", "Ina", InboxField::swim_time, 6532)}) {
        OpenEntry kept;
        kept.entry = e;
        kept.why = take_in_entry(c, e, nullptr, kept.desk);
        open.push_back(kept);
    }
    ASSERT_EQ(open[0].why, Intake::conflict);
    ASSERT_EQ(open[2].why, Intake::not_found);

    // Nothing typed: everything stays open.
    EXPECT_EQ(review_open_entries(c, open, nullptr, {}).settled, 0);
    EXPECT_EQ(open.size(), 3u);

    // The desk types its own value again in Aal's field: settled, Aal keeps it.
    Review review = review_open_entries(c, open, nullptr, {&aal.swim_time});
    EXPECT_EQ(review.settled, 1);
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].entry.name, "Müller");
    EXPECT_EQ(aal.swim_time, 7111);

    // The desk types the station's value in Müller's: settled too.
    muller.swim_time = 6531;
    EXPECT_EQ(review_open_entries(c, open, nullptr, {}).settled, 1);
    ASSERT_EQ(open.size(), 1u);

    // Ina turns up (a name corrected in the entry screen): her entry is taken in then.
    set_text(c.participants[3].name, "Aal");
    set_text(c.participants[3].first_name, "Ina");
    review = review_open_entries(c, open, nullptr, {});
    EXPECT_EQ(review.taken_in, 1);
    EXPECT_TRUE(open.empty());
    EXPECT_EQ(c.participants[3].swim_time, 6532);
}

// The inbox of lines at offsets 0, 100, 200, ...
InboxRead inbox_of(const std::vector<InboxEntry>& entries) {
    InboxRead read;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        read.entries.push_back(entries[i]);
        read.entries.back().offset = static_cast<std::int64_t>(100 * i);
    }
    read.end = read.size = static_cast<std::int64_t>(100 * entries.size());
    return read;
}

// The book after a save, written and read back as a load finds it.
std::vector<KeptEntry> saved(const InboxBook& book, InboxBook& loaded) {
    std::vector<KeptEntry> kept;
    EXPECT_TRUE(parse_book(book_text(book), loaded, kept)) << book_text(book);
    return kept;
}

TEST(InboxIntake, ALoadTakesInWhatTheSavedFileLacksAndNothingItTookBefore) {
    Competition c = hall();
    const std::vector<InboxEntry> entries = {sent("Aal", "Ida", InboxField::swim_time, 6530),
                                             sent("Müller", "Jörg", InboxField::shooting_rings, 180),
                                             sent("Zorn", "Udo", InboxField::horse, 0, "Fürst")};
    c.participants[0].shooting_rings = 175;  // the desk's: a conflict
    InboxBook book;
    const std::uint32_t first_line = 0x1234abcd;
    IntakeCounts counts =
        take_in_whole(c, book, {}, first_line, inbox_of({entries[0], entries[1], entries[2]}));
    EXPECT_EQ(counts.taken_in, 1);
    EXPECT_EQ(counts.kept, 2);

    // Saved; then the desk changes Aal's time on purpose, and saves again.
    c.participants[1].swim_time = 6600;
    InboxBook loaded;
    std::vector<KeptEntry> kept = saved(book, loaded);
    EXPECT_EQ(loaded.taken, 300);
    EXPECT_EQ(loaded.taken_in, 1);
    ASSERT_EQ(kept.size(), 2u);

    // The next load: Aal's entry is not raised again, the conflict waits on, and a new entry
    // behind what was taken is judged.
    const std::vector<InboxEntry> more = {entries[0], entries[1], entries[2],
                                          sent("Aal", "Ida", InboxField::shooting_rings, 160)};
    counts = take_in_whole(c, loaded, kept, first_line, inbox_of(more));
    EXPECT_EQ(c.participants[1].swim_time, 6600);
    EXPECT_EQ(c.participants[1].shooting_rings, 160);
    EXPECT_EQ(loaded.taken_in, 2);
    ASSERT_EQ(loaded.open.size(), 2u);
    EXPECT_EQ(loaded.open[0].entry.name, "Müller");
    EXPECT_EQ(loaded.open[0].desk.number, 175);
    EXPECT_EQ(loaded.open[1].why, Intake::not_found);

    // Another inbox under the name (its first line differs): taken in from its start.
    InboxBook other;
    kept = saved(loaded, other);
    Competition fresh = hall();
    take_in_whole(fresh, other, kept, first_line + 1, inbox_of(more));
    EXPECT_EQ(fresh.participants[1].swim_time, 6530);
    EXPECT_EQ(other.taken, 400);
}

TEST(InboxIntake, ABookThatIsNoBookIsRefused) {
    InboxBook book;
    std::vector<KeptEntry> kept;
    for (const char* text : {"", "Malvetrin Eingang 1\n", "Malvetrin Eingang 1\nstand\t0\t10\t1",
                             "Malvetrin Eingang 1\nstand\tzz\t10\t1\n",
                             "Malvetrin Eingang 1\nstand\t0\t10\t1\noffen\t5\tvielleicht\t0\t\n",
                             "Malvetrin Eingang 2\nstand\t0\t10\t1\n"}) {
        EXPECT_FALSE(parse_book(text, book, kept)) << text;
    }
    EXPECT_TRUE(parse_book(
        "Malvetrin Eingang 1\nstand\t00ff00ff\t10\t1\noffen\t5\tdoppelt\t-3\tF\xC3\xBCrst\n", book, kept));
    EXPECT_EQ(book.first_line, 0x00ff00ffu);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].why, Intake::found_twice);
    EXPECT_EQ(kept[0].desk.number, -3);
    EXPECT_EQ(kept[0].desk.text, "F\x81rst");
}

}  // namespace
}  // namespace mv
