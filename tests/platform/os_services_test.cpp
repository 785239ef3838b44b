/*
 * Checks the conversion between Unix paths and C: drive forms, the calls that run child processes,
 * and the disk error guard. The conversions are tried on text alone and need no such directories
 * on disk. The process tests start real programs such as sh, cat and printf and compare exit code
 * and collected output, where -1 stands for a command that could not be started. The last test
 * first sets the disk error question and the terminal hand-off, because the guard and run_command
 * depend on them.
 */
#include "platform/os_services.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "support/scripted_call.h"

namespace mv {
namespace {

using test::ScriptedCall;

// Each path goes to its drive form and back. The form is in code page 437 and the path in UTF-8,
// so an umlaut is one byte in the first and two in the second.
TEST(DriveForm, ConvertsBetweenPathsAndDriveForms) {
    struct Case {
        const char* path;
        const char* form;
    };
    const Case cases[] = {
        {"/", "C:\\"},
        {"/home/anna/wettkampf", "C:\\home\\anna\\wettkampf"},
        {"/tmp/Wettkämpfe/Größe", "C:\\tmp\\Wettkämpfe\\Größe"_cp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string form;
        ASSERT_TRUE(drive_form_of(c.path, form));
        EXPECT_EQ(form, c.form);
        std::string path;
        ASSERT_TRUE(path_of_drive_form(form, path));
        EXPECT_EQ(path, c.path);
    }
}

// These forms are only read, since several give the same path: a small c counts as C, a leading
// separator without a drive means the root, and C: alone is the current directory.
TEST(DriveForm, ReadsDriveFormsAndRelativePathsWithEitherSeparator) {
    struct Case {
        const char* form;
        const char* path;
    };
    const Case cases[] = {
        {"c:\\tmp", "/tmp"}, {"sub\\dir", "sub/dir"}, {"sub/dir", "sub/dir"}, {"\\tmp", "/tmp"}, {"..", ".."},
        {"C:", "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        std::string path;
        ASSERT_TRUE(path_of_drive_form(c.form, path));
        EXPECT_EQ(path, c.path);
    }
}

TEST(DriveForm, RejectsWhatHasNoDriveForm) {
    // In order: no root to put after C:, a backslash that would read back as a separator, a byte
    // that is not UTF-8, a character without a code, one whose only code is the control code 1,
    // and no path at all.
    const char* paths[] = {"relative/dir", "/tmp/a\\b", "/tmp/\xff", "/tmp/€", "/tmp/☺", ""};
    for (const char* p : paths) {
        SCOPED_TRACE(p);
        std::string form = "unchanged";
        EXPECT_FALSE(drive_form_of(p, form));
        EXPECT_EQ(form, "unchanged");
    }
    const char* forms[] = {"A:\\", "D:\\daten", ""};
    for (const char* f : forms) {
        SCOPED_TRACE(f);
        std::string path;
        EXPECT_FALSE(path_of_drive_form(f, path));
    }
}

TEST(SelectDrive, OnlyDriveCExists) {
    // Drives count from 1 for A, so 3 is C.
    EXPECT_EQ(select_drive(3), 0);
    EXPECT_EQ(select_drive(1), -1);
    EXPECT_EQ(select_drive(4), -1);
}

TEST(RunCommandQuietly, PassesArgumentsAsTheyAreWithoutAShell) {
    struct Case {
        std::vector<std::string> argv;
        int result;
        const char* output;
    };
    // printf repeats its format for each further argument, so "a b|c|" proves that the blank did
    // not split the first one. Error output is collected together with normal output.
    const Case cases[] = {
        {{"printf", "%s|", "a b", "c"}, 0, "a b|c|"},
        {{"printf", "%s", "$(echo x); echo injected"}, 0, "$(echo x); echo injected"},
        {{"sh", "-c", "echo fehler >&2; exit 3"}, 3, "fehler\n"},
        {{"cat"}, 0, ""},  // input is /dev/null, not the terminal
        {{"malvetrin-no-such-command"}, -1, ""},
        {{}, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.empty() ? "<empty>" : c.argv.back());
        // The old text must go even when no child could be started.
        std::string output = "old";
        EXPECT_EQ(run_command_quietly(c.argv, output), c.result);
        EXPECT_EQ(output, c.output);
    }
}

// The input reaches the child whole, however large, while its output is collected; a child
// that stops reading early neither blocks nor ends the program.
TEST(RunCommandWithInput, FeedsTheInputAndCollectsTheOutput) {
    // Far more than a pipe holds: if all input were written before any output was read, cat would
    // block on its full output and the program on its input.
    const std::string large(3 * 1024 * 1024, 'x');
    std::string output;
    EXPECT_EQ(run_command_with_input({"cat"}, large, output), 0);
    EXPECT_EQ(output, large);
    EXPECT_EQ(run_command_with_input({"sh", "-c", "head -c 5; echo Fehler >&2; exit 3"}, large, output), 3);
    EXPECT_EQ(output, "xxxxxFehler\n");
    EXPECT_EQ(run_command_with_input({"true"}, large, output), 0);
    EXPECT_EQ(run_command_with_input({"malvetrin-no-such-command"}, "a", output), -1);
}

// Pieces reach the child in order as it reads them; a piece that cannot be had ends the child
// before it sees the end of its input.
TEST(RunCommandWithInput, HandsOverPiecesAndEndsTheChildWhenOneFails) {
    int given = 0;
    std::string expected;
    const InputPieces pieces = [&](std::string& piece) {
        // The pieces' contract: 1 hands over a piece, 0 ends the input, -1 reports a failure.
        if (given == 200) return 0;
        // Every third piece is empty and must not be taken for the end. The other 133 of the 200
        // make 5320000 bytes, with a letter that changes from piece to piece to show their order.
        piece = std::string(given % 3 == 0 ? 0 : 40000, static_cast<char>('a' + given % 26));
        expected += piece;
        ++given;
        return 1;
    };
    std::string output;
    EXPECT_EQ(run_command_with_input_pieces({"cat"}, pieces, output), 0);
    EXPECT_EQ(output, expected);

    given = 0;
    const InputPieces failing = [&](std::string& piece) {
        if (given++ == 2) return -1;
        piece = "Zeile\n";
        return 1;
    };
    // The shell's way of reporting a signal: SIGTERM is 15, so 143. The echo runs only after cat
    // has seen the end of its input, so its word in the output would mean that the cut-off input
    // had passed for complete.
    EXPECT_EQ(run_command_with_input_pieces({"sh", "-c", "cat; echo gedruckt"}, failing, output),
              128 + SIGTERM);
    EXPECT_EQ(output.find("gedruckt"), std::string::npos) << output;
}

// Without the screen program's question (the companion command) a disk error gives up at once,
// and a child shares the program's streams.
TEST(DiskErrorGuard, GivesUpAtOnceWithoutAQuestion) {
    set_disk_error_question(nullptr);
    ScriptedCall call{{EIO}};
    // std::ref passes the object itself, so the calls are counted in the one checked below.
    EXPECT_EQ(with_disk_error_guard(std::ref(call)), -1);
    EXPECT_EQ(call.calls, 1);
    set_terminal_hand_off({});
    EXPECT_EQ(run_command({"sh", "-c", "exit 4"}), 4);
}

}  // namespace
}  // namespace mv
