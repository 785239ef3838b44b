// The certificates: the program's own page, the choice of participants, and the club's own
// template with its placeholders.
#include "companion/certificates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "companion/command.h"
#include "companion/companion_support.h"
#include "companion/competition_files.h"
#include "competition/competition_state.h"
#include "platform/code_page.h"

namespace mv {
namespace {

using test::file_text;
using test::put_file;
using test::run_command;
using test::ScratchDirectory;
using test::set_field;

// Matches may overlap, because the search resumes one character after the last hit and not after
// the whole part. For an opening tag this makes no difference, as it cannot overlap itself.
std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The names on the certificates of a page, in their order.
std::vector<std::string> names_on(const std::string& page, const std::string& before,
                                  const std::string& after) {
    // The text between before and the next after is taken for each hit, so a longer before also
    // cuts off a common prefix: one that ends in "Kim " turns "Kim Ohm" into "Ohm".
    std::vector<std::string> names;
    for (std::size_t at = page.find(before); at != std::string::npos; at = page.find(before, at + 1)) {
        const std::size_t start = at + before.size();
        // If after does not follow, find gives npos and the length becomes huge. substr then stops
        // at the end of the page, so the rest of the page is returned as a name and the comparison
        // in the test fails.
        names.push_back(page.substr(start, page.find(after, start) - start));
    }
    return names;
}

// The entries are built by hand and given straight to certificates_html, so ranking, files and the
// command line play no part. Checked are the wording, the escaping and the layout for given
// results.
TEST(Certificates, PageInTheProgramsDesign) {
    start_new_competition(competition);
    // The title goes through _cp into the competition record, while the entries below take plain
    // literals. Both must come out in the page in one encoding, as the expected parts are plain
    // literals too.
    set_field(competition.title, "Kreismeisterschaft <Fünfkampf>"_cp);
    set_field(competition.date, "07.06.25");
    RankedEntry entry;
    entry.category = CATEGORY_B_MALE;
    entry.place = 2;
    entry.name = "Schütz";
    entry.first_name = "Lukas & Co";
    entry.club = "Post \"SV\"";
    entry.swim_time = "2:45";
    entry.run_time = "6:20";
    entry.shooting_rings = 160;
    entry.fencing_wins = 1;
    // The five add up to the total below: 850 + 940 + 725 + 1630 + 1100 = 5245. No riding time is
    // set, so the riding row is expected with its points but with a dash in the middle cell.
    entry.swimming = 850, entry.shooting = 940, entry.fencing = 725, entry.riding = 1630,
    entry.running = 1100;
    entry.total = 5245;
    // The copy keeps the club, the category and the points of the disciplines, so its total of 1
    // does not match their sum. The page must print the total it is given and not add up the rows;
    // 1 also needs the singular "Punkt".
    RankedEntry first = entry;
    first.place = 1, first.name = "Bäcker", first.first_name = "Jonas", first.total = 1;

    const std::string page = certificates_html(competition, {first, entry});
    EXPECT_EQ(count_of(page, "<section class=\"urkunde\">"), 2u);
    // The first name stands before the surname, though the entry holds them apart, and its
    // ampersand is escaped. The title and the club below do the same for angle brackets and double
    // quotes.
    EXPECT_EQ(names_on(page, "<p class=\"name\">", "</p>"),
              (std::vector<std::string>{"Jonas Bäcker", "Lukas &amp; Co Schütz"}));
    // Parts that span several lines also fix the order of neighbours: the place before the points,
    // and the rows from swimming to running with the total last. A changed line break in the page
    // fails them too.
    for (const char* part : {
             "<title>Urkunden – Kreismeisterschaft &lt;Fünfkampf&gt;</title>",
             "<p class=\"wettkampf\">Kreismeisterschaft &lt;Fünfkampf&gt;</p>\n<p "
             "class=\"datum\">07.06.25</p>",
             "<h1>Urkunde</h1>",
             "<p class=\"verein\">Post &quot;SV&quot;</p>",
             "<p class=\"kategorie\">Jugend B männl.</p>",
             "<p class=\"platz\">2. Platz</p>\n<p class=\"punkte\">mit 5245 Punkten</p>",
             "<p class=\"platz\">1. Platz</p>\n<p class=\"punkte\">mit 1 Punkt</p>",
             "<tr><td>Schwimmen</td><td>2:45</td><td class=\"n\">850</td></tr>\n"
             "<tr><td>Schießen</td><td>160 Ringe</td><td class=\"n\">940</td></tr>\n"
             "<tr><td>Fechten</td><td>1 Sieg</td><td class=\"n\">725</td></tr>\n"
             "<tr><td>Reiten</td><td>–</td><td class=\"n\">1630</td></tr>\n"
             "<tr><td>Laufen</td><td>6:20</td><td class=\"n\">1100</td></tr>\n"
             "<tr class=\"gesamt\"><td>Gesamt</td><td></td><td class=\"n\">5245</td></tr>",
             "<p class=\"unterschrift\">Wettkampfleitung</p>",
             // One sheet each when printed.
             "@page { size: A4 portrait; margin: 0; }",
             ".urkunde:last-child { break-after: auto;",
         }) {
        SCOPED_TRACE(part);
        EXPECT_NE(page.find(part), std::string::npos);
    }
    // The page must show completely from its one file, so it may not load a script, a style sheet
    // or a picture from elsewhere. These are plain substrings: a title that contained "http:"
    // would be a hit as well.
    for (const char* outside : {"<script", "<link", "src=", "url(", "http:", "https:", "@import"}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(page.find(outside), std::string::npos);
    }
}

// One ring, win or point is singular; none and more are plural.
TEST(Certificates, CountsInTheirSingularOnlyForOne) {
    // One count goes into the rings, the wins and the total at once, so a single certificate per
    // row covers all three words.
    struct Case {
        int count;
        const char* rings;
        const char* wins;
        const char* points;
    };
    const Case cases[] = {
        {0, "0 Ringe", "0 Siege", "mit 0 Punkten"},
        {1, "1 Ring", "1 Sieg", "mit 1 Punkt"},
        {2, "2 Ringe", "2 Siege", "mit 2 Punkten"},
    };
    start_new_competition(competition);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        RankedEntry entry;
        entry.place = 1;
        entry.name = "Berg";
        entry.shooting_rings = c.count;
        entry.fencing_wins = c.count;
        entry.total = c.count;
        const std::string page = certificates_html(competition, {entry});
        // The closing tag belongs to the search: without it "1 Ring" would also be found in "1
        // Ringe", and a wrong plural would pass. The std::string around the middle piece is needed
        // because two character pointers cannot be added.
        for (const std::string& part : {"<tr><td>Schießen</td><td>" + std::string(c.rings) + "</td>",
                                        "<tr><td>Fechten</td><td>" + std::string(c.wins) + "</td>",
                                        "<p class=\"punkte\">" + std::string(c.points) + "</p>"}) {
            SCOPED_TRACE(part);
            EXPECT_NE(page.find(part), std::string::npos);
        }
    }
}

// The fixed first name lets the tests cut off "Kim " and compare surnames alone. The 11 comes back
// as the Jahrgang in the filled template.
Participant rider(const char* name, char sex, char group, const char* club, int points) {
    return test::rider(name, "Kim", sex, group, club, points, 11);
}

// Totals are the riding points: Mini Ohm 300, Uhl 200; Jugend B männl. Öz 900, Berg 800,
// Kühn 700; Gast has no group.
class CertificateCompetition : public ::testing::Test {
protected:
    // The riders are saved in mixed order, so the expected order cannot simply come from the file.
    // Gast has the most points, 999, and would lead a list if a blank group were ranked. Ohm ('M')
    // and Uhl ('W') share Mini, while group B is split by sex.
    void SetUp() override {
        // The competition is a global that other tests fill too, so it is emptied before the title
        // and date are set.
        start_new_competition(competition);
        set_field(competition.title, "Vereinspokal \"Süd\""_cp);
        set_field(competition.date, "14.06.25");
        test::save_with_participants(
            {
                rider("Berg", 'M', 'B', "SC Nord", 800),
                rider("Uhl", 'W', 'm', "TV Süd"_cp, 200),
                rider("Öz"_cp, 'M', 'B', "TV Süd"_cp, 900),
                rider("Gast", 'M', ' ', "", 999),
                rider("Kühn"_cp, 'M', 'B', "<SV>", 700),
                rider("Ohm", 'M', 'm', "SC Nord", 300),
            },
            data);
    }

