// Time values: the text form and the reading of a time.
#include "competition/time_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace mv {
namespace {

// The buffer starts full of 'x' rather than zeros, so the length check passes only if format_time
// writes its own terminator. The limit of 11 is the length of the longest text, "99:59:59,99".
std::string formatted(Hundredths t) {
    char out[16];
    std::memset(out, 'x', sizeof out);
    format_time(t, out);
    EXPECT_LE(std::strlen(out), 11u);
    return out;
}

struct FormatCase {
    Hundredths value;
    const char* text;
};

// Leading units that are zero are dropped, and so are zero hundredths. 27520 is 4 * 6000 + 35 *
// 100 + 20, hence "04:35,20", while 6000 has no hundredths and gives "01:00". Zero is the single
// digit "0", but a negative value gives "00".
TEST(TimeValueTest, FormatsEveryRowOfTheTable) {
    const FormatCase cases[] = {
        {0, "0"},
        {5, "00,05"},
        {50, "00,50"},
        {100, "01"},
        {150, "01,50"},
        {5999, "59,99"},
        {6000, "01:00"},
        {9000, "01:30"},
        {24000, "04:00"},
        {27520, "04:35,20"},
        {360000, "01:00:00"},
        {3600000, "10:00:00"},
        {35999999, "99:59:59,99"},
        {40000000, "99:59:59,99"},
        {-1, "00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(formatted(c.value), c.text);
    }
}

// These values sit on either side of each change of shape. 36000000 is exactly 100 hours, which
// two hour digits cannot show, so it is held at the maximum of 35999999.
TEST(TimeValueTest, FormatEdgeCases) {
    const FormatCase cases[] = {
        {5900, "59"},                // 59 seconds: no minutes
        {INT32_MAX, "99:59:59,99"},  // anything larger than the maximum
        {36000000, "99:59:59,99"},
        {INT32_MIN, "00"},  // any negative value
        {-360000, "00"},
        {359999, "59:59,99"},  // just below one hour: no hours
        {360001, "01:00:00,01"},
        {6001, "01:00,01"},
        {1, "00,01"},
        {99, "00,99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(formatted(c.value), c.text);
    }
}

// Eleven characters and the terminator fill bytes 0 to 11, so callers need a buffer of at least
// twelve bytes.
TEST(TimeValueTest, FormatWritesNothingBeyondTwelveBytes) {
    char out[16];
    std::memset(out, 'x', sizeof out);
    format_time(35999999, out);
    EXPECT_EQ(out[11], '\0');
    for (int i = 12; i < 16; ++i) EXPECT_EQ(out[i], 'x');
}

struct ParseCase {
    const char* text;
    Hundredths value;
};

// A value is summed from the right: "1:02:03,4" is 360000 + 2 * 6000 + 3 * 100 + 40 = 372340. A
// single digit after the separator counts as tenths, but ",123" is taken as 123 hundredths.
TEST(TimeValueTest, ParsesEveryRowOfTheTable) {
    const ParseCase cases[] = {
        {"4:00", 24000}, {"1:30", 9000}, {"10:30", 63000}, {"1:02:03,4", 372340},
        {"12.5", 1250},  {",05", 5},     {"", 0},          {"1:2:3:4", -4},
        {"1,2,3", -2},   {"1,2:3", -3},  {"1-30", -1},     {",123", 123},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_time(c.text), c.value);
        EXPECT_EQ(parse_time(c.text), c.value);  // reading the same text twice
    }
}

TEST(TimeValueTest, ParsesShapesAndEmptyParts) {
    const ParseCase cases[] = {
        {"0", 0},
        {"90", 9000},     // parts have no range limit: shown as 01:30
        {"1:75", 13500},  // shown as 02:15
        {":30", 3000},
        {"5:", 30000},
        {"::", 0},
        {"1::", 360000},
        {"::5", 500},
        {"5,", 500},  // no digits after the separator
        {"5.", 500},
        {",", 0},
        {",5", 50},  // one digit: tenths
        {"1,50", 150},
        {"1.05", 105},
        {"2:20,40", 14040},
        {"2:20,6", 14060},
        {"3:54,00", 23400},
        {"14:15,00", 85500},
        {"13:40,99", 82099},
        {"99:59:59,99", 35999999},
        {"1:00:00", 360000},
        {"007", 700},
        {"0:0:0,0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_time(c.text), c.value);
    }
}

// The codes are -1 for a character that is neither digit nor separator, -2 for a second comma or
// point, -3 for a colon after one of these, and -4 for a third colon. Text is judged from left to
// right.
TEST(TimeValueTest, FailureCodes) {
    const ParseCase cases[] = {
        {"a", -1},
        {" 1", -1},
        {"1 ", -1},
        {"1:3x", -1},
        {"+5", -1},
        {"-5", -1},
        {"1,2.3", -2},
        {"..", -2},
        {",,", -2},
        {"1.2:3", -3},
        {",:", -3},
        {":::", -4},
        {"1:2:3:", -4},
        // The first failure met decides.
        {"1,2,:", -2},
        {"1,:,", -3},
        {"1:2:3:x", -4},
        {"x:::", -1},
        {"1:2:3,4x", -1},
        {"1:2,3,x", -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_time(c.text), c.value);
    }
}

// The cap applies to the sum as well as to a single part. 5965 hours, 13 minutes and 56 seconds
// make 2147483600, so ",47" lands exactly on INT32_MAX and ",48" would be one beyond it.
TEST(TimeValueTest, LongPartsAreReadInFullAndCapped) {
    const ParseCase cases[] = {
        {"32768", 3276800},  // beyond 16 bits, read in full
        {"65536", 6553600},
        {"1:40000", 4006000},
        {"21474836", 2147483600},
        {"21474836,47", INT32_MAX},
        {"21474836,48", INT32_MAX},  // capped
        {"21474837", INT32_MAX},
        {"99999999999", INT32_MAX},
        {"99999999999999999999999999999999", INT32_MAX},  // beyond 64 bits too
        {"1:99999999999999999999999999", INT32_MAX},
        {"99999999999:0:0", INT32_MAX},
        {",99999999999999999999999", INT32_MAX},
        {"5965:13:56,46", 2147483646},
        {"5965:13:56,47", INT32_MAX},
        {"5965:13:56,48", INT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_time(c.text), c.value);
    }
}

// Parts above 59 are carried over only by the round trip: "1:75" is read as 6000 + 7500 = 13500,
// which is then shown as two minutes and fifteen seconds.
TEST(TimeValueTest, FormatOfParsedTimes) {
    EXPECT_EQ(formatted(parse_time("90")), "01:30");
    EXPECT_EQ(formatted(parse_time("1:75")), "02:15");
    EXPECT_EQ(formatted(parse_time("4:35,2")), "04:35,20");
}

}  // namespace
}  // namespace mv
