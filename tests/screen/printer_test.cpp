#include "screen/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "platform/code_page.h"
#include "screen/headless.h"
#include "screen/screen.h"
#include "support/screen_search.h"
#include "support/temp_directory.h"

namespace mv {
namespace {

// The words lp gets when the organiser has set nothing, one a line as the stand-in writes them.
const std::string DEFAULT_ARGS =
    "-t\ndrucker\n-o\nmedia=A4\n-o\ncpi=12\n-o\nlpi=6\n-o\npage-left=57\n-o\npage-right=36\n"
    "-o\npage-top=54\n-o\npage-bottom=36\n";

// A stand-in print command first on PATH: it keeps its arguments and its input, and answers
// as it is told. The option variable is unset for every test and put back afterwards.
class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        m_old_path = path != nullptr ? path : "";
        if (const char* options = std::getenv(PRINT_OPTIONS_VARIABLE)) m_old_options = options;
        unsetenv(PRINT_OPTIONS_VARIABLE);
        m_bin = (dir.path() / "bin").string();
        std::filesystem::create_directory(m_bin);
        setenv("PATH", (m_bin + ":" + m_old_path).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", m_old_path.c_str(), 1);
        if (m_old_options) {
            setenv(PRINT_OPTIONS_VARIABLE, m_old_options->c_str(), 1);
        } else {
            unsetenv(PRINT_OPTIONS_VARIABLE);
        }
    }

    void install_lp(const std::string& body) {
        const std::string script = m_bin + "/lp";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << dir.path().string()
                              << "/lp-args\ncat > " << dir.path().string() << "/lp-input\n"
                              << body << "\n";
        ::chmod(script.c_str(), 0755);
    }
    // A stand-in lpstat that answers -r with the given line; nullptr: none on PATH before the
    // system's own.
    void install_lpstat(const char* answer) {
        const std::string script = m_bin + "/lpstat";
        std::filesystem::remove(script);
        if (answer == nullptr) return;
        std::ofstream(script) << "#!/bin/sh\n[ \"$1\" = -r ] && echo '" << answer << "'\n";
        ::chmod(script.c_str(), 0755);
    }
    std::string received(const char* what) {
        const auto bytes = read_file_bytes((dir.path() / what).string());
        return {bytes.begin(), bytes.end()};
    }
    bool screen_shows(const std::string& text) { return test::row_of(session, text) >= 0; }
    int print(const char* name) {
        clear_screen();
        std::filesystem::remove(dir.path() / "lp-args");
        session.keys().press('x');
        return print_spool_file(name);
    }

