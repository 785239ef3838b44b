#include "datafile/rescue_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "competition/competition_state.h"
#include "datafile/data_file.h"
#include "datafile/rescue_record.h"
#include "platform/file_io.h"
#include "support/data_file_builder.h"
#include "support/journal_bytes.h"
#include "support/temp_directory.h"

namespace mv {
namespace {

int no_hard_links(const char*, const char*) {
    errno = EPERM;
    return -1;
}

// Each rescue takes the next free name and never touches a file that is there, with or without
// hard links on the file system, and is recorded with its full path.
TEST(RescueFile, TakesTheNextFreeNameAndReplacesNothing) {
    TempDirectory dir;
    competition = test::sample_competition(3);
    const std::vector<unsigned char> rescued = encode_data_file(competition);
    write_file_bytes("rettung1.dat", {'a', 'l', 't'});
    std::string path;
    int directory_error = -1;
    ASSERT_EQ(write_rescue_file(path, directory_error), 0);
    EXPECT_EQ(path, (dir.path() / "rettung.dat").string());
    EXPECT_EQ(directory_error, 0);
    file_link_call = no_hard_links;
    ASSERT_EQ(write_rescue_file(path, directory_error), 0);
    EXPECT_EQ(path, (dir.path() / "rettung2.dat").string());
    EXPECT_EQ(test::without_trailer(read_file_bytes("rettung.dat")), rescued);
    EXPECT_EQ(test::without_trailer(read_file_bytes("rettung2.dat")), rescued);
    EXPECT_EQ(test::without_trailer(read_file_bytes("rettung1.dat")),
              (std::vector<unsigned char>{'a', 'l', 't'}));
    EXPECT_EQ(directory_names(), (std::vector<std::string>{"rettung.dat", "rettung1.dat", "rettung2.dat"}));
    EXPECT_EQ(recorded_rescues(), (std::vector<std::string>{(dir.path() / "rettung.dat").string(),
                                                            (dir.path() / "rettung2.dat").string()}));
}

// A working directory that takes no file (removed from outside here) sends the rescue to the
// state directory, and says why.
TEST(RescueFile, FallsBackToTheStateDirectory) {
    TempDirectory dir;
    StateHome state;
    std::filesystem::create_directory(dir.path() / "weg");
    std::filesystem::current_path(dir.path() / "weg");
    std::filesystem::remove(dir.path() / "weg");
    competition = test::sample_competition(2);
    std::string path;
    int directory_error = 0;
    ASSERT_EQ(write_rescue_file(path, directory_error), 0);
    std::filesystem::current_path(dir.path());
    const std::string expected = (state.folder() / "rettung.dat").string();
    EXPECT_EQ(path, expected);
    EXPECT_EQ(directory_error, ENOENT);
    EXPECT_EQ(test::without_trailer(read_file_bytes(expected)), encode_data_file(competition));
    EXPECT_EQ(recorded_rescues(), std::vector<std::string>{expected});

    // Nowhere to go: the state directory cannot be made under a file.
    std::filesystem::current_path(dir.path());
    write_file_bytes("kein-verzeichnis", {'x'});
    StateHome no_state((dir.path() / "kein-verzeichnis").string());
    std::filesystem::create_directory(dir.path() / "weg");
    std::filesystem::current_path(dir.path() / "weg");
    std::filesystem::remove(dir.path() / "weg");
    EXPECT_EQ(write_rescue_file(path, directory_error), -1);
    EXPECT_EQ(directory_error, ENOENT);
    std::filesystem::current_path(dir.path());
}

// The hundredth name is the last: rettung99.dat, and with that taken too, the rescue goes to
// the state directory.
TEST(RescueFile, LastNameIsRettung99) {
    TempDirectory dir;
    StateHome state;
    competition = test::sample_competition(1);
    write_file_bytes("rettung.dat", {'0'});
    for (int number = 1; number < 99; ++number) {
        write_file_bytes("rettung" + std::to_string(number) + ".dat", {'0'});
    }
    std::string path;
    int directory_error = 0;
    ASSERT_EQ(write_rescue_file(path, directory_error), 0);
    EXPECT_EQ(path, (dir.path() / "rettung99.dat").string());
    EXPECT_EQ(test::without_trailer(read_file_bytes("rettung99.dat")), encode_data_file(competition));
    ASSERT_EQ(write_rescue_file(path, directory_error), 0);
    EXPECT_EQ(path, (state.folder() / "rettung.dat").string());
    EXPECT_EQ(directory_names().size(), 100u);
}

TEST(RescueFile, NeededOnlyForWhatIsNotSavedAlready) {
    TempDirectory dir;
    EXPECT_FALSE(needs_rescue()) << "nothing typed";
    std::strcpy(competition.title, "Abendsportfest");
    EXPECT_TRUE(needs_rescue());
    std::strcpy(competition.data_file_name, "wett.dat");
    write_file_bytes("wett.dat", encode_data_file(competition));
    EXPECT_FALSE(needs_rescue()) << "exactly the file saved";
    competition.swim_lanes = 7;
    EXPECT_TRUE(needs_rescue());
}

}  // namespace
}  // namespace mv
