#include "fields/field_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "competition/packed_int.h"
#include "competition/participant.h"
#include "screen/headless.h"

namespace mv {
namespace {

// ---------------------------------------------------------------- parse_field_format

struct Layout {
    char type;
    int column;
    int width;
    int stride;
};

TEST(ParseFieldFormat, LaysOutFieldsByConversionAndLiterals) {
    std::uint8_t a[8]{}, b[8]{}, c[8]{}, d[8]{}, e[8]{}, f[8]{}, g[8]{}, h[8]{}, i[8]{}, j[8]{};
    struct Case {
        const char* format;
        std::vector<FieldArgument> arguments;
        std::vector<Layout> expected;
    };
    const Case cases[] = {
        {"%j%13s %13s %2t", {92, a, b, c}, {{'s', 0, 13, 92}, {'s', 14, 13, 92}, {'t', 28, 2, 92}}},
        // Without "%j" the stride is the size of the value; without digits the width is 5.
        {"%d%ld%f%lf%z%c%S%g%s%t",
         {a, b, c, d, e, f, g, h, i, j},
         {{'i', 0, 5, 2},
          {'l', 5, 5, 4},
          {'f', 10, 5, 4},
          {'d', 15, 5, 8},
          {'z', 20, 5, 4},
          {'c', 25, 1, 1},
          {'S', 26, 5, 6},
          {'g', 31, 5, 6},
          {'s', 36, 5, 6},
          {'t', 41, 5, 6}}},
        // "%j" takes effect from its field on; characters between it and the letter take no column.
        {"%4d  %j xy%8z|%3c", {a, 40, b, c}, {{'i', 0, 4, 2}, {'z', 6, 8, 40}, {'c', 15, 1, 40}}},
        // Only the first run of digits is the width; unknown characters are skipped.
        {"%-7.2f%12x3lf", {a, b}, {{'f', 0, 7, 4}, {'d', 7, 12, 8}}},
        {"", {}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.format);
        FieldDescriptor descriptors[MAX_FIELDS];
        const int fields = parse_field_format(test.format, test.arguments.data(),
                                              static_cast<int>(test.arguments.size()), descriptors);
        ASSERT_EQ(fields, static_cast<int>(test.expected.size()));
        std::size_t argument = 0;
        for (std::size_t k = 0; k < test.expected.size(); ++k) {
            SCOPED_TRACE(k);
            const FieldDescriptor& got = descriptors[k];
            EXPECT_EQ(got.type, test.expected[k].type);
            EXPECT_EQ(got.column, test.expected[k].column);
            EXPECT_EQ(got.width, test.expected[k].width);
            EXPECT_EQ(got.stride, test.expected[k].stride);
            while (test.arguments[argument].address == nullptr) ++argument;  // skip strides
            EXPECT_EQ(got.data, test.arguments[argument++].address);
        }
    }
}

TEST(ParseFieldFormat, RefusesInvalidFormats) {
    std::uint8_t v[8]{};
    FieldDescriptor d[MAX_FIELDS];
    EXPECT_EQ(parse_field_format("%lx", {v}, d), -1);
    EXPECT_EQ(parse_field_format("%5d %l5d", {v, v}, d), -1);  // "l" must be followed at once
    EXPECT_EQ(parse_field_format("%5", {v}, d), -1);           // unfinished conversion
    EXPECT_EQ(parse_field_format("%d %d", {v}, d), -1);        // an argument missing
    EXPECT_EQ(parse_field_format("%j%d", {v}, d), -1);         // the stride took the only argument
    EXPECT_EQ(parse_field_format("%j%d", {256, v}, d), -1);    // a stride beyond one byte

    std::string fifteen;
    for (int i = 0; i < MAX_FIELDS; ++i) fifteen += "%d";
    FieldArguments fifteen_values = {v, v, v, v, v, v, v, v, v, v, v, v, v, v, v};
    EXPECT_EQ(parse_field_format(fifteen.c_str(), fifteen_values, d), MAX_FIELDS);
    FieldArguments sixteen_values = {v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v};
    EXPECT_EQ(parse_field_format((fifteen + "%d").c_str(), sixteen_values, d), -1);
}

// ---------------------------------------------------------------- render_field

// A value stored at an odd address, as record fields lie.
template <typename T>
struct Unaligned {
    explicit Unaligned(T value) { std::memcpy(bytes + 1, &value, sizeof value); }
    T get() const {
        T value;
        std::memcpy(&value, bytes + 1, sizeof value);
        return value;
    }
    void* data() { return bytes + 1; }
    alignas(8) std::uint8_t bytes[sizeof(T) + 1]{};
};

TEST(RenderField, ShowsEveryType) {
    struct Case {
        char type;
        std::vector<std::uint8_t> value;
        const char* text;
        EntryKind kind;
    };
    auto of = [](auto v) {
        std::vector<std::uint8_t> bytes(sizeof v);
        std::memcpy(bytes.data(), &v, sizeof v);
        return bytes;
    };
    const Case cases[] = {
        {'i', of(std::int16_t{0}), " 0", ENTRY_INTEGER},
        {'i', of(std::int16_t{-75}), "-75", ENTRY_INTEGER},
        {'i', of(std::int16_t{-32768}), "-32768", ENTRY_INTEGER},
        {'l', of(std::int32_t{123456789}), " 123456789", ENTRY_INTEGER},
        {'f', of(0.0f), " 0", ENTRY_REAL},
        {'f', of(1.5f), " 1.5", ENTRY_REAL_POINT},
        {'f', of(-2.0f), "-2", ENTRY_REAL},
        {'d', of(1234.567891), " 1234.56789", ENTRY_REAL_POINT},
        {'d', of(1.234567891e25), " 1.234e+025", ENTRY_REAL_POINT},
        {'d', of(1e25), " 1e+025", ENTRY_REAL},
        {'d', of(-2.5e-7), "-2.5e-007", ENTRY_REAL_POINT},
        {'d', of(1e300), " 1e+300", ENTRY_REAL},
        {'z', of(std::int32_t{27520}), "04:35,20", ENTRY_TEXT},
        {'z', of(std::int32_t{0}), "0", ENTRY_TEXT},
        {'c', {'x'}, "x", ENTRY_TEXT},
        {'t', {'W'}, "W", ENTRY_TEXT},
        {'g', {0}, "", ENTRY_TEXT},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(1, test.type) + " " + test.text);
        std::vector<std::uint8_t> stored(test.value.size() + 1);
        std::memcpy(stored.data() + 1, test.value.data(), test.value.size());
        char text[80];
        std::memset(text, '#', sizeof text);
        EXPECT_EQ(render_field(test.type, stored.data() + 1, text), test.kind);
        EXPECT_STREQ(text, test.text);
    }
}

// ---------------------------------------------------------------- show_field

TEST(ShowField, WritesTextsCellByCellAndOtherValuesAtTheirLength) {
    HeadlessSession session;
    Participant records[2]{};
    std::strcpy(records[1].name, "Ab");
    records[1].name[3] = 'Z';  // behind the zero byte: never shown
    records[1].birth_year = 82;
    for (int col = 0; col < 30; ++col) put_cell(col, 5, '#', attr_inverse);

    FieldDescriptor d[2];
    ASSERT_EQ(parse_field_format("%j%5s %4d", {92, records[0].name, &records[0].birth_year}, d), 2);
    show_field(d[0], 1, 5, 3);
    show_field(d[1], 1, 5, 3);

    EXPECT_EQ(session.screen().text_at(5, 0, 14), "###Ab   # 82##");
    EXPECT_EQ(session.screen().attr_at(5, 3), attr_normal);
    EXPECT_EQ(session.screen().attr_at(5, 7), attr_normal);
    EXPECT_EQ(session.screen().attr_at(5, 8), attr_inverse);  // the literal blank is not drawn
}

// ---------------------------------------------------------------- edit_field

class EditFieldTest : public ::testing::Test {
protected:
    void SetUp() override { navigation_mode = 0; }
    void TearDown() override { navigation_mode = 0; }