    TempDirectory dir;
    HeadlessSession session;
    std::string m_old_path;
    std::optional<std::string> m_old_options;
    std::string m_bin;
};

// The printer gets the list's text only: UTF-8 with its line ends and form feeds, and every
// other control code as the glyph the viewer shows, so that a crafted name cannot send ESC or
// BEL to it; the spool file itself stays byte for byte.
TEST_F(PrinterTest, PrintCommandGetsThePrintableTextWithTheLayoutOptions) {
    install_lp("echo 'Anfrage-ID ist Drucker-7 (1 Datei(en))'");
    const std::vector<unsigned char> spool = {'M',  0x81, 'l',  'l',  'e',  'r',  0x1B, '[',
                                              '2',  'J',  0x07, '\r', '\n', '\f', '\r', '\n',
                                              0xC4, 0x00, '\t', 0x7F, 0x1A, '\r', '\n'};
    write_file_bytes("drucker", spool);
    EXPECT_EQ(print("drucker"), 0);
    EXPECT_EQ(received("lp-input"), "Müller←[2J•\r\n\f\r\n─ ○⌂→\r\n");
    EXPECT_EQ(received("lp-args"), DEFAULT_ARGS);
    // The command is broken between its options, each with its value, short of the last column.
    const int command = test::row_of(session, "Der Druckvorgang beginnt : ");
    ASSERT_GE(command, 0);
    EXPECT_EQ(test::trimmed_row(session, command),
              "Der Druckvorgang beginnt : lp -t drucker -o media=A4 -o cpi=12 -o lpi=6");
    EXPECT_EQ(test::trimmed_row(session, command + 1),
              "                           -o page-left=57 -o page-right=36 -o page-top=54");
    EXPECT_EQ(test::trimmed_row(session, command + 2), "                           -o page-bottom=36");
    EXPECT_TRUE(screen_shows("Anfrage-ID ist Drucker-7 (1 Datei(en))"));
    EXPECT_TRUE(screen_shows("Fertig mit Drucken"));
    EXPECT_FALSE(session.keys().keys_left());
    EXPECT_EQ(read_file_bytes("drucker"), spool);
}

// A list far larger than one piece arrives whole and in order.
TEST_F(PrinterTest, LongListArrivesWhole) {
    install_lp("exit 0");
    std::vector<unsigned char> spool;
    for (int line = 0; spool.size() < 300 * 1024; ++line) {
        const std::string text =
            "Zeile " + std::to_string(line) + " \xC4\xC4\r\n" + (line % 56 == 55 ? "\f" : "");
        spool.insert(spool.end(), text.begin(), text.end());
    }
    write_file_bytes("drucker", spool);
    EXPECT_EQ(print("drucker"), 0);
    EXPECT_EQ(received("lp-input"), utf8_of_cp437(std::string(spool.begin(), spool.end())));
}

// The organiser's words replace the layout options; quotes keep blanks, nothing is a shell.
TEST_F(PrinterTest, OptionVariableReplacesTheDefaultOptions) {
    install_lp("exit 0");
    write_file_bytes("drucker", {'a', '\r', '\n'});
    struct Case {
        const char* setting;  // nullptr: not set
        std::string args;     // nullptr setting: the defaults
    };
    const Case cases[] = {
        {nullptr, DEFAULT_ARGS},
        {"", "-t\ndrucker\n"},
        {"  -d Buero\t-o cpi=10 ", "-t\ndrucker\n-d\nBuero\n-o\ncpi=10\n"},
        {"-o 'job-sheets=none, none' -o \"a b\"'c'd $(touch y);",
         "-t\ndrucker\n-o\njob-sheets=none, none\n-o\na bcd\n$(touch\ny);\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting != nullptr ? c.setting : "<not set>");
        if (c.setting != nullptr) {
            setenv(PRINT_OPTIONS_VARIABLE, c.setting, 1);
        } else {
            unsetenv(PRINT_OPTIONS_VARIABLE);
        }
        EXPECT_EQ(print("drucker"), 0);
        EXPECT_EQ(received("lp-args"), c.args);
        EXPECT_TRUE(screen_shows("Fertig mit Drucken"));
    }
    EXPECT_FALSE(std::filesystem::exists("y"));
}

TEST_F(PrinterTest, OptionVariableWithAnOpenQuotePrintsNothing) {
    install_lp("exit 0");
    write_file_bytes("drucker", {'a', '\r', '\n'});
    setenv(PRINT_OPTIONS_VARIABLE, "-d 'Buero", 1);
    EXPECT_EQ(print("drucker"), -1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "lp-args"));
    EXPECT_TRUE(screen_shows("Die Einstellung MALVETRIN_LP_OPTIONEN ist nicht zu lesen"));
    EXPECT_TRUE(screen_shows("Fertig mit Drucken"));
    std::vector<std::string> words = {"alt"};
    EXPECT_FALSE(split_print_options("a \"b", words));
    EXPECT_TRUE(words.empty());
}

// Shell characters in the name are only characters: the command gets the name as one word.
TEST_F(PrinterTest, NameWithShellCharactersIsOneArgument) {
    install_lp("exit 0");
    const char* name = "liste; rm -rf x $(touch y) 'z'";
    write_file_bytes(name, {'a', '\r', '\n'});
    std::filesystem::create_directory("x");
    EXPECT_EQ(print(name), 0);
    EXPECT_EQ(received("lp-args").substr(0, 3 + std::strlen(name) + 1), std::string("-t\n") + name + "\n");
    EXPECT_TRUE(std::filesystem::exists("x"));
    EXPECT_FALSE(std::filesystem::exists("y"));
}

// lp says "No default destination" both without a default printer and with the print service
// stopped; lpstat -r tells the two apart, and where it cannot, the hint names both.
TEST_F(PrinterTest, FailuresAreReportedBeforeFertigMitDrucken) {
    struct Case {
        const char* label;
        const char* lp_body;  // nullptr: no print command at all
        const char* lpstat;   // what lpstat -r answers; nullptr: not asked
        const char* shown;
        const char* hint;  // the start of the hint's first row, nullptr for none
    };
    const char* const no_default = "echo 'lp: Error - No default destination.' >&2; exit 1";
    const char* const no_default_german = "echo 'lp: Fehler - Kein voreingestelltes Ziel.' >&2; exit 1";
    const char* const default_hint = "Hinweis: Es ist kein Standarddrucker eingestellt; lpstat -d";
    const char* const stopped_hint = "Hinweis: Der Druckdienst (CUPS) läuft nicht, sagt lpstat -r";
    const Case cases[] = {
        {"printer unknown", "echo 'lp: Fehler - Der Drucker oder die Klasse existiert nicht.' >&2; exit 1",
         nullptr, "Der Druckbefehl lp meldet einen Fehler (Status 1):", nullptr},
        {"no default printer", no_default, "scheduler is running", "lp: Error - No default destination.",
         default_hint},
        {"no default printer, German", no_default_german, "Zeitplandienst läuft",
         "lp: Fehler - Kein voreingestelltes Ziel.", default_hint},
        {"service stopped, a default set", no_default, "scheduler is not running",
         "lp: Error - No default destination.", stopped_hint},
        {"service stopped, German", no_default_german, "Zeitplandienst läuft nicht",
         "lp: Fehler - Kein voreingestelltes Ziel.", stopped_hint},
        {"lpstat answers otherwise", no_default, "lpstat: Keine Berechtigung",
         "lp: Error - No default destination.",
         "Hinweis: lp findet keinen Standarddrucker. Entweder ist keiner eingestellt"},
        {"service down", "echo 'lp: Error - scheduler not responding.' >&2; exit 1", nullptr,
         "lp: Error - scheduler not responding.", "Hinweis: Der Druckdienst (CUPS) antwortet nicht."},
        {"service down, German", "echo 'lp: Fehler - Zeitplandienst antwortet nicht.' >&2; exit 1", nullptr,
         "lp: Fehler - Zeitplandienst antwortet nicht.", "Hinweis: Der Druckdienst (CUPS) antwortet nicht."},
        {"lp missing", nullptr, nullptr,
         "Der Druckbefehl lp ist nicht installiert oder kann nicht gestartet werden.", nullptr},
    };
    write_file_bytes("drucker", {'a', '\r', '\n'});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        install_lpstat(c.lpstat);
        if (c.lp_body != nullptr) {
            install_lp(c.lp_body);
        } else {
            std::filesystem::remove(m_bin + "/lp");
            setenv("PATH", m_bin.c_str(), 1);
        }
        EXPECT_EQ(print("drucker"), -1);
        const int shown = test::row_of(session, c.shown);
        EXPECT_GE(shown, 0);
        const int hint = test::row_of(session, "Hinweis");
        if (c.hint != nullptr) {
            // The hint follows lp's own words.
            EXPECT_EQ(hint, test::row_of(session, cp437_of_utf8(c.hint, '?')));
            EXPECT_GT(hint, shown);
        } else {
            EXPECT_EQ(hint, -1);
        }
        EXPECT_GT(test::row_of(session, "Fertig mit Drucken"), std::max(shown, hint));
        EXPECT_FALSE(screen_shows("Anfrage"));
    }
}

