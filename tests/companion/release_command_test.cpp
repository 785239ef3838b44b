// malvetrin-daten pruefen and freigabe, and the states they give the results page and the
// certificates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companion/command.h"
#include "companion/companion_support.h"

namespace mv {
namespace {

using test::athlete;
using test::competition_of;
using test::file_text;
using test::put_file;
using test::run_command;
using test::ScratchDirectory;

// ASSERT needs a function returning void and leaves only this helper when it fails; the calling
// test is marked failed but runs on.
void save(const Competition& c, const std::string& path) {
    std::string error;
    ASSERT_EQ(save_competition(c, path, error), 0) << error;
}

// The section of a category on the results page.
std::string section_of(const std::string& page, const std::string& category) {
    const std::size_t heading = page.find("<h2>" + category + "</h2>");
    // Without the heading the section is empty, so a search for an expected text in it fails the
    // test instead of substr throwing on npos. A check that a text is absent would pass on it,
    // though.
    if (heading == std::string::npos) return {};
    return page.substr(heading, page.find("</section>", heading) - heading);
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Gives each test a directory of its own with the evening's slips saved as wett.dat. The commands
// run against these files, so state passes from one call to the next through the data file and the
// release file beside it, not through memory.
class ReleaseCommand : public ::testing::Test {
protected:
    void SetUp() override { save(competition_of(test::evening_with_slips()), data); }

    // Writes the page anew from the files at each call, so it shows what the last command or save
    // left there. It returns a value, which rules out ASSERT; a failed command is noted by EXPECT.
    std::string page() {
        CommandOutput output;
        EXPECT_EQ(run_command({"html", data, dir / "ergebnis.html"}, output), EXIT_DONE) << output.err;
        return file_text(dir / "ergebnis.html");
    }

    // dir must be declared before data: members are initialised in the order of declaration, and
    // data is built from dir.
    ScratchDirectory dir;
    const std::string data = dir / "wett.dat";
};

TEST_F(ReleaseCommand, CheckNamesEveryParticipantConcernedAndTellsAScript) {
    CommandOutput output;
    // The exit code is what a script sees: EXIT_FINDINGS says that the check ran and found
    // something, EXIT_DONE that it found nothing.
    EXPECT_EQ(run_command({"pruefen", data}, output), EXIT_FINDINGS);
    for (const char* who :
         {"Adler Tom, Schießen 909", "Dietz Leo, Laufen 19:06:04", "Cramer Nils, Fechten 99",
          "ohne Kategorie: Fuchs Emil", "Engel Noah: steht zweimal"}) {
        EXPECT_NE(output.out.find(who), std::string::npos) << who << "\n" << output.out;
    }
    EXPECT_NE(output.out.find("5 Auffälligkeiten in " + data + ".\n"), std::string::npos);

    // Category 8 has none of the five slips, so the same file now gives EXIT_DONE. The output
    // object is used again and compared whole, which works only if run_command replaces the text
    // of the run before.
    EXPECT_EQ(run_command({"pruefen", data, "--kategorie", "8", "--html", dir / "pruefung.html"}, output),
              EXIT_DONE);
    EXPECT_EQ(output.out, "Keine Auffälligkeiten.\nListe in " + dir / "pruefung.html" + " geschrieben.\n");
    EXPECT_NE(file_text(dir / "pruefung.html").find("Keine Auffälligkeiten."), std::string::npos);

    save(competition_of({athlete("Gerber", "Anna", 'W', 'A', {17400, 172, 0, 1100, 46000})}),
         dir / "gut.dat");
    EXPECT_EQ(run_command({"pruefen", dir / "gut.dat"}, output), EXIT_DONE);
    EXPECT_EQ(output.out, "Keine Auffälligkeiten.\n");
    EXPECT_EQ(output.err, "");
}

TEST_F(ReleaseCommand, ARefusedReleaseWritesNothingAndAnyReleaseLeavesTheDataFile) {
    // Contents and file names are taken before the first call, so that the refusal can be shown to
    // add no file and the later release to leave the data unchanged.
    const std::string bytes = file_text(data);
    const std::vector<std::string> names = dir.names();
    CommandOutput output;
    EXPECT_EQ(run_command({"freigabe", data, "--kategorie", "5"}, output), EXIT_FINDINGS);
    EXPECT_NE(output.err.find("Jugend B männl.: Adler Tom, Schießen 909"), std::string::npos) << output.err;
    EXPECT_NE(output.err.find("Jugend B männl. nicht freigegeben"), std::string::npos);
    EXPECT_EQ(dir.names(), names);

    // With --trotzdem the same findings no longer stop the release: they appear as „Hinweis“ in
    // err while the exit code is EXIT_DONE.
    EXPECT_EQ(run_command({"freigabe", data, "--kategorie", "5", "--trotzdem"}, output), EXIT_DONE)
        << output.err;
    EXPECT_EQ(output.out.rfind("Jugend B männl.: Offizielles Ergebnis · freigegeben ", 0), 0u) << output.out;
    EXPECT_NE(output.out.find("Einspruchsfrist bis "), std::string::npos);
    EXPECT_NE(output.err.find("Hinweis: Jugend B männl.: Adler Tom"), std::string::npos);
    EXPECT_EQ(file_text(data), bytes);
    // The release is kept beside the data, as wett.frg for wett.dat, and holds the results as they
    // were at that time, separated by tabs: 15000 is the swimming time 2:30, 40000 the running
    // time 6:40.
    EXPECT_NE(file_text(dir / "wett.frg").find("T\tAdler\tTom\t15000\t909\t3\t1000\t0\t40000\n"),
              std::string::npos);
}

// The evening: released, the page says so for that category only; a result changed afterwards,
// the page names it until the category is released again; withdrawn, it is provisional again.
TEST_F(ReleaseCommand, ThePageShowsEachCategorysState) {
    std::string before = page();
    EXPECT_EQ(count_of(before, "Vorläufiges Ergebnis</strong> · Stand "), 4u);
    EXPECT_EQ(count_of(before, "Offizielles Ergebnis"), 0u);

    CommandOutput output;
    // A window of 0 means no protest period, so the line of the category must not mention one.
    ASSERT_EQ(run_command({"freigabe", data, "--kategorie", "5", "--trotzdem", "--einspruch", "0"}, output),
              EXIT_DONE);
    const std::string released = page();
    const std::string b_male = section_of(released, "Jugend B männl.");
    EXPECT_NE(b_male.find("<strong>Offizielles Ergebnis</strong> · freigegeben "), std::string::npos)
        << b_male;
    EXPECT_EQ(b_male.find("Einspruchsfrist"), std::string::npos);
    EXPECT_NE(section_of(released, "Senioren männl.").find("Vorläufiges Ergebnis"), std::string::npos);
    // One of the four categories has become official, which leaves three provisional.
    EXPECT_EQ(count_of(released, "Vorläufiges Ergebnis</strong>"), 3u);

    Competition c;
    std::string error;
    // The change goes through the data file, because page() reads from there. wett.frg is left
    // alone and still holds 160 rings, which gives 160 → 166 on the page.
    ASSERT_EQ(load_competition(data, c, error), 0);
    for (int i = 0; i < c.participant_count; ++i) {
        if (std::string(c.participants[static_cast<std::size_t>(i)].name) == "Brandt")
            c.participants[static_cast<std::size_t>(i)].shooting_rings = 166;
    }
    save(c, data);
    const std::string changed = section_of(page(), "Jugend B männl.");
    EXPECT_NE(changed.find("<strong>Nach der Freigabe geändert</strong>"), std::string::npos) << changed;
    EXPECT_NE(changed.find("<li>Brandt Eli, Schießen: 160 → 166</li>"), std::string::npos) << changed;

    ASSERT_EQ(run_command({"urkunden", data, dir / "urkunden.html"}, output), EXIT_DONE);
    EXPECT_NE(output.err.find(data + ": Hinweis: Jugend B männl. wurde nach der Freigabe geändert"),
              std::string::npos)
        << output.err;
    EXPECT_NE(output.err.find(data + ": Hinweis: Senioren männl. ist nicht freigegeben"), std::string::npos);
    // The five are one category changed after its release, three not released, and one for the
    // participants without a category.
    EXPECT_EQ(count_of(output.err, "Hinweis: "), 5u);  // 4 categories and those without one

    // Releasing again takes the 166 rings as the released state, so nothing differs any more and
    // the note of the change goes away.
    ASSERT_EQ(run_command({"freigabe", data, "--kategorie", "5", "--trotzdem"}, output), EXIT_DONE);
    EXPECT_EQ(section_of(page(), "Jugend B männl.").find("geändert"), std::string::npos);

    ASSERT_EQ(run_command({"freigabe", data, "--kategorie", "5", "--zuruecknehmen"}, output), EXIT_DONE);
    EXPECT_EQ(count_of(page(), "Vorläufiges Ergebnis</strong>"), 4u);
    // The first withdrawal removed the release, so a second finds nothing to withdraw and fails
    // instead of passing silently.
    EXPECT_EQ(run_command({"freigabe", data, "--kategorie", "5", "--zuruecknehmen"}, output), EXIT_FAILED);
    EXPECT_NE(output.err.find("Jugend B männl. ist nicht freigegeben; nichts geändert"), std::string::npos);
}

TEST_F(ReleaseCommand, WrongCallsAndFilesThatCannotBeUsed) {
    // EXIT_WRONG_CALL stands for arguments that do not fit the command, such as 1441 where 1440 is
    // the highest value. EXIT_FAILED stands for a well-formed call that these data cannot meet,
    // such as releasing a category without participants.
    const struct {
        std::vector<std::string> arguments;
        int code;
        const char* message;
    } cases[] = {
        {{"freigabe", data}, EXIT_WRONG_CALL, "welche Kategorie? --kategorie N fehlt"},
        {{"freigabe", data, "--kategorie", "5", "--einspruch", "1441"},
         EXIT_WRONG_CALL,
         "--einspruch „1441“: erwartet wird eine Zahl von 0 bis 1440"},
        {{"freigabe", data, "--kategorie", "5", "--zuruecknehmen", "--trotzdem"},
         EXIT_WRONG_CALL,
         "--zuruecknehmen geht nicht mit --trotzdem oder --einspruch"},
        {{"freigabe", data, "--kategorie", "5", "--trotzdem=ja"},
         EXIT_WRONG_CALL,
         "unbekannte Option „--trotzdem=ja“"},
        {{"pruefen", data, "--trotzdem"}, EXIT_WRONG_CALL, "unbekannte Option „--trotzdem“"},
        {{"freigabe", data, "--kategorie", "2"},
         EXIT_FAILED,
         "die Kategorie Jugend C weibl. hat keine Teilnehmer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        CommandOutput output;
        EXPECT_EQ(run_command(c.arguments, output), c.code);
        EXPECT_NE(output.err.find(c.message), std::string::npos) << output.err;
    }
    // Checked after all the calls: none of them may have left a release file behind.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"wett.dat"}));

    // A data file whose release file would be itself is never overwritten.
    save(competition_of({athlete("Gerber", "Anna", 'W', 'A', {17400, 172, 0, 1100, 46000})}),
         dir / "abend.frg");
    // The release file has the name of the data file with the ending frg, so abend.frg leads to
    // itself. The bytes are kept here to compare them after the refused call.
    const std::string bytes = file_text(dir / "abend.frg");
    CommandOutput output;
    EXPECT_EQ(run_command({"freigabe", dir / "abend.frg", "--kategorie", "6"}, output), EXIT_FAILED);
    EXPECT_NE(output.err.find("ist eine Datendatei von Malvetrin und wird nicht überschrieben"),
              std::string::npos);
    EXPECT_EQ(file_text(dir / "abend.frg"), bytes);
}

// A damaged release file is named with its line and kept; the page then shows every category
// as provisional and says why.
TEST_F(ReleaseCommand, ADamagedReleaseFileIsKeptAndNamed) {
    put_file(dir / "wett.frg", "# Freigaben\nF\t5\tgestern\t30\n");
    CommandOutput output;
    // The damaged line is about category 5, yet the release of category 8 fails too: the file is
    // not rewritten as long as part of it cannot be read.
    EXPECT_EQ(run_command({"freigabe", data, "--kategorie", "8"}, output), EXIT_FAILED);
    EXPECT_NE(output.err.find(dir / "wett.frg" + ":2: "), std::string::npos) << output.err;
    EXPECT_EQ(file_text(dir / "wett.frg"), "# Freigaben\nF\t5\tgestern\t30\n");

    // Unlike a release, the page is still written and the command ends with EXIT_DONE; the damage
    // is told in err and all four categories fall back to provisional.
    EXPECT_EQ(run_command({"html", data, dir / "ergebnis.html"}, output), EXIT_DONE);
    EXPECT_NE(output.err.find("; alle Kategorien gelten als vorläufig"), std::string::npos);
    EXPECT_EQ(count_of(file_text(dir / "ergebnis.html"), "Vorläufiges Ergebnis</strong>"), 4u);
}

}  // namespace
}  // namespace mv
