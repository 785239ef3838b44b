/*
 * Checks the command line of malvetrin-daten from the arguments to the exit code, the two output
 * texts and the files left on disk. Most tests walk a table of calls, and the outcome separates a
 * wrong call from one whose files cannot be used. Commands that work on files run in scratch
 * directories, where the list of names afterwards shows that nothing extra was left. The service
 * behind "stationen" is replaced by a function that records its options in globals, so that test
 * must count starts as well as read options. The working directory and the umask belong to the
 * whole process, so a test that changes them sets them back.
 */
#include "companion/command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "companion/companion_support.h"

namespace mv {
namespace {

using test::file_text;
using test::fixture_path;
using test::put_file;
using test::run_command;
using test::ScratchDirectory;

// Asking for help wins over the other checks: "import --help" lacks its file names and "html x
// --help" has one too few, yet both succeed. The three spellings --help, -h and --hilfe are
// covered across the rows.
TEST(Command, HelpForEachCommandInGerman) {
    struct Case {
        std::vector<std::string> arguments;
        const char* begins;
    } cases[] = {
        {{"--help"}, "malvetrin-daten – Teilnehmerlisten"},
        {{"import", "--help"}, "Aufruf: malvetrin-daten import LISTE.csv WETTKAMPF.dat\n"},
        {{"export", "-h"}, "Aufruf: malvetrin-daten export WETTKAMPF.dat ERGEBNIS.csv\n"},
        {{"html", "x", "--help"},
         "Aufruf: malvetrin-daten html WETTKAMPF.dat ERGEBNIS.html [--mannschaft K]\n"},
        {{"jagdstart", "--help"}, "Aufruf: malvetrin-daten jagdstart WETTKAMPF.dat [--kategorie N]"},
        {{"mannschaft", "--help"}, "Aufruf: malvetrin-daten mannschaft WETTKAMPF.dat [--wertung K]"},
        {{"urkunden", "--hilfe"},
         "Aufruf: malvetrin-daten urkunden WETTKAMPF.dat URKUNDEN.html [--kategorie N]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
        CommandOutput output;
        EXPECT_EQ(run_command(c.arguments, output), EXIT_DONE);
        // Only the beginning is compared, so the help text may grow below its first line. rfind
        // with position 0 matches at the start or not at all.
        EXPECT_EQ(output.out.rfind(c.begins, 0), 0u) << output.out;
        EXPECT_EQ(output.err, "");
    }
}

// The files named here are not created by the test, so the refusal has to come from the arguments
// alone.
TEST(Command, WrongCallsSayWhatIsWrongAndHowToCall) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{}, "Aufruf:\n  malvetrin-daten import"},
        {{"drucken", "a"}, "malvetrin-daten: unbekannter Befehl „drucken“"},
        {{"import", "liste.csv"},
         "malvetrin-daten import: es fehlen Dateinamen\nAufruf: malvetrin-daten import"},
        {{"export", "a", "b", "c"}, "malvetrin-daten export: zu viele Dateinamen"},
        {{"html", "--csv", "a", "b"}, "malvetrin-daten html: unbekannte Option „--csv“"},
        {{"jagdstart", "w.dat", "--kategorie"}, "malvetrin-daten jagdstart: zu --kategorie fehlt der Wert"},
        {{"jagdstart", "w.dat", "--kategorie", "12"}, "unbekannte Kategorie „12“ (1 bis 11, siehe --help)"},
        {{"jagdstart", "w.dat", "--kategorie", "Mini"}, "unbekannte Kategorie „Mini“"},
        {{"jagdstart", "w.dat", "--csv", "a", "--html", "b"}, "--csv und --html gehen nicht zusammen"},
        {{"jagdstart", "w.dat", "--pdf", "a"}, "unbekannte Option „--pdf“"},
    };
    for (const Case& c : cases) {
        // The message serves as the trace because the first case has no arguments, and front() or
        // back() on an empty vector is undefined.
        SCOPED_TRACE(c.message);
        CommandOutput output;
        EXPECT_EQ(run_command(c.arguments, output), EXIT_WRONG_CALL);
        // The message is searched for anywhere, since several rows hold only the telling piece of
        // it.
        EXPECT_NE(output.err.find(c.message), std::string::npos) << output.err;
        EXPECT_EQ(output.out, "");
    }
}

