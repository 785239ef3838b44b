/*
 * Checks the file of released results: its path, the text written, and the reading back of it.
 * Releases are gathered with put_release, which holds one release for each category, then encoded
 * to lines of fields split by tabs and decoded into a second object for comparison. Decoding is
 * all or nothing: the first bad line is named by its number and no category is left behind.
 */
#include "datafile/release_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/code_page.h"

namespace mv {
namespace {

ReleasedResults released(const char* name, const char* first_name) {
    ReleasedResults r;
    // strncpy stops one byte short of the field and fills the rest of that range with zeros, so a
    // longer name is cut.
    std::strncpy(r.name, name, sizeof r.name - 1);
    std::strncpy(r.first_name, first_name, sizeof r.first_name - 1);
    return r;
}

TEST(ReleaseFilePath, ReplacesTheDataFilesExtension) {
    // Only a dot within the last part of the path counts, and not one that begins it: .wett is a
    // whole name and gets .frg added.
    const struct {
        const char* data_path;
        const char* expected;
    } cases[] = {
        {"wett.dat", "wett.frg"},
        {"/abend/kreis.2026/wett", "/abend/kreis.2026/wett.frg"},
        {"abend/.wett", "abend/.wett.frg"},
        {"x.tar.dat", "x.tar.frg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data_path);
        EXPECT_EQ(release_file_path(c.data_path), c.expected);
    }
}

// Names keep every byte of the record (umlauts, a control code as its glyph, trailing blanks),
// numbers their sign and range; the categories come back in category order.
TEST(ReleaseFile, ReadsBackWhatItWrote) {
    ReleasedResults first = released("M\x81ller", "Tom ");
    // The name fills bytes 0 to 5, so this replaces its first zero; the zero behind it ends the
    // name now.
    first.name[6] = '\x09';  // a tab in a name read from a damaged file: a glyph, never a field break
    first.swim_time = 14040;
    first.shooting_rings = 180;
    first.fencing_wins = 14;
    first.riding_points = -20;
    first.ride_time = 6512;
    first.run_time = 2147483647;
    CategoryRelease seniors{CATEGORY_SENIORS_MALE, 1'800'000'000, 30, {first, released("Zoe", "")}};
    CategoryRelease mini{CATEGORY_MINI, 1'800'000'600, 0, {}};
    Releases releases;
    put_release(releases, seniors);
    put_release(releases, mini);

    const std::string text = encode_releases(releases);
    // Zoe's empty first name puts two tabs side by side. Three would mean that a further field was
    // written empty.
    EXPECT_EQ(text.find("\t\t\t"), std::string::npos);
    EXPECT_NE(text.find("T\tMüller○\tTom \t14040\t180\t14\t-20\t6512\t2147483647\n"), std::string::npos)
        << text;

    Releases back;
    int bad_line = 0;
    ASSERT_EQ(decode_releases(text, back, bad_line), 0) << bad_line;
    ASSERT_EQ(back.categories.size(), 2u);
    // Mini was put in second and comes back first.
    EXPECT_EQ(back.categories[0].category, CATEGORY_MINI);
    const CategoryRelease& read = back.categories[1];
    EXPECT_EQ(read.released_at, seniors.released_at);
    EXPECT_EQ(read.protest_minutes, 30);
    ASSERT_EQ(read.participants.size(), 2u);
    const ReleasedResults& r = read.participants[0];
    // The whole field is compared, including the bytes behind the end of the name.
    EXPECT_EQ(std::memcmp(r.name, first.name, sizeof r.name), 0);
    EXPECT_STREQ(r.first_name, "Tom ");
    EXPECT_EQ(r.riding_points, -20);
    EXPECT_EQ(r.run_time, 2147483647);
    EXPECT_EQ(r.ride_time, 6512);
    EXPECT_STREQ(read.participants[1].name, "Zoe");
}

TEST(ReleaseFile, ReleasingAgainReplacesAndWithdrawingTakesOut) {
    Releases releases;
    put_release(releases, {CATEGORY_B_MALE, 100, 30, {released("Alt", "")}});
    put_release(releases, {CATEGORY_B_MALE, 200, 10, {released("Neu", "")}});
    ASSERT_EQ(releases.categories.size(), 1u);
    EXPECT_EQ(release_of(releases, CATEGORY_B_MALE)->released_at, 200);
    EXPECT_TRUE(take_out_release(releases, CATEGORY_B_MALE));
    // The second call finds nothing to take out and says so, without an error.
    EXPECT_FALSE(take_out_release(releases, CATEGORY_B_MALE));
    EXPECT_EQ(release_of(releases, CATEGORY_B_MALE), nullptr);
}

TEST(ReleaseFile, NamesTheFirstLineItCannotRead) {
    // The heading line counts too, so a line added behind these two is number 3.
    const std::string good = "# Freigaben\nF\t5\t2026-05-12T21:10:00\t30\n";
    // The limits are passed closely where that is easy: 1441 minutes is one more than a day of 24
    // times 60. 40000 is above 32767, the largest signed 16-bit number, and the short participant
    // line has five numbers instead of six.
    const struct {
        const char* why;
        std::string text;
        int line;
    } cases[] = {
        {"a participant before any release", "T\tA\tB\t0\t0\t0\t0\t0\t0\n", 1},
        {"category 12", "F\t12\t2026-05-12T21:10:00\t30\n", 1},
        {"a time without seconds", "F\t5\t2026-05-12T21:10\t30\n", 1},
        {"a window over a day", "F\t5\t2026-05-12T21:10:00\t1441\n", 1},
        {"a category twice", good + "F\t5\t2026-05-12T22:00:00\t30\n", 3},
        {"a field missing", good + "T\tA\tB\t0\t0\t0\t0\t0\n", 3},
        {"letters in a number", good + "T\tA\tB\t0\t9o\t0\t0\t0\t0\n", 3},
        {"rings beyond 16 bits", good + "T\tA\tB\t0\t40000\t0\t0\t0\t0\n", 3},
        {"a name of 14 characters", good + "T\tAbcdefghijklmn\tB\t0\t0\t0\t0\t0\t0\n", 3},
        {"an unknown line", good + "X\n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Releases releases;
        // Filled beforehand, so that the check for an empty list below shows that a failed read
        // clears what was there.
        put_release(releases, {CATEGORY_MINI, 1, 1, {}});
        int bad_line = 0;
        EXPECT_EQ(decode_releases(c.text, releases, bad_line), -1);
        EXPECT_EQ(bad_line, c.line);
        EXPECT_TRUE(releases.categories.empty());
    }
}

}  // namespace
}  // namespace mv
