// The main of every unit test executable: GoogleTest, with the program state reset before
// each test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/program_state.h"

namespace {

class ResetBeforeEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { mv::test::reset_program_state(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
    // The record of rescued files goes to a state directory of the test run's own, never the
    // user's.
    char state[] = "/tmp/malvetrin-test-state-XXXXXX";
    const bool own_state = ::mkdtemp(state) != nullptr;
    if (own_state) ::setenv("XDG_STATE_HOME", state, 1);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    if (own_state) std::filesystem::remove_all(state, ignored);
    return result;
}