// Each case must fail without creating its target or touching the files that are already there,
// which the three checks after the loop compare.
TEST(Command, FilesThatCannotBeUsed) {
    ScratchDirectory dir;
    put_file(dir / "liste.csv", "Name\nMeier\n");
    // The length is given because the text contains zero bytes; built from the pointer alone the
    // string would end after the nine letters. With twelve bytes the file is known as a data file
    // but is too short to read, so it is reported as damaged, and it is still protected from being
    // overwritten.
    put_file(dir / "kurz.dat", std::string("MALVETRIN\0\0\0", 12));
    CommandOutput output;
    ASSERT_EQ(run_command({"import", dir / "liste.csv", dir / "wett.dat"}, output), 0) << output.err;
    // The bytes are kept for the comparison at the end, as several cases name this file as source
    // or target.
    const std::string data = file_text(dir / "wett.dat");

    struct Case {
        std::vector<std::string> arguments;
        // dir / "name: text" joins the directory with the whole literal, so one string holds the
        // path and the message that follows it.
        std::string message;
    } cases[] = {
        {{"export", dir / "fehlt.dat", dir / "e.csv"},
         dir / "fehlt.dat: kann nicht gelesen werden: Datei oder Verzeichnis nicht gefunden\n"},
        {{"html", dir / "liste.csv", dir / "e.html"},
         dir / "liste.csv: ist keine Datendatei von Malvetrin\n"},
        {{"jagdstart", dir / "kurz.dat"}, dir / "kurz.dat: ist beschädigt"},
        // Into a file that is no data file nothing is imported, and it stays as it is.
        {{"import", dir / "liste.csv", dir / "liste.csv"},
         dir / "liste.csv: ist keine Datendatei von Malvetrin; nichts geschrieben\n"},
        // A data file where the table belongs is named as such, not read as a table.
        {{"import", dir / "wett.dat", dir / "neu.dat"},
         dir / "wett.dat: ist eine Datendatei von Malvetrin und keine Tabelle; erst die Tabelle (CSV), dann "
               "die Datendatei angeben\n"},
        // A list never replaces a data file, whatever order the names were typed in.
        {{"export", dir / "wett.dat", dir / "wett.dat"},
         dir / "wett.dat: ist eine Datendatei von Malvetrin und wird nicht überschrieben\n"},
        {{"jagdstart", dir / "wett.dat", "--html", dir / "kurz.dat"},
         dir / "kurz.dat: ist eine Datendatei von Malvetrin und wird nicht überschrieben\n"},
        {{"export", dir / "wett.dat", dir / "fehlt/e.csv"},
         dir / "fehlt/e.csv: konnte nicht angelegt werden: Datei oder Verzeichnis nicht gefunden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(run_command(c.arguments, output), EXIT_FAILED);
        // The output object is shared by all cases, so this check at the start also needs each
        // call to replace the text of the one before.
        EXPECT_EQ(output.err.rfind(c.message, 0), 0u) << output.err;
    }
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"kurz.dat", "liste.csv", "wett.dat"}));
    EXPECT_EQ(file_text(dir / "wett.dat"), data);
    EXPECT_EQ(file_text(dir / "liste.csv"), "Name\nMeier\n");
}

// The messages count right, and a file name's control characters reach the terminal as '?' on
// standard output as on standard error.
TEST(Command, MessagesCountAndShowFileNamesHarmlessly) {
    ScratchDirectory dir;
    put_file(dir / "liste.csv", "Name\nMeier\n");
    // The name holds an escape and a bell character; the escape with "[2J" is the sequence that
    // clears a terminal. The file really gets this name, and only the messages differ.
    const std::string data = dir / "w\x1b[2J\a.dat";
    // Each control character becomes one '?', while the printable "[2J" stays as it is.
    const std::string shown = dir / "w?[2J?.dat";
    CommandOutput output;
    ASSERT_EQ(run_command({"import", dir / "liste.csv", data}, output), 0) << output.err;
    EXPECT_EQ(output.out, "1 Teilnehmer aus " + dir / "liste.csv" + " übernommen; " + shown +
                              " neu angelegt, hat jetzt 1 Teilnehmer.\n");
    ASSERT_EQ(run_command({"export", data, dir / "e\x1b.csv"}, output), 0) << output.err;
    EXPECT_EQ(output.out, "Ergebnisse von 1 Teilnehmer in " + dir / "e?.csv" + " geschrieben.\n");
    ASSERT_EQ(run_command({"html", data, dir / "e.html"}, output), 0) << output.err;
    // The list has only a name column, so Meier has no group and the hint is due. One participant
    // takes "steht", two take "stehen" below.
    EXPECT_EQ(output.err,
              shown + ": Hinweis: 1 Teilnehmer ohne Kategorie (Gruppe fehlt) steht in keiner Liste\n");

    // Importing the same list again adds to the data file and does not merge equal names: 1 + 1
    // gives the 2 participants in the plural messages that follow.
    ASSERT_EQ(run_command({"import", dir / "liste.csv", data}, output), 0) << output.err;
    ASSERT_EQ(run_command({"export", data, dir / "e.csv"}, output), 0) << output.err;
    EXPECT_EQ(output.out, "Ergebnisse von 2 Teilnehmern in " + dir / "e.csv" + " geschrieben.\n");
    ASSERT_EQ(run_command({"html", data, dir / "e.html"}, output), 0) << output.err;
    EXPECT_EQ(output.err,
              shown + ": Hinweis: 2 Teilnehmer ohne Kategorie (Gruppe fehlt) stehen in keiner Liste\n");
}