    // The field at row 3, column 10.
    KeyCode edit(char type, int width, void* data) {
        set_cursor(3, 10);
        return edit_field(type, width, data);
    }
    std::string field_text(int length) { return session.screen().text_at(3, 10, length); }

    HeadlessSession session;
};

struct IntegerCase {
    std::int16_t initial;
    int width;
    std::vector<KeyCode> keys;  // the last one ends the field
    std::int16_t stored;
    int bells;
};

TEST_F(EditFieldTest, IntegerFieldTypesDigitsBehindTheSignPosition) {
    const IntegerCase cases[] = {
        {0, 4, {'7', '5', KEY_ENTER}, 75, 0},
        {0, 4, {'7', '5', '3', '1', KEY_ENTER}, 753, 1},  // the sign position counts
        {75, 4, {'-', KEY_ENTER}, -75, 0},
        {-75, 4, {'+', KEY_ENTER}, 75, 0},
        {75, 4, {KEY_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE, '4', KEY_ENTER}, 4, 0},
        {-75, 4, {KEY_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE, '4', KEY_ENTER}, -4, 0},  // the sign stays
        {0, 4, {KEY_LEFT, KEY_TAB, 'x', '9', KEY_ESC}, 9, 0},  // outside a table no key but digits counts
        {12, 5, {'0', '0', KEY_ENTER}, 1200, 0},
        {0, 4, {'0', '8', KEY_ENTER}, 8, 0},                          // a lone zero is replaced, not followed
        {0, 7, {'9', '9', '9', '9', '9', '9', KEY_ENTER}, 32767, 0},  // beyond 16 bits: saturated
        {0, 7, {'-', '9', '9', '9', '9', '9', '9', KEY_ENTER}, -32768, 0},
    };
    for (const IntegerCase& test : cases) {
        SCOPED_TRACE(::testing::Message()
                     << test.initial << " width " << test.width << " keys " << test.keys.size());
        Unaligned<std::int16_t> value(test.initial);
        const int bells_before = session.screen().bells();
        for (KeyCode key : test.keys) session.keys().press(key);
        EXPECT_EQ(edit('i', test.width, value.data()), test.keys.back());
        EXPECT_EQ(value.get(), test.stored);
        EXPECT_EQ(session.screen().bells() - bells_before, test.bells);
        EXPECT_FALSE(session.keys().keys_left());
    }
}

TEST_F(EditFieldTest, NumberFieldShowsTypingInInverseWithAMarker) {
    Unaligned<std::int16_t> value(0);
    session.keys().press({'7', '5'});
    EXPECT_THROW(edit('i', 4, value.data()), HeadlessInputExhausted);
    EXPECT_EQ(field_text(5), " 75  ");
    for (int col = 10; col < 14; ++col) EXPECT_EQ(session.screen().attr_at(3, col), attr_inverse) << col;
    EXPECT_EQ(session.screen().attr_at(3, 14), attr_normal);
    EXPECT_EQ(value.get(), 0);  // numbers are stored when the entry ends

    // After the entry the field is wiped over its width and the stored value shown plainly.
    session.keys().press({'7', '5', KEY_BACKSPACE, KEY_ENTER});
    put_cell(14, 3, '#', attr_inverse);
    EXPECT_EQ(edit('i', 4, value.data()), KEY_ENTER);
    EXPECT_EQ(field_text(6), " 7    ");
    for (int col = 10; col < 15; ++col) EXPECT_EQ(session.screen().attr_at(3, col), attr_normal) << col;
}

TEST_F(EditFieldTest, BackspaceWipesTheOldMarkerAndAWholeExponent) {
    struct Case {
        char type;
        std::vector<KeyCode> keys;  // typed before the field waits again
        const char* shown;          // from column 10
        int inverse_cells;          // the text and its marker
    };
    const Case cases[] = {
        {'i', {'7', '5', KEY_BACKSPACE}, " 7    ", 3},
        {'d', {'e', '7', KEY_BACKSPACE}, " 1      ", 3},  // " 1e+007" back to " 1"
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.type);
        Unaligned<double> value(0);
        for (KeyCode key : test.keys) session.keys().press(key);
        EXPECT_THROW(edit(test.type, 10, value.data()), HeadlessInputExhausted);
        const std::string shown = test.shown;
        EXPECT_EQ(field_text(static_cast<int>(shown.size())), shown);
        for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
            EXPECT_EQ(session.screen().attr_at(3, 10 + i),
                      i < test.inverse_cells ? attr_inverse : attr_normal)
                << i;
        }
    }
}

