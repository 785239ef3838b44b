// The stations' codes: random, kept beside the data file for the owner alone, and found again
// after a restart.
#include "web/station_codes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <string>

#include "support/temp_directory.h"

namespace mv {
namespace {

// Checks how the stations' codes are generated, kept in a file and read back from that file's
// text. The file test takes one file through creation, reading, renewal and damage, so the order
// of its calls matters: each finds on disk what the step before left there. Codes are held in an
// array indexed by station, and a code is turned back into its station by looking it up among
// them.
TEST(StationCodesTest, CodesAreRandomFromAnAlphabetWithoutLookAlikes) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string code;
        ASSERT_EQ(make_station_code(code), 0);
        EXPECT_GE(code.size(), 10u);
        EXPECT_EQ(code.find_first_not_of(STATION_CODE_ALPHABET), std::string::npos) << code;
        seen.insert(code);
    }
    EXPECT_EQ(seen.size(), 200u);
    // Looping over a std::string visits just the seven characters; the bare literal would also
    // yield its closing zero byte.
    for (const char look_alike : std::string("0O1lIio")) {
        EXPECT_EQ(STATION_CODE_ALPHABET.find(look_alike), std::string_view::npos) << look_alike;
    }
}

TEST(StationCodesTest, KeptBesideTheDataFileForTheOwnerAloneAndMadeAnewOnRequest) {
    TempDirectory directory;
    // Only an extension of the last path part is replaced. The dot in a.b belongs to a directory,
    // and a name that begins with its only dot has no extension, so both get the ending appended.
    EXPECT_EQ(station_codes_path("halle/wett.dat"), "halle/wett.stationen");
    EXPECT_EQ(station_codes_path("a.b/wett"), "a.b/wett.stationen");
    EXPECT_EQ(station_codes_path(".dat"), ".dat.stationen");

    StationCodes first;
    bool made = false;
    std::string error;
    ASSERT_EQ(station_codes_for("wett.dat", false, first, made, error), 0) << error;
    EXPECT_TRUE(made);
    struct stat info {};
    ASSERT_EQ(::stat("wett.stationen", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    StationCodes again;
    ASSERT_EQ(station_codes_for("wett.dat", false, again, made, error), 0);
    EXPECT_FALSE(made);
    for (int i = 0; i < STATION_COUNT; ++i) EXPECT_EQ(again.code[i], first.code[i]);

    // A file others could read is closed to them; new codes replace every old one.
    ::chmod("wett.stationen", 0644);
    StationCodes renewed;
    ASSERT_EQ(station_codes_for("wett.dat", true, renewed, made, error), 0);
    EXPECT_TRUE(made);
    ASSERT_EQ(::stat("wett.stationen", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    for (int i = 0; i < STATION_COUNT; ++i) EXPECT_NE(renewed.code[i], first.code[i]);

    Station station{};
    EXPECT_TRUE(station_of_code(renewed, renewed.code[2], station));
    EXPECT_EQ(station, Station::fencing);
    EXPECT_FALSE(station_of_code(renewed, first.code[2], station));
    // The whole code must match. The cut to 11 characters shows this only because the code is
    // longer than that; an 11-character code would come back whole and be found.
    EXPECT_FALSE(station_of_code(renewed, renewed.code[2].substr(0, 11), station));
    EXPECT_FALSE(station_of_code(renewed, renewed.code[2] + "x", station));
    EXPECT_FALSE(station_of_code(renewed, "", station));

    // A damaged file is named and kept.
    std::ofstream("wett.stationen") << "schwimmen abc\n";
    // The temporary stream above is closed at the end of its statement, so the damaged text is in
    // the file before this call reads it.
    EXPECT_EQ(station_codes_for("wett.dat", false, again, made, error), -1);
    EXPECT_NE(error.find("--neu"), std::string::npos) << error;
}

TEST(StationCodesTest, TheCodesFileReadsBackAndRefusesWhatIsNoCodesFile) {
    StationCodes codes;
    // Gives station 0 twelve a's, station 1 twelve b's and so on, so a code read into another
    // station's place shows up.
    for (int i = 0; i < STATION_COUNT; ++i) codes.code[i] = std::string(12, static_cast<char>('a' + i));
    StationCodes read;
    ASSERT_EQ(read_station_codes(station_codes_text(codes), read), 0);
    for (int i = 0; i < STATION_COUNT; ++i) EXPECT_EQ(read.code[i], codes.code[i]);
    const std::string broken[] = {
        "",                                                   // no station
        station_codes_text(codes) + "laufen bbbbbbbbbbbb\n",  // a station twice
        "schwimmen aaaaaaaaaaaa\nfechten aaaaaaaaaaa0\n",     // a look-alike
        "schwimmen aaaaaaaaaaaa\nkegeln aaaaaaaaaaaa\n",      // no such station
    };
    for (const std::string& text : broken) EXPECT_EQ(read_station_codes(text, read), -1) << text;
}

}  // namespace
}  // namespace mv
