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

// XDG_STATE_HOME set to a path for the length of a test (a fresh directory of its own when none
// is given), and the previous value put back afterwards.
class StateHome {
public:
    StateHome() : StateHome(std::string()) {}
    explicit StateHome(const std::string& path) {
        const char* previous = std::getenv("XDG_STATE_HOME");
        m_had_previous = previous != nullptr;
        if (m_had_previous) m_previous = previous;
        std::string home = path;
        if (home.empty()) {
            char pattern[] = "/tmp/malvetrin-test-state-XXXXXX";
            const char* made = ::mkdtemp(pattern);
            EXPECT_NE(made, nullptr);
            home = m_own = made != nullptr ? made : "/tmp";
        }
        ::setenv("XDG_STATE_HOME", home.c_str(), 1);
        m_path = home;
    }
    ~StateHome() {
        if (m_had_previous) {
            ::setenv("XDG_STATE_HOME", m_previous.c_str(), 1);
        } else {
            ::unsetenv("XDG_STATE_HOME");
        }
        std::error_code ignored;
        if (!m_own.empty()) std::filesystem::remove_all(m_own, ignored);
    }
    StateHome(const StateHome&) = delete;
    StateHome& operator=(const StateHome&) = delete;

    // The program's own folder in it.
    std::filesystem::path folder() const { return std::filesystem::path(m_path) / "malvetrin"; }

private:
    std::string m_path;
    std::string m_own;
    std::string m_previous;
    bool m_had_previous = false;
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