TEST_F(EditFieldTest, LongAndRealFieldsStoreTheTypedNumber) {
    Unaligned<std::int32_t> big(0);
    session.keys().press_text("123456");
    session.keys().press(KEY_ENTER);
    edit('l', 8, big.data());
    EXPECT_EQ(big.get(), 123456);

    struct RealCase {
        double initial;
        int width;
        const char* typed;  // then Enter
        double stored;
        const char* shown;
    };
    const RealCase cases[] = {
        {0, 10, "e", 1, " 1"},
        {0, 10, "e25", 1e25, " 1e+025"},
        {0, 10, "3,25", 3.25, " 3.25"},
        {0, 10, "3.2e-2", 3.2e-2, " 0.032"},
        {0, 10, "3e2\b.5", 3.5, " 3.5"},  // backspace removes the whole exponent
        {0, 10, "4.\b5", 45, " 45"},      // and the point
        {2.5, 10, "-", -2.5, "-2.5"},
        {1e15, 10, "\b2", 12, " 12"},  // " 1e+015": a shown exponent is typed in at once
        {0, 5, "e", 0, " 0"},          // no room for an exponent
    };
    for (const RealCase& test : cases) {
        SCOPED_TRACE(test.typed);
        Unaligned<double> value(test.initial);
        session.keys().press_text(test.typed);
        session.keys().press(KEY_ENTER);
        edit('d', test.width, value.data());
        EXPECT_DOUBLE_EQ(value.get(), test.stored);
        EXPECT_EQ(field_text(static_cast<int>(std::strlen(test.shown))), test.shown);
    }

    // While typing, the exponent shows in full and takes no marker.
    Unaligned<double> value(0);
    session.keys().press({'e', '7'});
    EXPECT_THROW(edit('d', 10, value.data()), HeadlessInputExhausted);
    EXPECT_EQ(field_text(8), " 1e+007 ");
    EXPECT_EQ(session.screen().attr_at(3, 16), attr_inverse);
    EXPECT_EQ(session.screen().attr_at(3, 17), attr_normal);
}