// The program's file code works in the current directory; a path elsewhere must still get
// its temporary file, its backup and the new file in its own directory.
TEST(Command, PathsElsewhereKeepEveryFileBesideTheTarget) {
    // This is the working directory during the imports, so a file written by its bare name would
    // turn up here. It has to be empty at the end.
    ScratchDirectory here;
    ScratchDirectory there;
    std::filesystem::create_directory(there / "2025");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(here / "");
    const std::string data = there / "2025/wett.dat";
    CommandOutput output;
    ASSERT_EQ(run_command({"import", fixture_path("meldeliste_excel_utf8.csv"), data}, output), 0)
        << output.err;
    // The second import finds wett.dat already there, and that is the case in which the old file
    // is kept as wett.bak.
    ASSERT_EQ(run_command({"import", fixture_path("meldeliste_calc_1252.csv"), data}, output), 0)
        << output.err;
    // From within the directory, with a relative path.
    std::filesystem::current_path(there / "2025");
    ASSERT_EQ(run_command({"html", "wett.dat", "../seite.html"}, output), 0) << output.err;
    // The relative names must be resolved against the caller's directory, and the command must
    // leave that directory as it found it.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(there / "2025"));
    std::filesystem::current_path(previous);

    EXPECT_TRUE(here.names().empty());
    EXPECT_EQ(there.names(), (std::vector<std::string>{"2025", "seite.html"}));
    std::vector<std::string> in_year;
    for (const auto& entry : std::filesystem::directory_iterator(there / "2025")) {
        in_year.push_back(entry.path().filename().string());
    }
    // A directory iterator gives the entries in no fixed order, so they are sorted before the
    // comparison.
    std::sort(in_year.begin(), in_year.end());
    EXPECT_EQ(in_year, (std::vector<std::string>{"wett.bak", "wett.dat"}));

    // A page to publish is readable for others; the data file is the owner's, as the program
    // saves it.
    struct stat info {};
    ASSERT_EQ(::stat((there / "seite.html").c_str(), &info), 0);
    // umask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The 0777 removes the file type from the mode. With a umask of 022 the page is expected to
    // have 0666 & ~022 = 0644.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
    ASSERT_EQ(::stat(data.c_str(), &info), 0);
    // The data file's mode does not depend on the umask: read and write for the owner and nothing
    // for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The values lie outside what "anzeige" accepts: port 99999 is above 65535, and a host name is
// refused because an address must be numeric. The last row shows that an option of one command is
// unknown to another.
TEST(LiveCommand, WrongCallsAreRefusedBeforeAnythingIsServed) {
    CommandOutput output;
    const struct {
        std::vector<std::string> arguments;
        const char* text;
    } cases[] = {
        {{"anzeige"}, "es fehlen Dateinamen"},
        {{"anzeige", "a.dat", "b.dat"}, "zu viele Dateinamen"},
        {{"anzeige", "a.dat", "--port", "99999"},
         "--port „99999“: erwartet wird eine Zahl von 1024 bis 65535"},
        {{"anzeige", "a.dat", "--wechsel", "2"}, "--wechsel „2“"},
        {{"anzeige", "a.dat", "--mannschaft", "0"}, "--mannschaft „0“"},
        {{"anzeige", "a.dat", "--adresse", "halle.local"}, "ist keine IP-Adresse"},
        {{"anzeige", "a.dat", "--csv", "x.csv"}, "unbekannte Option „--csv“"},
        {{"anzeige", "a.dat", "--verzeichnis"}, "zu --verzeichnis fehlt der Wert"},
        {{"jagdstart", "a.dat", "--port", "8080"}, "unbekannte Option „--port“"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(test::run_command(c.arguments, output), EXIT_WRONG_CALL);
        EXPECT_NE(output.err.find(c.text), std::string::npos) << output.err;
    }
}

}  // namespace
}  // namespace mv

