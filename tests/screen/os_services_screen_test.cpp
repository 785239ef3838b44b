// The operating-system services as the screen program meets them: silent directory calls, the
// disk-error question on the screen and the terminal handed to a child.
#include "platform/os_services.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "screen/headless.h"
#include "screen/keyboard.h"
#include "support/scripted_call.h"

namespace mv {
namespace {

using test::ScriptedCall;

// A fresh directory to change into; the working directory comes back afterwards.
class Directories : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, but TearDown still runs.
    void SetUp() override {
        ASSERT_NE(::getcwd(start, sizeof start), nullptr);
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/mv_os_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        // getcwd reports a path without symbolic links. If /tmp is a link, the unresolved name
        // would not match what the tests read back. realpath allocates the result, hence the free
        // below.
        char* real = ::realpath(pattern, nullptr);
        ASSERT_NE(real, nullptr);
        root = real;
        std::free(real);
        ASSERT_TRUE(drive_form_of(root, root_form));
    }
    void TearDown() override {
        // The process has to leave the directory before it is removed.
        ASSERT_EQ(::chdir(start), 0);
        std::string command = "rm -rf '" + root + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string cwd_form(int len = 200) {
        // The old content makes visible whether a failing get_cwd empties the buffer. len may not
        // exceed the 200 bytes of buf.
        char buf[200] = "filled";
        if (get_cwd(buf, len) != 0) return buf[0] == '\0' ? "<failed>" : "<failed, not emptied>";
        return buf;
    }

    HeadlessSession session;
    char start[PATH_MAX] = {};
    std::string root;
    // The same directory as root in the form change_dir takes and get_cwd returns; root itself is
    // for direct system calls.
    std::string root_form;
};

TEST_F(Directories, ChangeDirThenGetCwdGivesTheFullDriveForm) {
    ASSERT_EQ(::mkdir((root + "/a").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((root + "/a/b").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((root + "/Wettkämpfe").c_str(), 0700), 0);

    EXPECT_EQ(change_dir(root_form.c_str()), 0);
    EXPECT_EQ(cwd_form(), root_form);
    EXPECT_EQ(change_dir("a\\b"), 0);
    EXPECT_EQ(cwd_form(), root_form + "\\a\\b");
    // The directory was made under its UTF-8 name, while change_dir and get_cwd use code page
    // bytes. The test needs the conversion in both directions, and two steps up from a\b.
    EXPECT_EQ(change_dir("..\\..\\Wettkämpfe"_cp), 0);
    EXPECT_EQ(cwd_form(), root_form + "\\Wettkämpfe"_cp);
}

TEST_F(Directories, ChangeDirToAMissingDirectoryFailsSilently) {
    ASSERT_EQ(change_dir(root_form.c_str()), 0);
    EXPECT_EQ(change_dir((root_form + "\\fehlt").c_str()), -1);
    EXPECT_EQ(change_dir("A:\\"), -1);
    EXPECT_EQ(cwd_form(), root_form);
    // An empty screen shows that a failed change does not bring up the disk-error question.
    for (int row = 0; row < SCREEN_ROWS; ++row)
        EXPECT_EQ(session.screen().row_text(row), std::string(80, ' '));
}

TEST_F(Directories, GetCwdFailsWhenTheDirectoryDoesNotFitIntoLen) {
    ASSERT_EQ(change_dir(root_form.c_str()), 0);
    // len counts the terminating NUL: a path of 20 characters fits into 21 and fails with 20.
    int needed = static_cast<int>(root_form.size()) + 1;
    EXPECT_EQ(cwd_form(needed), root_form);
    EXPECT_EQ(cwd_form(needed - 1), "<failed>");
}

TEST(DiskErrorGuard, AsksOnDiskErrorsRetriesOnAnyKeyAndGivesUpOnEsc) {
    struct Case {
        const char* name;
        // One error is used up per call, and after the last one the call succeeds. With
        // {ENOMEDIUM, EIO} two keys are needed and the third call returns 0; in the Esc case the
        // third error is never reached.
        std::vector<int> errors;
        std::vector<KeyCode> keys;
        int result;
        int calls;
        bool asked;
    };
    const Case cases[] = {
        {"retry succeeds", {EIO}, {'x'}, 0, 2, true},
        {"cursor key retries too", {ENOMEDIUM, EIO}, {KEY_DOWN, ' '}, 0, 3, true},
        {"esc gives up", {ENOMEDIUM, ENOMEDIUM, ENOMEDIUM}, {'x', KEY_ESC}, -1, 2, true},
        {"other errors are not asked about", {ENOENT}, {}, -1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessSession session;
        for (KeyCode key : c.keys) session.keys().press(key);
        ScriptedCall call{c.errors};
        // std::ref keeps the count in this object even where the callable is copied.
        EXPECT_EQ(with_disk_error_guard(std::ref(call)), c.result);
        EXPECT_EQ(call.calls, c.calls);
        EXPECT_FALSE(session.keys().keys_left());
        // rfind with position 0 can match only at the start of the row. Comparing with asked also
        // proves the notice absent for ENOENT.
        EXPECT_EQ(session.screen().row_text(1).rfind("ACHTUNG FEHLER beim Lesen der Diskette", 0) == 0,
                  c.asked);
        EXPECT_EQ(session.screen().row_text(2).rfind(
                      "Mit ESC abbrechen oder einer anderen Taste weiterversuchen", 0) == 0,
                  c.asked);
    }
}

TEST(RunCommand, HandsTheTerminalToTheChildAndTakesItBack) {
    HeadlessSession session;
    EXPECT_EQ(run_command({"sh", "-c", "exit 4"}), 4);
    EXPECT_EQ(session.screen().suspends(), 1);
    // A command that cannot be started gives -1, which no exit status from 0 to 255 can equal.
    EXPECT_EQ(run_command({"malvetrin-no-such-command"}), -1);
}

}  // namespace
}  // namespace mv