TEST_F(EditFieldTest, FloatFieldStoresHugeValuesAs9Point9e37) {
    Unaligned<float> value(0.0f);
    session.keys().press_text("4e39");
    session.keys().press(KEY_ENTER);
    edit('f', 10, value.data());
    EXPECT_FLOAT_EQ(value.get(), 9.9e37f);

    session.keys().press_text("\b\b\b\b\b\b3e38");  // " 9.900e+037" back to the sign and on
    session.keys().press(KEY_ENTER);
    edit('f', 10, value.data());
    EXPECT_FLOAT_EQ(value.get(), 3e38f);
}

TEST_F(EditFieldTest, TextFieldTypesStraightIntoTheRecord) {
    Participant p{};
    std::strcpy(p.name, "Ab");
    session.keys().press_text("cd");
    EXPECT_THROW(edit('s', 4, p.name), HeadlessInputExhausted);
    EXPECT_STREQ(p.name, "Abcd");  // changed with every keystroke, before the field ends

    const int bells = session.screen().bells();
    session.keys().press({'e', KEY_RIGHT, KEY_ESC});
    EXPECT_EQ(edit('s', 4, p.name), KEY_ESC);
    EXPECT_EQ(session.screen().bells() - bells, 1);
    EXPECT_STREQ(p.name, "Abcd");

    session.keys().press(
        {KEY_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE, 0x84, KEY_ENTER});
    edit('s', 4, p.name);
    EXPECT_STREQ(p.name, "\x84");  // emptied completely, then an ä
    EXPECT_EQ(field_text(5), "\x84    ");

    char c = 'q';
    session.keys().press({'z', KEY_BACKSPACE, 'y', KEY_ENTER});
    edit('c', 7, &c);  // one character whatever the width
    EXPECT_EQ(c, 'y');
}

TEST_F(EditFieldTest, TextFieldTouchesNothingBeyondWhatIsTyped) {
    // A stored text may be longer than its field (a club of 12 characters from a data file in
    // a field of 5): passing through the field keeps it whole. A field of width 0 has an array
    // of one byte and takes no character.
    struct Case {
        const char* stored;
        int width;
        std::vector<KeyCode> keys;
        const char* result;
        int bells;
    };
    const Case cases[] = {
        {"Sportverein1", 5, {KEY_ENTER}, "Sportverein1", 0},
        {"Sportverein1", 5, {'x', KEY_ESC}, "Sportverein1", 1},
        {"Sportverein1", 5, {KEY_BACKSPACE, KEY_ENTER}, "Sportverein", 0},
        {"", 0, {'x', KEY_ENTER}, "", 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << test.stored << "\" width " << test.width);
        char text[16];
        std::memset(text, '#', sizeof text);
        std::strcpy(text, test.stored);
        const int bells_before = session.screen().bells();
        for (KeyCode key : test.keys) session.keys().press(key);
        EXPECT_EQ(edit('s', test.width, text), test.keys.back());
        EXPECT_STREQ(text, test.result);
        EXPECT_EQ(text[std::strlen(test.stored) + 1], '#');
        EXPECT_EQ(session.screen().bells() - bells_before, test.bells);
    }
}