namespace mv {
namespace {

using test::rider;
using test::save_with_participants;

// What the stations' service was started with, by the last call of the stand-in below.
StationOptions started_stations;
// The count shows whether a service was started at all; the options alone would still hold those
// of an earlier call.
int started_stations_count = 0;

// Takes the place of the real service in run_companion. It copies the options, so they can be read
// after the call, and returns at once where a service would keep running.
int stand_in_stations(const StationOptions& options, std::string&) {
    started_stations = options;
    ++started_stations_count;
    return EXIT_DONE;
}

TEST(Command, StationsTakeTheirOptions) {
    started_stations_count = 0;
    CommandOutput output;
    // Values are given in both forms, after a space and after an equals sign. --neu is a switch
    // without a value, and --ohne takes several disciplines separated by commas.
    ASSERT_EQ(run_companion({"stationen", "w.dat", "--port", "9000", "--adresse", "0.0.0.0", "--blatt=b.html",
                             "--neu", "--ohne", "reiten,schiessen"},
                            output, nullptr, &stand_in_stations),
              EXIT_DONE)
        << output.err;
    ASSERT_EQ(started_stations_count, 1);
    EXPECT_EQ(started_stations.path, "w.dat");
    EXPECT_EQ(started_stations.port, 9000);
    EXPECT_EQ(started_stations.address, "0.0.0.0");
    EXPECT_EQ(started_stations.sheet, "b.html");
    EXPECT_TRUE(started_stations.renew);
    EXPECT_TRUE(started_stations.without[DISCIPLINE_RIDING]);
    EXPECT_TRUE(started_stations.without[DISCIPLINE_SHOOTING]);
    EXPECT_FALSE(started_stations.without[DISCIPLINE_FENCING]);

    ASSERT_EQ(run_companion({"stationen", "w.dat"}, output, nullptr, &stand_in_stations), EXIT_DONE);
    EXPECT_EQ(started_stations.port, 8080);
    EXPECT_EQ(started_stations.address, "127.0.0.1");
    EXPECT_FALSE(started_stations.renew);

    // "reiten," is refused because an empty name is left after the comma, and "--neu=ja" because a
    // switch takes no value. --wechsel is known to "anzeige" but not here.
    const std::vector<std::string> wrong[] = {
        {"stationen", "w.dat", "--ohne", "kegeln"},   {"stationen", "w.dat", "--ohne", "reiten,"},
        {"stationen", "w.dat", "--neu=ja"},           {"stationen", "w.dat", "--blatt"},
        {"stationen", "w.dat", "--adresse", "halle"}, {"stationen", "w.dat", "--port", "80"},
        {"stationen", "w.dat", "--wechsel", "5"},
    };
    for (const std::vector<std::string>& arguments : wrong) {
        SCOPED_TRACE(arguments.back());
        CommandOutput refused;
        EXPECT_EQ(run_companion(arguments, refused, nullptr, &stand_in_stations), EXIT_WRONG_CALL);
        EXPECT_NE(refused.err.find("malvetrin-daten stationen: "), std::string::npos) << refused.err;
    }
    // Still the two good starts from above: none of the refused calls reached the service.
    EXPECT_EQ(started_stations_count, 2);

    // The sheet never takes the place of a data file.
    const ScratchDirectory dir;
    // A real data file is saved, as the refusal depends on what the target holds.
    save_with_participants({rider("Meier", "Jo", 'M', 'S', "SC", 900)}, dir / "wett.dat");
    CommandOutput over_data;
    // The options are well formed, so this is a failure and not a wrong call. The target has to be
    // checked before the service starts, which the unchanged count confirms.
    EXPECT_EQ(run_companion({"stationen", dir / "wett.dat", "--blatt", dir / "wett.dat"}, over_data, nullptr,
                            &stand_in_stations),
              EXIT_FAILED);
    EXPECT_NE(over_data.err.find("wird nicht überschrieben"), std::string::npos) << over_data.err;
    EXPECT_EQ(started_stations_count, 2);
}

}  // namespace
}  // namespace mv