    // dir has to be declared first: members are initialised in the order of their declaration, and
    // the two paths are built from it.
    ScratchDirectory dir;
    const std::string data = dir / "wett.dat";
    const std::string page_path = dir / "urkunden.html";
};

// Without options the categories follow one another and the places start again in each: Mini 1 and
// 2, then Jugend B männl. 1 to 3. With a category and a last place only that part of the page
// remains.
TEST_F(CertificateCompetition, OnePerParticipantInListOrderOrTheFirstPlacesOfACategory) {
    CommandOutput output;
    ASSERT_EQ(run_command({"urkunden", data, page_path}, output), 0) << output.err;
    EXPECT_EQ(output.out, "5 Urkunden in " + page_path + " geschrieben.\n");
    // Printed all the same, a category not released says so in a line of its own.
    const std::string not_released = " ist nicht freigegeben; die Urkunden zeigen das vorläufige Ergebnis\n";
    // The hints go to standard error and do not change the exit code of 0. The one about the
    // missing group comes first, then one for each category on the page, in page order.
    EXPECT_EQ(output.err,
              data + ": Hinweis: 1 Teilnehmer ohne Kategorie (Gruppe fehlt) steht in keiner Liste\n" + data +
                  ": Hinweis: Mini" + not_released + data + ": Hinweis: Jugend B männl." + not_released);
    const std::string page = file_text(page_path);
    EXPECT_EQ(names_on(page, "<p class=\"name\">Kim ", "</p>"),
              (std::vector<std::string>{"Ohm", "Uhl", "Öz", "Berg", "Kühn"}));
    EXPECT_EQ(names_on(page, "<p class=\"platz\">", "</p>"),
              (std::vector<std::string>{"1. Platz", "2. Platz", "1. Platz", "2. Platz", "3. Platz"}));

    // Category 5 is Jugend B männl., and place 2 as the last one leaves out Kühn with 700 points.
    // The hints shrink with the choice: neither Gast nor Mini is mentioned any more.
    ASSERT_EQ(run_command({"urkunden", data, page_path, "--kategorie", "5", "--bis-platz", "2"}, output), 0)
        << output.err;
    EXPECT_EQ(output.out, "2 Urkunden in " + page_path + " geschrieben.\n");
    EXPECT_EQ(output.err, data + ": Hinweis: Jugend B männl." + not_released);
    EXPECT_EQ(names_on(file_text(page_path), "<p class=\"name\">Kim ", "</p>"),
              (std::vector<std::string>{"Öz", "Berg"}));
}

// The template varies its spelling on purpose: spaces inside the braces, "name" in small letters
// and a closing head tag in capitals must all be understood. The title placeholder also stands in
// the head, where it is allowed because it is the same for every certificate.
constexpr const char* FORM =
    "<!DOCTYPE html>\n"
    "<html><head><meta charset=\"utf-8\"><title>{{Titel}}</title>\n"
    "<style>body { font-family: serif; }</style></HEAD>\n"
    "<body class=\"verein\">\n"
    "<img src=\"logo.png\" alt=\"Logo\"><p>Der SC Nord gratuliert {{ Vorname }} {{name}} ({{Verein}}, "
    "{{Jahrgang}})</p>\n"
    "<p>{{Kategorie}}: {{Platz}}. Platz mit {{Punkte}} Punkten beim {{Titel}} am {{Datum}}</p>\n"
    "<p>{{Schwimmen}} {{Schwimmzeit}} {{Schießen}} {{Ringe}} {{Fechten}} {{Siege}} {{Reiten}} {{Reitzeit}} "
    "{{Laufen}} {{Laufzeit}}</p>\n"
    "</body>\n</html>\n";

// The category is given in the form with an equals sign here, and 1 selects Mini with its two
// participants.
TEST_F(CertificateCompetition, TemplateFilledForEveryParticipant) {
    put_file(dir / "vorlage.html", FORM);
    CommandOutput output;
    ASSERT_EQ(run_command({"urkunden", data, page_path, "--vorlage", dir / "vorlage.html", "--kategorie=1"},
                          output),
              0)
        << output.err;
    EXPECT_EQ(output.out, "2 Urkunden in " + page_path + " geschrieben.\n");
    const std::string page = file_text(page_path);
    // The style is expected right before the closing head tag, after the template's own. Each
    // certificate ends its sheet except the last, which would otherwise be followed by an empty
    // one.
    const std::string style =
        "<style>@page { size: A4 portrait; } .malvetrin-urkunde { break-after: page; page-break-after: "
        "always; } "
        ".malvetrin-urkunde:last-child { break-after: auto; page-break-after: auto; }</style>\n";
    // Head and body tags appear once, and only what stands between the body tags is repeated, each
    // time in its own div. In the row of results an unset time is empty while missing points and
    // counts are 0, hence the double spaces around "300".
    EXPECT_EQ(page,
              "\xEF\xBB\xBF<!DOCTYPE html>\n"
              "<html><head><meta charset=\"utf-8\"><title>Vereinspokal &quot;Süd&quot;</title>\n"
              "<style>body { font-family: serif; }</style>" +
                  style +
                  "</HEAD>\n"
                  "<body class=\"verein\">\n"
                  "<div class=\"malvetrin-urkunde\">\n"
                  "<img src=\"logo.png\" alt=\"Logo\"><p>Der SC Nord gratuliert Kim Ohm (SC Nord, 11)</p>\n"
                  "<p>Mini: 1. Platz mit 300 Punkten beim Vereinspokal &quot;Süd&quot; am 14.06.25</p>\n"
                  "<p>0  0 0 0 0 300  0 </p>\n"
                  "</div>\n"
                  "<div class=\"malvetrin-urkunde\">\n"
                  "<img src=\"logo.png\" alt=\"Logo\"><p>Der SC Nord gratuliert Kim Uhl (TV Süd, 11)</p>\n"
                  "<p>Mini: 2. Platz mit 200 Punkten beim Vereinspokal &quot;Süd&quot; am 14.06.25</p>\n"
                  "<p>0  0 0 0 0 200  0 </p>\n"
                  "</div>\n"
                  "</body>\n</html>\n");
}

// With no body tag the whole template counts as the certificate, and the program supplies the page
// around it.
TEST_F(CertificateCompetition, TemplateWithoutBodyIsOneCertificate) {
    put_file(dir / "vorlage.html", "<h1>{{Vorname}} {{Name}}</h1><p>{{Verein}}</p>\n");
    CommandOutput output;
    ASSERT_EQ(run_command({"urkunden", data, page_path, "--vorlage", dir / "vorlage.html", "--kategorie", "5",
                           "--bis-platz", "3"},
                          output),
              0)
        << output.err;
    const std::string page = file_text(page_path);
    // rfind with position 0 can only match at the very start, so this checks that the page begins
    // with the byte order mark and the supplied head.
    EXPECT_EQ(
        page.rfind("\xEF\xBB\xBF<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n", 0),
        0u);
    EXPECT_EQ(names_on(page, "<div class=\"malvetrin-urkunde\"><h1>", "</h1>"),
              (std::vector<std::string>{"Kim Öz", "Kim Berg", "Kim Kühn"}));
    // Text put into a template is escaped like that in the program's own design; this is the club
    // of Kühn, who is included by place 3.
    EXPECT_NE(page.find("<p>&lt;SV&gt;</p>"), std::string::npos);
}

// The first template has one mistake of each kind and all four are reported in one run. In the
// second the encoding error is the only message.
TEST_F(CertificateCompetition, TemplateProblemsAreNamedWithTheirLinesAndNothingIsWritten) {
    struct Case {
        // The broken literal in the second case is split after its hexadecimal escape, because the
        // "c" that follows is itself a hexadecimal digit and would be read as part of the escape.
        std::string form;
        std::string messages;
    } cases[] = {
        {"<html><head><title>{{Name}}</title></head>\n<body>\n<p>{{Nmae}} {{Vorname}}</p>\n<p>{{Platz</p>\n"
         "{{}}</body></html>",
         "vorlage.html:1: der Platzhalter „{{Name}}“ gilt nur zwischen <body> und </body>, wo jede Urkunde "
         "steht\n"
         "vorlage.html:3: unbekannter Platzhalter „{{Nmae}}“\n"
         "vorlage.html:4: „{{“ ohne „}}“ in derselben Zeile\n"
         "vorlage.html:5: unbekannter Platzhalter „{{}}“\n"
         "vorlage.html: 4 Fehler in der Vorlage, urkunden.html wurde nicht geschrieben\n"},
        {"<p>Gl\xFC"
         "ckwunsch</p>\n<p>{{Name}}</p>\n",
         "vorlage.html:1: ist nicht als UTF-8 gespeichert (im Editor beim Speichern die Codierung UTF-8 "
         "wählen)\n"
         "vorlage.html: 1 Fehler in der Vorlage, urkunden.html wurde nicht geschrieben\n"},
    };
    // The messages name the files as they were given.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir / "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.messages);
        put_file("vorlage.html", c.form);
        CommandOutput output;
        // EXPECT is used in this loop because a failing ASSERT would leave the test before the
        // working directory is set back.
        EXPECT_EQ(run_command({"urkunden", "wett.dat", "urkunden.html", "--vorlage", "vorlage.html"}, output),
                  EXIT_FAILED);
        EXPECT_EQ(output.err, c.messages);
        EXPECT_EQ(output.out, "");
    }
    std::filesystem::current_path(previous);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"vorlage.html", "wett.dat"}));
}

