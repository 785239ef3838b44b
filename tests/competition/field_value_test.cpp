// The typing rules of the entry fields, apart from the screen: each character of a text in
// turn, as the station reads a value and the field editor takes keys.
#include "competition/field_value.h"

#include <gtest/gtest.h>

#include <string>

namespace mv {
namespace {

struct TimeCase {
    const char* typed;
    int width;
    TimeKey first_refusal;  // taken when every character was taken
    const char* text;       // the text after all characters
};

TEST(FieldValueTest, TimeCharactersFollowTheFieldsRules) {
    // A refused character is dropped and typing goes on, so the final text holds what was
    // accepted: in 1:2:3:4 the third colon is refused and the 4 still joins, giving 1:2:34.
    const TimeCase cases[] = {
        {"4:35,2", 8, TimeKey::taken, "4:35,2"},
        {"4-35.2", 8, TimeKey::taken, "4:35,2"},  // "-" is ":", "." is ","
        {",5", 8, TimeKey::taken, "0,5"},
        {"1:02:03,4", 10, TimeKey::taken, "1:02:03,4"},
        {"1:02:03,4", 8, TimeKey::field_full, "1:02:03,"},
        {"123456789", 8, TimeKey::field_full, "12345678"},
        {"1,234", 8, TimeKey::third_decimal, "1,23"},
        {"1,2:3", 8, TimeKey::colon_after_comma, "1,23"},
        {"1:2:3:4", 8, TimeKey::third_colon, "1:2:34"},
        {":30", 8, TimeKey::colon_misplaced, "30"},
        {"1::2", 8, TimeKey::colon_misplaced, "1:2"},
        {"1,2,3", 8, TimeKey::second_comma, "1,23"},
        {"1:,5", 8, TimeKey::comma_after_colon, "1:5"},
        {"4 35", 8, TimeKey::not_time, "435"},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.typed);
        TimeText t;
        TimeKey first = TimeKey::taken;
        for (const char* p = c.typed; *p != '\0'; ++p) {
            const TimeKey result = type_time_character(t, static_cast<unsigned char>(*p), c.width);
            // Once a refusal is stored it stays, so the results of later characters do not hide
            // it.
            if (first == TimeKey::taken) first = result;
        }
        EXPECT_EQ(first, c.first_refusal);
        EXPECT_STREQ(t.text, c.text);
        // Even an unfinished text, such as "1:02:03," with its bare comma, has to parse.
        EXPECT_GE(parse_time(t.text), 0);
    }
}

TEST(FieldValueTest, TimeTextCountsItsSeparatorsThroughRemovals) {
    TimeText t;
    // In hundredths of a second: 4 * 6000 + 35 * 100 + 20 = 27520.
    t.set(27520);  // 04:35,20
    EXPECT_EQ(t.colons, 1);
    EXPECT_EQ(t.commas, 1);
    // The third removal takes the comma, and its count has to fall with it; the colon stays
    // counted, so the next one is the second.
    for (int i = 0; i < 3; ++i) t.remove_last();
    EXPECT_STREQ(t.text, "04:35");
    EXPECT_EQ(t.commas, 0);
    EXPECT_EQ(type_time_character(t, ':', 8), TimeKey::taken);
    EXPECT_EQ(t.colons, 2);
}

TEST(FieldValueTest, NumberFieldsTakeDigitsBehindTheSignAndStoreTheNearestValue) {
    // Index 0 is the place of the sign. The lone 0 is replaced by 7 without the length growing,
    // then 5 and 1 fill the text up to the limit of 4, so 9 is refused.
    char text[8] = " 0";
    int length = 2;
    EXPECT_EQ(type_field_character(text, length, 4, true, '7'), Typed::replaced);
    EXPECT_EQ(type_field_character(text, length, 4, true, '5'), Typed::appended);
    EXPECT_EQ(type_field_character(text, length, 4, true, '1'), Typed::appended);
    EXPECT_EQ(type_field_character(text, length, 4, true, '9'), Typed::full);
    EXPECT_STREQ(text, " 751");
    // A text field has no lone zero to replace.
    char word[4] = "0";
    int word_length = 1;
    EXPECT_EQ(type_field_character(word, word_length, 3, false, '1'), Typed::appended);
    EXPECT_STREQ(word, "01");

    // Values outside the type end at its nearest limit, an exponent is understood (-1e9 gives
    // -32768), decimals are cut off and an empty text gives 0.
    EXPECT_EQ(integer16_of_text("-75"), -75);
    EXPECT_EQ(integer16_of_text(" 99999"), 32767);
    EXPECT_EQ(integer16_of_text("-1e9"), -32768);
    EXPECT_EQ(integer32_of_text(" 12.9"), 12);
    EXPECT_EQ(integer16_of_text(""), 0);
}

}  // namespace
}  // namespace mv