TEST_F(EditFieldTest, InsideATableTabAndExtendedKeysEndTheField) {
    navigation_mode = 1;
    const KeyCode endings[] = {KEY_TAB, KEY_DOWN, KEY_PGUP, KEY_LEFT, KEY_F1, KEY_HOME};
    for (KeyCode ending : endings) {
        SCOPED_TRACE(ending);
        Participant p{};
        session.keys().press({'4', ending});
        EXPECT_EQ(edit('i', 5, &p.birth_year), ending);
        EXPECT_EQ(static_cast<int>(p.birth_year), 4);

        session.keys().press({'x', ending});
        EXPECT_EQ(edit('s', 5, p.club), ending);
        EXPECT_STREQ(p.club, "x");

        Unaligned<double> real(0);
        session.keys().press({'e', '3', ending});
        EXPECT_EQ(edit('d', 10, real.data()), ending);
        EXPECT_DOUBLE_EQ(real.get(), 1e3);
    }
}

TEST_F(EditFieldTest, TextAndNumberFieldsDropKeysTypedAheadLetterAndTimeFieldsTakeThem) {
    struct Case {
        char type;
        KeyCode ahead;  // typed before the field reads, then Enter pressed
        KeyCode returned;
        const char* shown;
        std::uint8_t first_byte;
    };
    const Case cases[] = {
        {'i', '7', KEY_ENTER, " 0 ", 0},
        {'s', 'x', KEY_ENTER, "   ", 0},
        {'z', '7', KEY_ENTER, "07 ", 700 % 256},
        {'t', 'm', 'm', "  ", 'M'},  // a letter field shows the new letter when entered again
        {'g', 'a', 'a', "  ", 'A'},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.type);
        std::uint8_t value[8]{};
        session.keys().type_ahead(test.ahead);
        session.keys().press(KEY_ENTER);
        EXPECT_EQ(edit(test.type, 2, value), test.returned);
        EXPECT_EQ(value[0], test.first_byte);
        const std::string shown = test.shown;
        EXPECT_EQ(field_text(static_cast<int>(shown.size())), shown);
        while (session.keys().keys_left()) read_key();
    }
}

TEST_F(EditFieldTest, DisplayOnlyFieldPassesOnToTheRight) {
    char text[6] = "abc";
    EXPECT_EQ(edit('S', 5, text), KEY_RIGHT);
    EXPECT_EQ(field_text(5), "     ");
    EXPECT_STREQ(text, "abc");
}

struct LetterCase {
    char type;
    char stored;
    KeyCode key;
    char shown;  // while the field waits, in attr_inverse
    char result;
};

TEST_F(EditFieldTest, LetterFieldsTakeOnlyTheirLetters) {
    const LetterCase cases[] = {
        {'t', 'w', KEY_ENTER, 'W', 'W'}, {'t', 'x', KEY_ENTER, ' ', ' '}, {'t', ' ', 'm', ' ', 'M'},
        {'t', 'M', 'W', 'M', 'W'},       {'t', 'W', 'q', 'W', 'W'},       {'t', 0, KEY_DOWN, ' ', ' '},
        {'g', 'x', KEY_ENTER, ' ', ' '}, {'g', ' ', 'c', ' ', 'C'},       {'g', 'C', 'M', 'C', 'm'},
        {'g', 'M', KEY_ENTER, ' ', ' '},  // Mini is the lower-case m only
        {'g', 'm', 's', 'm', 'S'},       {'g', 'S', 'j', 'S', 'J'},       {'g', 'J', 'a', 'J', 'A'},
        {'g', 'A', 'B', 'A', 'B'},       {'g', 'B', 'w', 'B', 'B'},
    };
    for (const LetterCase& test : cases) {
        SCOPED_TRACE(::testing::Message() << test.type << " '" << test.stored << "' key " << test.key);
        char letter = test.stored;
        session.keys().press(test.key);
        EXPECT_EQ(edit(test.type, 2, &letter), test.key);
        EXPECT_EQ(letter, test.result);
        EXPECT_EQ(field_text(2), std::string(1, test.shown) + " ");
        EXPECT_EQ(session.screen().attr_at(3, 10), attr_normal);

        // Entered again, as the table editor does, the field shows the new letter.
        EXPECT_THROW(edit(test.type, 2, &letter), HeadlessInputExhausted);
        EXPECT_EQ(field_text(2), std::string(1, test.result) + " ");
        EXPECT_EQ(session.screen().attr_at(3, 11), attr_inverse);
    }
}

