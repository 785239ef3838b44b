/*
 * Checks three steps of one lookup: listing the paths where a terminal's compiled entry may lie,
 * pulling an extended string out of an entry's bytes, and picking the sequence that resets the
 * cursor. The parsing tests feed hand-built entries from compiled_entry straight to the parser, so
 * their results do not depend on the machine. The last test joins the steps: it installs entries
 * in a temporary directory and steers the search through environment variables. One test reads the
 * system's own entry and is skipped where none can be opened.
 */
#include "screen/terminfo.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screen/terminfo_entry.h"
#include "support/scoped_variable.h"
#include "support/temp_directory.h"

namespace mv {
namespace {

using test::compiled_entry;
using test::ExtendedString;
using test::ScopedVariable;

TEST(TerminfoExtendedString, FindsTheCapabilityInBothFormats) {
    // The cancelled XM stands before E3 on purpose: it takes an offset slot (-2) but no bytes in
    // the value table. The value offsets are 0, 10, -2 and 16, so E3 is found only if the slot is
    // counted and no text is expected for it.
    const std::vector<ExtendedString> strings = {
        {"Ss", "\x1b[%p1%d q"}, {"Se", "\x1b[2 q"}, {"XM", "", true}, {"E3", "\x1b[3J"}};
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "32-bit numbers" : "16-bit numbers");
        const std::string entry = compiled_entry(strings, wide);
        std::string value;
        ASSERT_TRUE(terminfo_extended_string(entry, "Se", value));
        EXPECT_EQ(value, "\x1b[2 q");
        ASSERT_TRUE(terminfo_extended_string(entry, "E3", value));
        EXPECT_EQ(value, "\x1b[3J");
        EXPECT_FALSE(terminfo_extended_string(entry, "XM", value));  // cancelled
        // AX and U8 lead the name table, so the string names start at its third place; a lookup
        // that ignored this would pair names with the wrong values.
        EXPECT_FALSE(terminfo_extended_string(entry, "AX", value));  // a boolean, no string
        EXPECT_FALSE(terminfo_extended_string(entry, "Sx", value));
    }
}

TEST(TerminfoExtendedString, RefusesWhatIsNoWholeEntry) {
    const std::string entry = compiled_entry({{"Se", "\x1b[2 q"}});
    std::string value;
    // Cut anywhere, the entry never yields a value read from beyond its end.
    for (std::size_t size = 0; size < entry.size(); ++size) {
        SCOPED_TRACE(size);
        // Without this, the value left by an earlier length could satisfy the comparison below. A
        // cut entry may be refused or may still give Se, but then with its full text.
        value.clear();
        if (terminfo_extended_string(std::string_view(entry).substr(0, size), "Se", value)) {
            EXPECT_EQ(value, "\x1b[2 q");
        }
    }
    EXPECT_FALSE(terminfo_extended_string("xterm-256color|xterm with 256 colors", "Se", value));
    // A well-formed entry whose extended part holds AX and U8 but zero strings.
    EXPECT_FALSE(terminfo_extended_string(compiled_entry({}), "Se", value));
}

// The machine's own entry, where it has one, as ncurses compiled it.
TEST(TerminfoExtendedString, ReadsTheSystemsXtermEntry) {
    for (const std::string& file : terminfo_files("xterm-256color", nullptr, nullptr, nullptr)) {
        std::ifstream in(file, std::ios::binary);
        if (!in) continue;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::string value;
        ASSERT_TRUE(terminfo_extended_string(bytes.str(), "Se", value)) << file;
        EXPECT_EQ(value, "\x1b[2 q");
        // The first file that opens decides; later paths are not tried.
        return;
    }
    GTEST_SKIP() << "no compiled entry of xterm-256color";
}

TEST(TerminfoFiles, SearchesTheDirectoriesInTheLibrariesOrder) {
    // Each directory gives two paths, one under the name's first letter and one under that
    // letter's code in hex: 'x' is 0x78, hence /t/x and /t/78. So TERMINFO fills places 0 and 1,
    // HOME 2 and 3, and /a 4 and 5.
    const std::vector<std::string> files = terminfo_files("xterm", "/t", "/home/x", "/a::/b");
    ASSERT_GE(files.size(), 8u);
    EXPECT_EQ(files[0], "/t/x/xterm");
    EXPECT_EQ(files[1], "/t/78/xterm");
    EXPECT_EQ(files[2], "/home/x/.terminfo/x/xterm");
    EXPECT_EQ(files[4], "/a/x/xterm");
    // The empty part of TERMINFO_DIRS stands for the system's directories, then /b follows.
    EXPECT_EQ(files[6], "/etc/terminfo/x/xterm");
    const auto b = std::find(files.begin(), files.end(), "/b/x/xterm");
    ASSERT_NE(b, files.end());
    // The search stops at b and returns b when nothing is found, so inequality means the system
    // path comes before /b.
    EXPECT_NE(std::find(files.begin(), b, "/usr/share/terminfo/x/xterm"), b);
    EXPECT_EQ(files.back(), "/usr/lib/terminfo/78/xterm");

    EXPECT_EQ(terminfo_files("xterm", nullptr, nullptr, nullptr).front(), "/etc/terminfo/x/xterm");
    // The name becomes part of a path, so an empty one, one with a slash or one with a leading dot
    // yields no paths at all, even with TERMINFO and HOME set.
    for (const char* name : {"", "../../etc/passwd", "x/y", ".hidden"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(terminfo_files(name, "/t", "/h", nullptr).empty());
    }
    EXPECT_TRUE(terminfo_files(nullptr, "/t", "/h", nullptr).empty());
}

// The first entry found is the terminal's: where it has no plain Se, there is none, whatever
// an entry further down the search says.
TEST(TerminfoCursorReset, TakesSeOfTheFirstEntryFoundOnly) {
    struct Case {
        const char* name;
        std::vector<ExtendedString> first;  // the entry in TERMINFO; none when empty
        const char* reset;
    };
    // Its Se differs from the one in the first case (4 against 2), so the result shows which entry
    // was read.
    const std::string OTHER = test::compiled_entry({{"Se", "\x1b[4 q"}});
    const Case cases[] = {
        {"Se in the first entry", {{"Se", "\x1b[2 q"}}, "\x1b[2 q"},
        {"the first entry without Se", {{"E3", "\x1b[3J"}}, ""},
        {"Se cancelled", {{"Se", "", true}}, ""},
        {"Se with a parameter", {{"Se", "\x1b[%p1%d q"}}, ""},
        {"no first entry", {}, "\x1b[4 q"},
    };
    TempDirectory dir;
    const std::string first_directory = (dir.path() / "erste").string();
    const std::string other_directory = (dir.path() / "andere").string();
    test::install_entry(other_directory, "mv-test", OTHER);
    ScopedVariable term("TERM", "mv-test");
    ScopedVariable terminfo("TERMINFO", first_directory.c_str());
    // HOME is searched between the other two, so it points to a directory without a .terminfo of
    // its own.
    ScopedVariable home("HOME", dir.path().c_str());
    ScopedVariable terminfo_dirs("TERMINFO_DIRS", other_directory.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An entry from the previous case would otherwise remain, and the last case needs TERMINFO
        // to hold none.
        std::filesystem::remove_all(first_directory);
        if (!c.first.empty()) test::install_entry(first_directory, "mv-test", test::compiled_entry(c.first));
        EXPECT_EQ(terminfo_cursor_reset(), c.reset);
    }
}

}  // namespace
}  // namespace mv
