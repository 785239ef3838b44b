// A fresh directory that is the current directory for the length of a test.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace mv {

class TempDirectory {
public:
    TempDirectory() {
        char pattern[] = "/tmp/malvetrin-test-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        m_path = made != nullptr ? made : "/tmp";
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
    }
    ~TempDirectory() {
        std::filesystem::current_path(m_previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

inline std::vector<unsigned char> read_file_bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file_bytes(const std::string& name, const std::vector<unsigned char>& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The names in the current directory, sorted.
inline std::vector<std::string> directory_names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Ways a name can stand for something other than a regular file, made in the current directory.
struct OtherThanAFile {
    const char* label;
    void (*make)(const char* name);
    std::filesystem::file_type type;
};
inline constexpr OtherThanAFile OTHER_THAN_A_FILE[] = {
    {"named pipe", [](const char* name) { ASSERT_EQ(::mkfifo(name, 0644), 0); },
     std::filesystem::file_type::fifo},
    {"device", [](const char* name) { std::filesystem::create_symlink("/dev/null", name); },
     std::filesystem::file_type::character},
};

}  // namespace mv