// ---------------------------------------------------------------- the time field

struct TimeCase {
    Hundredths initial;
    int width;
    const char* typed;  // then Enter
    Hundredths stored;
    const char* shown;
};

TEST_F(EditFieldTest, TimeFieldFollowsTheTypingRules) {
    const TimeCase cases[] = {
        {0, 8, "4:35", 27500, "04:35"},            // typed behind the 0 shown for no time
        {0, 8, "4-35", 27500, "04:35"},            // "-" is ":"
        {0, 8, "1::2", 6200, "01:02"},             // no ":" right after ":"
        {0, 8, "1:,3", 6300, "01:03"},             // no "," right after ":"
        {0, 8, ":", 0, "0"},                       // "0:" is 0 minutes
        {0, 11, "1:2:3:4", 375400, "01:02:34"},    // a third ":" is refused
        {0, 8, "\b,5", 50, "00,50"},               // "," on an empty text gives "0,"
        {0, 8, "1.30", 130, "01,30"},              // "." is the comma: 1,30 seconds
        {0, 8, "1,234", 123, "01,23"},             // at most two digits after the comma
        {0, 8, "1,2,3", 123, "01,23"},             // one comma only
        {0, 8, "1,2:3", 123, "01,23"},             // no ":" after the comma
        {0, 4, "12345", 12300, "02:03"},           // "0123": digits stop at the width
        {0, 4, "\b1234:5,", 7404000, "20:34:00"},  // a ":" beyond the width, then no digit
        {27520, 8, "\b\b\b\b", 24300, "04:03"},    // "04:35,20" down to "04:3"
        {27520, 8, "\b\b\b\b\b\b\b\b\b", 0, "0"},
        {-5, 8, "1", 100, "01"},   // -5 shows as "00"
        {0, 8, "x5q", 500, "05"},  // other keys leave the text alone
    };
    for (const TimeCase& test : cases) {
        SCOPED_TRACE(::testing::Message() << test.initial << " " << test.typed);
        Unaligned<Hundredths> value(test.initial);
        session.keys().press_text(test.typed);
        session.keys().press(KEY_ENTER);
        EXPECT_EQ(edit('z', test.width, value.data()), KEY_ENTER);
        EXPECT_EQ(value.get(), test.stored);
        const std::string shown = test.shown;
        EXPECT_EQ(field_text(static_cast<int>(shown.size()) + 1), shown + " ");
        EXPECT_EQ(session.screen().attr_at(3, 10), attr_normal);
    }
}

TEST_F(EditFieldTest, TimeFieldShowsTheTextAsTyped) {
    Unaligned<Hundredths> value(0);
    session.keys().press({KEY_BACKSPACE, ','});
    EXPECT_THROW(edit('z', 8, value.data()), HeadlessInputExhausted);
    EXPECT_EQ(field_text(3), "0, ");
    EXPECT_EQ(session.screen().attr_at(3, 11), attr_inverse);
    EXPECT_EQ(session.screen().attr_at(3, 12), attr_normal);
}

TEST_F(EditFieldTest, TimeFieldEndsOnNavigationKeysOnlyInsideATable) {
    Unaligned<Hundredths> value(0);
    session.keys().press({'5', KEY_DOWN, KEY_TAB, '0', KEY_ESC});
    EXPECT_EQ(edit('z', 8, value.data()), KEY_ESC);  // Esc stores what was typed
    EXPECT_EQ(value.get(), 5000);

    navigation_mode = 1;
    const KeyCode endings[] = {KEY_DOWN, KEY_TAB, KEY_PGDN, KEY_F2};
    for (KeyCode ending : endings) {
        SCOPED_TRACE(ending);
        session.keys().press({'\b', '\b', '7', ending});
        EXPECT_EQ(edit('z', 8, value.data()), ending);
        EXPECT_EQ(value.get(), 700);
    }
}

}  // namespace
}  // namespace mv