// A call that is wrong in itself gives EXIT_WRONG_CALL; a well-formed one whose files or data do
// not serve gives EXIT_FAILED. So category 0 is a wrong call, but category 4, which exists and is
// empty here, is a failure.
TEST_F(CertificateCompetition, BadCallsWriteNothing) {
    put_file(dir / "vorlage.html", "<p>{{Name}}</p>");
    struct Case {
        std::vector<std::string> arguments;
        int code;
        // Some messages are complete and others only the telling piece, so the loop looks for them
        // anywhere in the output.
        std::string message;
    } cases[] = {
        {{"urkunden", data, page_path, "--bis-platz", "0"},
         EXIT_WRONG_CALL,
         "malvetrin-daten urkunden: --bis-platz „0“: ein Platz von 1 bis 200\n"},
        {{"urkunden", data, page_path, "--bis-platz", "3."}, EXIT_WRONG_CALL, "--bis-platz „3.“"},
        {{"urkunden", data, page_path, "--kategorie", "0"}, EXIT_WRONG_CALL, "unbekannte Kategorie „0“"},
        {{"urkunden", data}, EXIT_WRONG_CALL, "malvetrin-daten urkunden: es fehlen Dateinamen"},
        {{"urkunden", data, page_path, "--wertung", "3"}, EXIT_WRONG_CALL, "unbekannte Option „--wertung“"},
        {{"urkunden", data, page_path, "--kategorie", "4"},
         EXIT_FAILED,
         data + ": die Kategorie Jugend B weibl. hat keine Teilnehmer\n"},
        {{"urkunden", data, page_path, "--vorlage", dir / "fehlt.html"},
         EXIT_FAILED,
         dir / "fehlt.html: kann nicht gelesen werden: Datei oder Verzeichnis nicht gefunden\n"},
        {{"urkunden", data, dir / "vorlage.html", "--vorlage", dir / "vorlage.html"},
         EXIT_FAILED,
         dir / "vorlage.html: ist die Vorlage und wird nicht überschrieben\n"},
        {{"urkunden", page_path, data}, EXIT_FAILED, page_path + ": kann nicht gelesen werden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CommandOutput output;
        EXPECT_EQ(run_command(c.arguments, output), c.code);
        EXPECT_NE(output.err.find(c.message), std::string::npos) << output.err;
        EXPECT_EQ(output.out, "");
    }
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"vorlage.html", "wett.dat"}));
    // One case names the template as the page to write, so its content is compared and not just
    // its presence.
    EXPECT_EQ(file_text(dir / "vorlage.html"), "<p>{{Name}}</p>");
}

}  // namespace
}  // namespace mv
