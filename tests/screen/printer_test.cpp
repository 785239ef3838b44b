#include "screen/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "screen/headless.h"
#include "support/screen_search.h"
#include "support/temp_directory.h"

namespace mv {
namespace {

// A stand-in print command first on PATH: it keeps its arguments and its input, and answers
// as it is told.
class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        m_old_path = path != nullptr ? path : "";
        m_bin = (dir.path() / "bin").string();
        std::filesystem::create_directory(m_bin);
        setenv("PATH", (m_bin + ":" + m_old_path).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", m_old_path.c_str(), 1); }

    void install_lp(const std::string& body) {
        const std::string script = m_bin + "/lp";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << dir.path().string()
                              << "/lp-args\ncat > " << dir.path().string() << "/lp-input\n"
                              << body << "\n";
        ::chmod(script.c_str(), 0755);
    }
    std::string received(const char* what) {
        const auto bytes = read_file_bytes((dir.path() / what).string());
        return {bytes.begin(), bytes.end()};
    }
    bool screen_shows(const std::string& text) { return test::row_of(session, text) >= 0; }

    TempDirectory dir;
    HeadlessSession session;
    std::string m_old_path;
    std::string m_bin;
};

TEST_F(PrinterTest, PrintCommandGetsTheListAsUtf8WithItsFormFeeds) {
    install_lp("echo 'Anfrage-ID ist Drucker-7 (1 Datei(en))'");
    write_file_bytes("drucker",
                     {'M', 0x81, 'l', 'l', 'e', 'r', '\r', '\n', '\f', '\r', '\n', 0xC4, '\r', '\n'});
    session.keys().press('x');
    EXPECT_EQ(print_spool_file("drucker"), 0);
    EXPECT_EQ(received("lp-input"), "Müller\r\n\f\r\n─\r\n");
    EXPECT_EQ(received("lp-args"), "-t\ndrucker\n");
    EXPECT_TRUE(screen_shows("Der Druckvorgang beginnt : lp -t drucker"));
    EXPECT_TRUE(screen_shows("Anfrage-ID ist Drucker-7 (1 Datei(en))"));
    EXPECT_TRUE(screen_shows("Fertig mit Drucken"));
    EXPECT_FALSE(session.keys().keys_left());
    // The spool file stays as it was.
    EXPECT_EQ(read_file_bytes("drucker").size(), 14u);
}

// Shell characters in the name are only characters: the command gets the name as one word.
TEST_F(PrinterTest, NameWithShellCharactersIsOneArgument) {
    install_lp("exit 0");
    const char* name = "liste; rm -rf x $(touch y) 'z'";
    write_file_bytes(name, {'a', '\r', '\n'});
    std::filesystem::create_directory("x");
    session.keys().press('x');
    EXPECT_EQ(print_spool_file(name), 0);
    EXPECT_EQ(received("lp-args"), std::string("-t\n") + name + "\n");
    EXPECT_TRUE(std::filesystem::exists("x"));
    EXPECT_FALSE(std::filesystem::exists("y"));
}

TEST_F(PrinterTest, FailuresAreReportedBeforeFertigMitDrucken) {
    struct Case {
        const char* label;
        const char* lp_body;  // nullptr: no print command at all
        const char* shown;
    };
    const Case cases[] = {
        {"lp fails", "echo 'lp: Der Drucker oder die Klasse existiert nicht.' >&2; exit 1",
         "Der Druckbefehl lp meldet einen Fehler (Status 1):"},
        {"lp missing", nullptr, "Der Druckbefehl lp ist nicht installiert oder kann nicht gestartet werden."},
    };
    write_file_bytes("drucker", {'a', '\r', '\n'});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        clear_screen();
        if (c.lp_body != nullptr) {
            install_lp(c.lp_body);
        } else {
            std::filesystem::remove(m_bin + "/lp");
            setenv("PATH", m_bin.c_str(), 1);
        }
        session.keys().press('x');
        EXPECT_EQ(print_spool_file("drucker"), -1);
        EXPECT_TRUE(screen_shows(c.shown));
        EXPECT_TRUE(screen_shows("Fertig mit Drucken"));
    }
    EXPECT_FALSE(screen_shows("Anfrage"));
}

TEST_F(PrinterTest, MissingSpoolFileIsReported) {
    install_lp("exit 0");
    session.keys().press('x');
    EXPECT_EQ(print_spool_file("fehlt"), -1);
    EXPECT_TRUE(screen_shows("Die Datei fehlt kann nicht gelesen werden"));
    EXPECT_TRUE(screen_shows("Fertig mit Drucken"));
}

}  // namespace
}  // namespace mv
