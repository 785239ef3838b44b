/*
 * Checks the import of participant lists, from single cells up to the import command working on
 * real files. The cell tests call the parsers directly, with one value for a refused cell and
 * another for an empty one. The file tests run the command in a scratch directory and look at its
 * status, its messages, the names left in the directory and the data file read back. Reading back
 * goes through the global competition, so checks on that state have to follow the load they rely
 * on. A list with a mistake must leave the directory as it was.
 */
#include "companion/participant_import.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "companion/companion_support.h"
#include "companion/competition_files.h"
#include "competition/category.h"
#include "competition/competition_state.h"
#include "datafile/data_file.h"
#include "platform/code_page.h"
#include "support/other_program.h"

namespace mv {
namespace {

using test::file_text;
using test::fixture_path;
using test::put_file;
using test::run_command;
using test::ScratchDirectory;

// Case, blanks around the word, hyphens and a closing dot make no difference, but the word itself
// must match whole: Namen is unknown although it begins with Name.
TEST(ImportCells, HeadersAsPeopleWriteThem) {
    struct Case {
        const char* header;
        ImportColumn column;
    } cases[] = {
        {"Name", ImportColumn::name},
        {"NACHNAME", ImportColumn::name},
        {" Vorname ", ImportColumn::first_name},
        {"Vor-Name", ImportColumn::first_name},
        {"geschlecht", ImportColumn::sex},
        {"Jahrgang", ImportColumn::birth_year},
        {"Jg.", ImportColumn::birth_year},
        {"Gruppe", ImportColumn::group},
        {"Lauf-Bestzeit", ImportColumn::best_run_time},
        {"Verein", ImportColumn::club},
        {"Startnummer", ImportColumn::unknown},
        {"Namen", ImportColumn::unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(column_of_header(c.header), c.column);
    }
}

// Each cell goes through all three parsers, since the same text can mean different things by
// column: m is male as a sex and Mini as a group. -1 stands for refused and 0 for empty, which is
// allowed in all three columns.
TEST(ImportCells, SexGroupAndYear) {
    struct Case {
        const char* cell;
        // Group letters are stored as capitals except for Mini, which is a small m. Years are kept
        // as their last two digits, so 1985 and 85 both give 85 and 2007 gives 7, while 185 and
        // 1850 are refused.
        int sex, group, year;
    } cases[] = {
        {"", 0, 0, 0},
        {"m", 'M', 'm', -1},  // in the group column m and M are Mini, as the group field takes them
        {"M", 'M', 'm', -1},
        {"w", 'W', -1, -1},
        {"W", 'W', -1, -1},
        {"männlich", 'M', -1, -1},
        {"Maennlich", 'M', -1, -1},
        {"männl.", 'M', -1, -1},
        {"weiblich", 'W', -1, -1},
        {"Weibl.", 'W', -1, -1},
        {"c", -1, 'C', -1},
        {"B", -1, 'B', -1},
        {" a ", -1, 'A', -1},
        {"j", -1, 'J', -1},
        {"S", -1, 'S', -1},
        {"D", -1, -1, -1},
        {"CB", -1, -1, -1},
        {"85", -1, -1, 85},
        {"5", -1, -1, 5},
        {"05", -1, -1, 5},
        {"1985", -1, -1, 85},
        {"2007", -1, -1, 7},
        {"19855", -1, -1, -1},
        {"185", -1, -1, -1},
        {"1850", -1, -1, -1},
        {"85a", -1, -1, -1},
        {"-5", -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(sex_of_cell(c.cell), c.sex);
        EXPECT_EQ(group_of_cell(c.cell), c.group);
        EXPECT_EQ(birth_year_of_cell(c.cell), c.year);
    }
}

// Times are in hundredths of a second: 4:35,2 is 275 s and two tenths, so 27500 + 20 = 27520. A
// lone number is seconds, 90 giving 9000. A hyphen may stand for the colon and a dot for the
// comma.
TEST(ImportCells, BestRunTimeAsTheTimeFieldTakesIt) {
    struct Case {
        const char* cell;
        // -1 marks a refused cell. 00:00:04:35 and 1:02:03,45x are exactly 11 characters long, so
        // they fit the field and are refused for their content, not for their width.
        std::int32_t time;
    } cases[] = {
        {"", 0},
        {"4:35,2", 27520},
        {"4-35,2", 27520},
        {"04:35,20", 27520},
        {"4:35.2", 27520},
        {"13:40,99", 82099},
        {"1:02:03", 372300},
        {"90", 9000},
        {"4:35,123", -1},     // three digits after the comma cannot be typed
        {"00:00:04:35", -1},  // a third ':'
        {"1:02:03,45x", -1},
        {"4:3x", -1},
        {"4 min", -1},
        {"123456789012", -1},  // wider than the field's 11 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(best_run_time_of_cell(c.cell), c.time);
    }
}

// The width counts characters as stored, one byte each in code page 437. Ölschläger-Ab takes 15
// bytes in UTF-8 but 13 in the field, so measuring the UTF-8 text would refuse it.
TEST(ImportCells, TextsInCodePage437WithinTheirWidth) {
    struct Case {
        const char* cell;
        std::size_t width;
        const char* stored;  // code page 437; nullptr when refused
    } cases[] = {
        {"Müller", 13, "Müller"_cp},
        {"  Weiß  ", 13, "Weiß"_cp},
        {"Zoë", 13, "Zoë"_cp},
        {"Ölschläger-Ab", 13, "Ölschläger-Ab"_cp},  // exactly 13
        {"Ölschläger-Abc", 13, nullptr},
        {"TSV\nÖhringen", 12, "TSV Öhringen"_cp},  // a line break inside the cell is a blank
        {"Łukasz", 13, nullptr},
        {"Anna ♥", 13, nullptr},  // a glyph among the control codes would be a control byte
        {"An\x1b[2Jna", 13, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        // Room for the widest case, 13 characters, and the closing zero byte.
        char field[14];
        const std::string problem = text_of_cell(c.cell, field, c.width);
        // For a refused cell the test asks only for a message; what the field then holds is left
        // open.
        if (c.stored == nullptr) {
            EXPECT_FALSE(problem.empty());
        } else {
            EXPECT_EQ(problem, "");
            EXPECT_STREQ(field, c.stored);
        }
    }
}

// The participants of a data file, as name, first name, sex, year, group, best time, club.
struct Row {
    std::string name, first_name;
    char sex;
    int year;
    char group;
    std::int32_t best;
    std::string club;
    // Compares all members, so two lists of rows can be checked with a single EXPECT_EQ.
    bool operator==(const Row&) const = default;
};

// GoogleTest finds this function by its name and the type's namespace. Without it, a failed
// comparison would show a row as raw bytes instead of readable fields.
void PrintTo(const Row& r, std::ostream* os) {
    *os << r.name << "|" << r.first_name << "|" << r.sex << "|" << r.year << "|" << r.group << "|" << r.best
        << "|" << r.club;
}

// Loads the file into the global competition and leaves it there. The tests below use that after
// the call, when they look at participant_count or a swim time that a Row does not hold.
std::vector<Row> rows_of_file(const std::string& path) {
    std::string error;
    EXPECT_EQ(load_competition(path, competition, error), 0) << error;
    std::vector<Row> rows;
    for (int i = 0; i < competition.participant_count; ++i) {
        const Participant& p = participant(i);
        rows.push_back({p.name, p.first_name, p.sex, p.birth_year, p.group, p.best_run_time, p.club});
    }
    return rows;
}

// What the first list must give, in the order of its lines. Texts are in code page 437, years have
// two digits and best times are hundredths, 27520 being 4:35,2 and 0 meaning none. The club names
// with a semicolon and with quotation marks show that quoted cells are taken apart correctly.
const std::vector<Row> excel_rows = {
    {"Müller"_cp, "Jürgen"_cp, 'M', 12, 'C', 27520, "TV 1; Süd"_cp},
    {"Weiß"_cp, "Zoë"_cp, 'W', 13, 'C', 25000, "SC Nord"},
    {"Ölschläger"_cp, "Käthe"_cp, 'W', 9, 'B', 0, "SV \"Blau\""},
    {"Groß"_cp, "Ben", 'M', 90, 'S', 82099, "Post SV"},
};
// The second list, expected behind the first. The small m is the group Mini, and the blank in TSV
// Öhringen stands where the cell has a line break.
const std::vector<Row> calc_rows = {
    {"Bäcker"_cp, "Jonas", 'M', 11, 'm', 23800, "SC Süd;Ost"_cp},
    {"Strauß"_cp, "Änne"_cp, 'W', 10, 'A', 0, "TSV Öhringen"_cp},
    {"Kühn"_cp, "Ülrich"_cp, 'M', 8, 'J', 90000, "RSV"},
};

TEST(ImportFiles, SpreadsheetFilesMakeANewDataFileAndAddToIt) {
    ScratchDirectory dir;
    const std::string data = dir / "wett.dat";
    CommandOutput output;

    // Excel's "CSV UTF-8": byte order mark, ';', CRLF, a quoted ';', a column it does not know.
    ASSERT_EQ(run_command({"import", fixture_path("meldeliste_excel_utf8.csv"), data}, output), 0)
        << output.err;
    EXPECT_NE(output.err.find("meldeliste_excel_utf8.csv:1: Hinweis: unbekannte Spalte „Bemerkung“"),
              std::string::npos)
        << output.err;
    EXPECT_NE(output.out.find("4 Teilnehmer"), std::string::npos) << output.out;
    EXPECT_EQ(rows_of_file(data), excel_rows);
    EXPECT_EQ(competition.participant_count, 4);
    EXPECT_EQ(competition.rating_basis.run_reference[CATEGORY_MINI], 24000);  // the built-in basis
    // A new data file has no predecessor, so there must be no backup yet.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"wett.dat"});

    // Results typed in meanwhile stay; the next list comes behind, the old file is the backup.
    participant(1).swim_time = 9000;
    std::string error;
    ASSERT_EQ(save_competition(competition, data, error), 0) << error;
    // Taken after the swim time is saved and before the second import, because these are the bytes
    // the backup must hold.
    const std::string before = file_text(data);

    // LibreOffice's "Text CSV": Windows-1252, LF, other order and case, Alt+Enter in a cell.
    ASSERT_EQ(run_command({"import", fixture_path("meldeliste_calc_1252.csv"), data}, output), 0)
        << output.err;
    std::vector<Row> all = excel_rows;
    all.insert(all.end(), calc_rows.begin(), calc_rows.end());
    EXPECT_EQ(rows_of_file(data), all);
    // Index 1 still names the same participant, since new ones are added at the end. Rows carry no
    // swim time, so the comparison above would not notice a lost result.
    EXPECT_EQ(participant(1).swim_time, 9000);
    // The names come sorted, which puts wett.bak before wett.dat.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"wett.bak", "wett.dat"}));
    EXPECT_EQ(file_text(dir / "wett.bak"), before);
}

TEST(ImportFiles, EveryMistakeNamedWithItsLineAndNothingWritten) {
    ScratchDirectory dir;
    const std::string list = fixture_path("meldeliste_fehler.csv");
    CommandOutput output;
    EXPECT_EQ(run_command({"import", list, dir / "wett.dat"}, output), EXIT_FAILED);
    // Eight lines of the list are wrong and the last text checks the total. Lengths are counted in
    // characters: Müller-Lüdenscheidt has 19 although it takes 21 bytes in UTF-8. The limit
    // differs by column, 13 for the name and 12 for the club.
    const char* expected[] = {
        ":2: Name: „Müller-Lüdenscheidt“ ist länger als 13 Zeichen (19)",
        ":3: Vorname: das Zeichen „Ł“ gibt es im Zeichensatz des Programms (Codepage 437) nicht",
        ":4: unbekanntes Geschlecht „x“",
        ":5: unbekannte Gruppe „D“",
        ":6: ungültiger Jahrgang „19855“",
        ":7: ungültige Laufbestzeit „4:3x“",
        ":9: mehr Felder als Spalten in der Kopfzeile",
        ":10: Verein: „Schwimmfreunde Nord“ ist länger als 12 Zeichen (19)",
        ": 8 Fehler, ",
    };
    for (const char* text : expected) {
        SCOPED_TRACE(text);
        // The path is joined to the text so that each message must begin with file and line,
        // without anything between them.
        EXPECT_NE(output.err.find(list + text), std::string::npos) << output.err;
    }
    EXPECT_EQ(output.err.find(":8:"), std::string::npos);
    EXPECT_EQ(output.err.find(":11:"), std::string::npos);
    EXPECT_EQ(output.out, "");
    EXPECT_TRUE(dir.names().empty());

    // An existing data file stays as it was, without a backup.
    ASSERT_EQ(run_command({"import", fixture_path("meldeliste_excel_utf8.csv"), dir / "wett.dat"}, output),
              0);
    const std::string before = file_text(dir / "wett.dat");
    EXPECT_EQ(run_command({"import", list, dir / "wett.dat"}, output), EXIT_FAILED);
    EXPECT_NE(output.err.find("wett.dat bleibt unverändert"), std::string::npos) << output.err;
    EXPECT_EQ(file_text(dir / "wett.dat"), before);
    // A backup here would mean that the refused import had already begun to replace the file.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"wett.dat"});
}

// The program has the data file loaded: the import leaves it to the program, whose next save
// would replace the participants added.
TEST(ImportFiles, NotIntoAFileTheProgramWorksOn) {
    ScratchDirectory dir;
    CommandOutput output;
    ASSERT_EQ(run_command({"import", fixture_path("meldeliste_excel_utf8.csv"), dir / "wett.dat"}, output),
              0);
    const std::string before = file_text(dir / "wett.dat");
    // Made after the first import, because an import is refused while it exists. Being declared
    // after the directory, it is also destroyed before the directory is removed.
    test::OtherProgram program((dir / "wett.dat").c_str());
    EXPECT_EQ(run_command({"import", fixture_path("meldeliste_calc_1252.csv"), dir / "wett.dat"}, output),
              EXIT_FAILED);
    // The message names the process, so the expected text is built from the number of the one just
    // started.
    EXPECT_NE(output.err.find("wett.dat: wird schon in einem anderen Fenster bearbeitet (Prozess " +
                              std::to_string(program.pid()) + "); nichts geschrieben"),
              std::string::npos)
        << output.err;
    EXPECT_EQ(file_text(dir / "wett.dat"), before);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"wett.dat"});
}

TEST(ImportFiles, TwoHundredParticipantsInAllAtMost) {
    ScratchDirectory dir;
    std::string list = "Name;Gruppe\n";
    // The longest of these names, Teilnehmer195, has exactly the 13 characters a name may have, so
    // the list fails neither by width nor by number.
    for (int i = 0; i < 196; ++i) list += "Teilnehmer" + std::to_string(i) + ";C\n";
    put_file(dir / "a.csv", list);
    CommandOutput output;
    ASSERT_EQ(run_command({"import", dir / "a.csv", dir / "wett.dat"}, output), 0) << output.err;

    put_file(dir / "b.csv", "Name;Gruppe\nA;m\nB;m\nC;m\nD;m\nE;m\nF;m\n");
    EXPECT_EQ(run_command({"import", dir / "b.csv", dir / "wett.dat"}, output), EXIT_FAILED);
    // Rows 2 to 5 are participants 197 to 200; row 6 would be the 201st.
    EXPECT_NE(output.err.find(dir / "b.csv:6: mehr als 200 Teilnehmer (196 stehen schon im Wettkampf)"),
              std::string::npos)
        << output.err;
    // The limit is reported once, at the first row that goes beyond it. Row 7 would be the 202nd
    // participant and gets no message of its own.
    EXPECT_EQ(output.err.find("b.csv:7: mehr als 200"), std::string::npos) << output.err;

    // Four rows fit exactly, 196 + 4 = 200. This also shows that the refused list left none of its
    // rows behind, since otherwise there would be no room.
    put_file(dir / "c.csv", "Name;Gruppe\nA;m\nB;m\nC;m\nD;m\n");
    ASSERT_EQ(run_command({"import", dir / "c.csv", dir / "wett.dat"}, output), 0) << output.err;
    std::string error;
    ASSERT_EQ(load_competition(dir / "wett.dat", competition, error), 0);
    EXPECT_EQ(competition.participant_count, 200);
}

TEST(ImportFiles, ListsThatCannotBeTaken) {
    struct Case {
        const char* list;
        const char* message;
    } cases[] = {
        {"", ": die Liste ist leer"},
        {"Vorname;Verein\nAnna;SC\n", ":1: die Kopfzeile hat keine Spalte Name (oder Nachname)"},
        {"Name;Nachname\nA;B\n", ":1: die Spalte Name steht zweimal in der Kopfzeile"},
        {"Name;Verein\n", ": die Liste enthält keine Teilnehmer"},
        {"Name;Verein\n;SC Nord\n", ":2: Name fehlt"},
        {"Name;Verein\n\"Meier;SC\n",
         ":2: das Anführungszeichen am Anfang dieses Feldes wird nie geschlossen"},
    };
    ScratchDirectory dir;
    for (const Case& c : cases) {
        const std::string message = c.message;
        SCOPED_TRACE(message);
        put_file(dir / "liste.csv", c.list);
        CommandOutput output;
        EXPECT_EQ(run_command({"import", dir / "liste.csv", dir / "wett.dat"}, output), EXIT_FAILED);
        EXPECT_NE(output.err.find(dir / "liste.csv" + message), std::string::npos) << output.err;
        // The list is the only file left, so a refused list does not even create an empty data
        // file.
        EXPECT_EQ(dir.names(), std::vector<std::string>{"liste.csv"});
    }
}

// A message quotes at most a cell's first 40 characters: a cell of megabytes is one short line.
TEST(ImportFiles, MessagesQuoteACellsFirstFortyCharacters) {
    ScratchDirectory dir;
    std::string huge;
    for (int i = 0; i < 500000; ++i) huge += "ö";
    put_file(dir / "liste.csv", "Name;Gruppe\nMeier;" + huge + "\n" + std::string(40, 'N') + ";C\n");
    CommandOutput output;
    EXPECT_EQ(run_command({"import", dir / "liste.csv", dir / "wett.dat"}, output), EXIT_FAILED);
    // Each ö is two bytes in UTF-8, so the first 40 characters are 80 bytes. Counting bytes
    // instead would quote 20 letters. The ellipsis marks that the cell goes on.
    EXPECT_NE(output.err.find(":2: unbekannte Gruppe „" + huge.substr(0, 80) + "…“ (m, C, B, A, J oder S)\n"),
              std::string::npos)
        << output.err.substr(0, 300);
    // Forty characters exactly are quoted whole.
    EXPECT_NE(output.err.find(":3: Name: „" + std::string(40, 'N') + "“ ist länger als 13 Zeichen (40)"),
              std::string::npos)
        << output.err.substr(0, 300);
    // The cell alone is a million bytes, so this bound fails if it gets into the output by some
    // other way. The texts shown on failure are cut to 300 bytes for the same reason.
    EXPECT_LT(output.err.size(), 600u);
}

TEST(ImportFiles, WarningsForRowsThatAreTakenAllTheSame) {
    ScratchDirectory dir;
    put_file(dir / "liste.csv",
             "Name;Vorname;Gruppe;Geschlecht\nMeier;Anna;;w\nSchulz;Tom;C;\nLang;Ida;m;\nmeier;ANNA;B;w\n");
    CommandOutput output;
    // Status 0 although three of the four rows draw a note: notes do not stop an import as errors
    // do.
    ASSERT_EQ(run_command({"import", dir / "liste.csv", dir / "wett.dat"}, output), 0) << output.err;
    const std::string at = dir / "liste.csv";
    EXPECT_NE(output.err.find(at + ":2: Hinweis: keine Gruppe: erscheint in keiner Ergebnisliste"),
              std::string::npos);
    EXPECT_NE(output.err.find(at + ":3: Hinweis: kein Geschlecht: zählt als männlich"), std::string::npos);
    EXPECT_EQ(output.err.find(at + ":4:"), std::string::npos) << output.err;  // Mini needs no sex
    EXPECT_NE(output.err.find(at + ":5: Hinweis: meier ANNA steht schon im Wettkampf oder weiter oben"),
              std::string::npos)
        << output.err;
}

}  // namespace
}  // namespace mv
