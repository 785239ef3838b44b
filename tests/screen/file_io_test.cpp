#include "screen/file_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace mv {
namespace {

// A whole file is read as it is, never past the limit, and its buffer holds what the file
// holds rather than the limit: a list or a spreadsheet of a few kilobytes takes a few
// kilobytes, however high the limit.
TEST(ReadFile, ReadsWhatTheFileHoldsUpToTheLimit) {
    char pattern[] = "/tmp/malvetrin-read-XXXXXX";
    const int fd = ::mkstemp(pattern);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const std::string name = pattern;
    constexpr std::size_t LIMIT = 64 * 1024 * 1024;
    struct Case {
        std::size_t size;
        std::size_t limit;
        std::size_t read;
    };
    const Case cases[] = {
        {0, LIMIT, 0},
        {1, LIMIT, 1},
        {4096, LIMIT, 4096},
        {300000, LIMIT, 300000},
        {300000, 300000, 300000},
        {300000, 299999, 299999},
        {300000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, limit " + std::to_string(c.limit));
        std::string content(c.size, '\0');
        for (std::size_t i = 0; i < c.size; ++i) content[i] = static_cast<char>('a' + i % 26);
        std::ofstream(name, std::ios::binary | std::ios::trunc) << content;
        std::vector<unsigned char> bytes = {'x'};
        ASSERT_EQ(read_file(name.c_str(), bytes, c.limit), 0);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content.substr(0, c.read));
        EXPECT_LE(bytes.capacity(), 2 * c.size + 4096);
    }
    std::vector<unsigned char> bytes = {'x'};
    EXPECT_EQ(read_file((name + "-fehlt").c_str(), bytes, LIMIT), -1);
    EXPECT_TRUE(bytes.empty());
    std::filesystem::remove(name);
}

}  // namespace
}  // namespace mv
