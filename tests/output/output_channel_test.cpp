#include "output/output_channel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "competition/competition_state.h"
#include "datafile/data_file.h"
#include "output/spool_text.h"
#include "platform/code_page.h"
#include "platform/file_io.h"
#include "screen/headless.h"
#include "support/screen_search.h"
#include "support/temp_directory.h"

namespace mv {
namespace {

using test::BREAK;
using test::file_text;
using test::TITLE;

// The title line as it stands in the file: two line ends, each CR LF.

// n lines "Zeile 1" ... "Zeile n" as the list writes them, and as they reach the file.
void write_lines(int first, int last) {
    for (int i = first; i <= last; ++i) output_format("Zeile %d\n", i);
}
std::string file_lines(int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i) text += "Zeile " + std::to_string(i) + "\r\n";
    return text;
}

class OutputChannelTest : public ::testing::Test {
protected:
    void SetUp() override { std::strcpy(competition.spool_file_name, "drucker"); }

    // Opens the channel on the name already in spool_file_name (Enter at the prompt).
    void open() {
        session.keys().press(KEY_ENTER);
        ASSERT_EQ(open_output(), 0);
    }
    bool screen_shows(const std::string& text) { return test::row_of(session, text) >= 0; }

    TempDirectory dir;
    HeadlessSession session;
};

TEST_F(OutputChannelTest, FiftyThreeLinesFitPageOneAndTheFileEndsWithoutFormFeed) {
    open();
    EXPECT_EQ(output_line(), 2);
    write_lines(1, 53);
    EXPECT_EQ(output_line(), 55);
    EXPECT_EQ(close_output(), 0);
    EXPECT_EQ(file_text("drucker"), TITLE + file_lines(1, 53));
}

// The 54th line is still written on page 1; its line end is the page break, and page 2
// starts behind the title and the header.
TEST_F(OutputChannelTest, LineEndOfTheFiftyFourthLineIsThePageBreak) {
    open();
    static const char header[] = "Kopf\n";
    set_page_header(header);  // at line 2: "\n" and the header, line 4
    write_lines(1, 51);       // up to line 55
    write_lines(52, 53);      // the line end of the first of them is the break
    EXPECT_EQ(close_output(), 0);
    // Page 1: the title, the header's two lines and 52 lines, the 52nd ending in the break.
    const std::string expected = TITLE + "\r\nKopf\r\n" + file_lines(1, 51) + "Zeile 52" + BREAK + TITLE +
                                 "Kopf\r\n" + file_lines(53, 53);
    EXPECT_EQ(file_text("drucker"), expected);
}

TEST_F(OutputChannelTest, PageHeaderAtFiftyLinesStartsANewPage) {
    struct Case {
        int lines_before;  // lines after the title
        bool new_page;
    };
    for (const Case c : {Case{47, false}, Case{48, true}}) {
        SCOPED_TRACE(c.lines_before);
        open();
        write_lines(1, c.lines_before);  // line = 2 + lines_before: 49 or 50
        set_page_header("Gruppe\n");
        EXPECT_EQ(close_output(), 0);
        const std::string head = TITLE + file_lines(1, c.lines_before);
        // The break follows the last line end: page 1 ends with an empty line.
        const std::string expected =
            c.new_page ? head + BREAK + TITLE + "Gruppe\r\n" : head + "\r\nGruppe\r\n";
        EXPECT_EQ(file_text("drucker"), expected);
    }
}

TEST_F(OutputChannelTest, KeepLinesBreaksOnlyWhenTheBlockWouldPassLineFiftyFive) {
    open();
    write_lines(1, 50);  // line 52
    EXPECT_EQ(keep_lines(3), 0);
    EXPECT_EQ(output_line(), 52);
    EXPECT_EQ(keep_lines(4), 1);
    EXPECT_EQ(output_line(), 2);
    write_lines(51, 51);
    EXPECT_EQ(close_output(), 0);
    // The break written by keep_lines comes after the last line end of page 1.
    EXPECT_EQ(file_text("drucker"), TITLE + file_lines(1, 50) + BREAK + TITLE + file_lines(51, 51));
}

TEST_F(OutputChannelTest, LineOfMoreThanAThousandCharactersIsBrokenBeforeItsThousandAndFirst) {
    open();
    const std::string long_line = std::string(1000, 'a') + "bcd";
    output_text(long_line.c_str());
    output_text("\n");
    EXPECT_EQ(output_line(), 4);  // the break counts as a line
    EXPECT_EQ(close_output(), 0);
    EXPECT_EQ(file_text("drucker"), TITLE + std::string(1000, 'a') + "\r\nbcd\r\n");
}

TEST_F(OutputChannelTest, UnfinishedLastLineEndsWithAFormFeed) {
    open();
    output_text("Ende");
    EXPECT_EQ(close_output(), 0);
    EXPECT_EQ(file_text("drucker"), TITLE + "Ende\r\n\f");
}

TEST_F(OutputChannelTest, FormattedTextMustFitTheBuffer) {
    open();
    const std::string fits(FORMAT_BUFFER_SIZE - 1, 'x');
    const std::string too_long(FORMAT_BUFFER_SIZE, 'y');
    EXPECT_EQ(output_format("%s", fits.c_str()), FORMAT_BUFFER_SIZE - 1);
    EXPECT_EQ(output_format("%s", too_long.c_str()), -1);
    EXPECT_EQ(output_format("%-13s|%2d.\n", "Müller"_cp, 7), 18);
    EXPECT_EQ(close_output(), 0);
    const std::string text = file_text("drucker");
    EXPECT_EQ(text.find('y'), std::string::npos);
    EXPECT_NE(text.find("M\x81ller       | 7.\r\n"), std::string::npos);
}

// The name takes 59 characters; a 60th typed at its end is not taken.
TEST_F(OutputChannelTest, SpoolFileNameAtItsLengthLimit) {
    const std::string longest(Competition::SPOOL_FILE_NAME_LENGTH, 'n');
    std::strcpy(competition.spool_file_name, longest.c_str());
    session.keys().press({'x', KEY_ENTER});
    ASSERT_EQ(open_output(), 0);
    EXPECT_EQ(close_output(), 0);
    EXPECT_EQ(directory_names(), std::vector<std::string>{longest});
}

TEST_F(OutputChannelTest, EscAtTheNameCreatesNothing) {
    session.keys().press(KEY_ESC);
    EXPECT_EQ(open_output(), -1);
    EXPECT_TRUE(directory_names().empty());
    EXPECT_TRUE(screen_shows("Bitte den Dateinamen angeben :"));
}

// A name that cannot be a spool file gets the message and a key; nothing is replaced.
TEST_F(OutputChannelTest, NamesThatCannotBeWrittenAreRefused) {
    ASSERT_EQ(::mkdir("verzeichnis", 0755), 0);
    ASSERT_EQ(::mkfifo("rohr", 0644), 0);
    Competition saved;
    saved.participant_count = 0;
    write_file_bytes("wett.dat", encode_data_file(saved));
    const auto data_file = read_file_bytes("wett.dat");
    struct Case {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"verzeichnis", "Grund: das ist keine gew\x94hnliche Datei"},
        {"rohr", "Grund: das ist keine gew\x94hnliche Datei"},
        {"fehlt/drucker", "Grund: die Datei oder ihr Verzeichnis gibt es nicht"},
        {"wett.dat", "Das ist eine Wettkampfdatei, sie bleibt unver\x84ndert."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_screen();
        std::strcpy(competition.spool_file_name, c.name);
        session.keys().press({KEY_ENTER, 'x'});
        EXPECT_EQ(open_output(), -1);
        EXPECT_TRUE(screen_shows("Ausgabedatei kann nicht ge\x94\x66\x66net werden"));
        EXPECT_TRUE(screen_shows(c.reason));
        EXPECT_FALSE(session.keys().keys_left());
    }
    EXPECT_EQ(read_file_bytes("wett.dat"), data_file);
}

ssize_t disk_full(int, const void*, std::size_t) {
    errno = ENOSPC;
    return -1;
}

TEST_F(OutputChannelTest, WriteErrorIsReportedAndTheListIsNotFinished) {
    open();
    write_lines(1, 3);
    file_write_call = disk_full;
    session.keys().press('x');
    EXPECT_NE(close_output(), 0);
    EXPECT_TRUE(
        screen_shows("Fehler beim Schreiben der Ausgabedatei: kein Platz mehr auf dem Datentr\x84ger"));
    EXPECT_FALSE(session.keys().keys_left());
}

TEST_F(OutputChannelTest, ReopeningEmptiesTheOldList) {
    open();
    write_lines(1, 40);
    EXPECT_EQ(close_output(), 0);
    open();
    write_lines(1, 1);
    EXPECT_EQ(close_output(), 0);
    EXPECT_EQ(file_text("drucker"), TITLE + file_lines(1, 1));
}

}  // namespace
}  // namespace mv