// lp's message is shown whole, a long line wrapped at a blank over rows that stop short of the
// last column, up to eight rows below the notices.
TEST_F(PrinterTest, MessageIsWrappedAndShownUpToEightRows) {
    install_lp(
        "echo 'lp: Error - The printer or class does not exist, and the default destination that does not "
        "exist either: Buero-Laserdrucker-im-zweiten-Stock'; i=1; while [ $i -le 12 ]; do echo \"Zeile $i\"; "
        "i=$((i+1)); done; exit 0");
    write_file_bytes("drucker", {'a', '\r', '\n'});
    EXPECT_EQ(print("drucker"), 0);
    const int first = test::row_of(session, "  lp: Error - The printer or class does not exist");
    ASSERT_GE(first, 0);
    EXPECT_EQ(test::trimmed_row(session, first),
              "  lp: Error - The printer or class does not exist, and the default destination");
    EXPECT_EQ(test::trimmed_row(session, first + 1),
              "  that does not exist either: Buero-Laserdrucker-im-zweiten-Stock");
    for (int row = first; row < first + 8; ++row)
        EXPECT_EQ(session.screen().row_text(row).back(), ' ') << row;
    EXPECT_TRUE(screen_shows("Zeile 6"));
    EXPECT_FALSE(screen_shows("Zeile 7"));

    // Eight lines of lp's answer, not nine.
    install_lp("i=1; while [ $i -le 12 ]; do echo \"Zeile $i\"; i=$((i+1)); done; exit 0");
    EXPECT_EQ(print("drucker"), 0);
    EXPECT_TRUE(screen_shows("  Zeile 8"));
    EXPECT_FALSE(screen_shows("Zeile 9"));
    EXPECT_TRUE(screen_shows("Fertig mit Drucken"));
}

TEST_F(PrinterTest, MissingSpoolFileIsReported) {
    install_lp("exit 0");
    EXPECT_EQ(print("fehlt"), -1);
    EXPECT_TRUE(screen_shows("Die Datei fehlt kann nicht gelesen werden"));
    EXPECT_TRUE(screen_shows("Fertig mit Drucken"));
}

// A file that fails to read once lp has started: lp is ended before it sees the end of its
// input, so that no part of a list is printed as if it were the whole.
TEST_F(PrinterTest, ReadErrorEndsThePrintCommandBeforeItTakesTheText) {
    install_lp("echo angenommen > " + (dir.path() / "lp-took").string());
    // Reading the process's own memory from offset 0 fails: nothing is mapped there.
    EXPECT_EQ(print("/proc/self/mem"), -1);
    EXPECT_TRUE(screen_shows("Die Datei /proc/self/mem kann nicht gelesen werden"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "lp-took"));
    EXPECT_TRUE(screen_shows("Fertig mit Drucken"));
}

}  // namespace
}  // namespace mv
