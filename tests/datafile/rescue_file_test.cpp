#include "datafile/rescue_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "competition/competition_state.h"
#include "datafile/data_file.h"
#include "platform/file_io.h"
#include "support/data_file_builder.h"
#include "support/temp_directory.h"

namespace mv {
namespace {

int no_hard_links(const char*, const char*) {
    errno = EPERM;
    return -1;
}

// Each rescue takes the next free name and never touches a file that is there, with or without
// hard links on the file system.
TEST(RescueFile, TakesTheNextFreeNameAndReplacesNothing) {
    TempDirectory dir;
    competition = test::sample_competition(3);
    const std::vector<unsigned char> rescued = encode_data_file(competition);
    write_file_bytes("rettung1.dat", {'a', 'l', 't'});
    char name[RESCUE_NAME_SIZE];
    ASSERT_EQ(write_rescue_file(name), 0);
    EXPECT_STREQ(name, "rettung.dat");
    file_link_call = no_hard_links;
    ASSERT_EQ(write_rescue_file(name), 0);
    EXPECT_STREQ(name, "rettung2.dat");
    EXPECT_EQ(read_file_bytes("rettung.dat"), rescued);
    EXPECT_EQ(read_file_bytes("rettung2.dat"), rescued);
    EXPECT_EQ(read_file_bytes("rettung1.dat"), (std::vector<unsigned char>{'a', 'l', 't'}));
    EXPECT_EQ(directory_names(), (std::vector<std::string>{"rettung.dat", "rettung1.dat", "rettung2.dat"}));
    EXPECT_EQ(find_rescue_file(), "rettung2.dat");
}

// The hundredth name is the last: rettung99.dat, and with that taken too, nothing is written.
TEST(RescueFile, LastNameIsRettung99) {
    TempDirectory dir;
    competition = test::sample_competition(1);
    write_file_bytes("rettung.dat", {'0'});
    for (int number = 1; number < 99; ++number) {
        write_file_bytes("rettung" + std::to_string(number) + ".dat", {'0'});
    }
    char name[RESCUE_NAME_SIZE];
    ASSERT_EQ(write_rescue_file(name), 0);
    EXPECT_STREQ(name, "rettung99.dat");
    EXPECT_EQ(read_file_bytes("rettung99.dat"), encode_data_file(competition));
    EXPECT_EQ(write_rescue_file(name), -1);
    EXPECT_STREQ(name, "");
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
