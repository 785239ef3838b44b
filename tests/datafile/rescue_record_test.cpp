// Where the record of rescued data lives, and the full paths it records.
#include "datafile/rescue_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/scoped_variable.h"

namespace mv {
namespace {

using test::ScopedVariable;

// $XDG_STATE_HOME where it is an absolute path (a relative one is ignored, as the XDG base
// directories say), else ~/.local/state; none without an absolute home either. The tests set
// XDG_STATE_HOME everywhere else, so only here does the default show.
TEST(StateDirectory, FromXdgStateHomeWhereAbsoluteElseFromHome) {
    struct Case {
        const char* state_home;
        const char* home;
        const char* directory;
    };
    const Case cases[] = {
        {"/var/lib/anna", "/home/anna", "/var/lib/anna/malvetrin"},
        {nullptr, "/home/anna", "/home/anna/.local/state/malvetrin"},
        {"", "/home/anna", "/home/anna/.local/state/malvetrin"},
        {"zustand", "/home/anna", "/home/anna/.local/state/malvetrin"},
        {"./zustand", nullptr, ""},
        {nullptr, "anna", ""},
        {nullptr, nullptr, ""},
    };
    ScopedVariable state_home("XDG_STATE_HOME", nullptr);
    ScopedVariable home("HOME", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state_home != nullptr ? c.state_home : "(unset)") + " " +
                     (c.home != nullptr ? c.home : "(unset)"));
        state_home.set(c.state_home);
        home.set(c.home);
        EXPECT_EQ(state_directory(), c.directory);
    }
}

// A rescue in the working directory is recorded by its full path: one slash between the
// directory and the name, also where the directory is the root.
TEST(AbsolutePath, OfANameInTheWorkingDirectory) {
    struct Case {
        const char* directory;
        const char* name;
        const char* path;
    };
    const Case cases[] = {
        {"/", "rettung.dat", "/rettung.dat"},
        {"/tmp", "rettung.dat", "/tmp/rettung.dat"},
        {"/tmp", "/var/rettung1.dat", "/var/rettung1.dat"},
    };
    const std::filesystem::path previous = std::filesystem::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.directory) + " " + c.name);
        std::filesystem::current_path(c.directory);
        EXPECT_EQ(absolute_path_of(c.name), c.path);
    }
    std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace mv
