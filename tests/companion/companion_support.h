// A scratch directory for the companion command's files, and the command run on them.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "companion/command.h"

namespace mv::test {

// A fresh directory that is removed with everything in it at the end; the current directory
// stays where it is, so the command is given full paths.
class ScratchDirectory {
public:
    ScratchDirectory() {
        char pattern[] = "/tmp/malvetrin-daten-test-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        m_path = made != nullptr ? made : "/tmp";
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

    // The names in the directory, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    std::filesystem::path m_path;
};

inline std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void put_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file of tests/companion/files.
inline std::string fixture_path(const std::string& name) {
    return std::string(MV_COMPANION_TEST_FILES) + "/" + name;
}

inline int run_command(const std::vector<std::string>& arguments, CommandOutput& output) {
    output = CommandOutput{};
    return run_companion(arguments, output);
}

}  // namespace mv::test
