#include "output/fencing_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "competition/category.h"
#include "competition/competition_state.h"
#include "output/choosers.h"
#include "output/spool_text.h"
#include "screen/headless.h"
#include "support/participants.h"
#include "support/temp_directory.h"

namespace mv {
namespace {

using test::BREAK;
using test::file_text;
using test::TITLE;

const std::string CRLF = "\r\n";

// The pieces of the grid: a cell, a shaded cell, a crossing of the separator line, and the
// separator's lead under the name part.
const std::string CELL = "\xB3  ";
const std::string SHADED = "\xB3\xB0\xB0";
const std::string CROSSING = "\xC5\xC4\xC4";
const std::string LEAD = "               \xC4\xC4";

// The first page up to the column numbers, for Jugend B männl.: the empty page header, the
// heading, its rule and an empty line.
const std::string HEAD = TITLE + CRLF + " Fechtliste f\x81r  Jugend B m\x84nnl. \r\n" +
                         "================================\r\n\r\n" + "Name             ";

std::string times(const std::string& piece, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += piece;
    return text;
}

// The column numbers first to last, each as "│" and two places, and the line end.
std::string column_numbers(int first, int last) {
    std::string text;
    for (int c = first; c <= last; ++c) text += (c < 10 ? "\xB3 " : "\xB3") + std::to_string(c);
    return text + CRLF;
}

// The cells of row `row` in the columns first to last, and the line end.
std::string cells(int row, int first, int last) {
    std::string text;
    for (int c = first; c <= last; ++c) text += c == row ? SHADED : CELL;
    return text + CRLF;
}

// The start of a row without a name.
std::string unnamed(int k) {
    return std::string("........ ..... ") + (k < 10 ? " " : "") + std::to_string(k);
}

// A row of the first column page: its separator line over first_cols columns, then the row.
std::string first_page_row(const std::string& start, int k, int first_cols) {
    return LEAD + times(CROSSING, first_cols) + CRLF + start + cells(k, 1, first_cols);
}

// A row of a further column page.
std::string further_page_row(int row, int first, int last) {
    return times(CROSSING, last - first + 1) + CRLF + cells(row, first, last);
}

// Columns first to last for two row blocks, rows 1 to split and split + 1 to n, each on its
// own page; the column numbers only on the first.
std::string further_column_page(int first, int last, int split, int n) {
    std::string text = BREAK + TITLE + column_numbers(first, last);
    for (int r = 1; r <= split; ++r) text += further_page_row(r, first, last);
    text += BREAK + TITLE;
    for (int r = split + 1; r <= n; ++r) text += further_page_row(r, first, last);
    return text;
}

// A row of a pattern: '#' a shaded cell, '.' an empty one.
std::string pattern_row(const char* pattern) {
    std::string text;
    for (const char* p = pattern; *p != '\0'; ++p) text += *p == '#' ? SHADED : CELL;
    return text + CRLF;
}

std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;
         start = at + separator.size()) {
        parts.push_back(text.substr(start, at - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

int count_of(const std::string& text, const std::string& piece) {
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

Participant fencer(const char* name, const char* first_name, char group = 'B', char sex = 'M') {
    Participant p = test::make_participant(group, sex);
    std::strcpy(p.name, name);
    std::strcpy(p.first_name, first_name);
    return p;
}

class FencingListTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::strcpy(competition.spool_file_name, "drucker");
        current_category = CATEGORY_B_MALE;
    }

    // The table, counted as the output menu counts it before the list.
    void set_table(const std::vector<Participant>& records) { test::set_table(records); }

    // Three fencers of Jugend B männl. among participants of other categories.
    void set_three_fencers() {
        set_table({fencer("Klein", "Mia", 'm', 'W'), fencer("Ott", "Jo"), fencer("Lang", "Eva", 'B', 'W'),
                   fencer("Schmidtbauers", "Maximilian"), fencer("Berg", "Tom", 'S'),
                   fencer("Lehmann", "Anna-Lena")});
    }

    // Enter in the category chooser, then the three answers: columns, rows, participants.
    // An answer replaces the value shown; nullptr keeps it.
    void answer(const char* cols, const char* rows, const char* n) {
        session.keys().press(KEY_ENTER);
        for (const char* value : {cols, rows, n}) {
            if (value != nullptr) {
                session.keys().press({KEY_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE});
                session.keys().press_text(value);
            }
            session.keys().press(KEY_ENTER);
        }
    }

    // The list with these answers and Enter at the file name; the spool file's text.
    std::string run_list(const char* cols, const char* rows, const char* n) {
        answer(cols, rows, n);
        session.keys().press(KEY_ENTER);
        EXPECT_EQ(fencing_list_action(), 0);
        EXPECT_FALSE(session.keys().keys_left());
        return spool_text();
    }
    static std::string spool_text() {
        const auto bytes = read_file_bytes("drucker");
        return {bytes.begin(), bytes.end()};
    }

    std::string row(int r) { return session.screen().row_text(r); }

    TempDirectory dir;
    HeadlessSession session;
};

const char* const THREE_NAMES[] = {"Ott         Jo  1", "Schmidtb Maxim  2", "Lehmann  Anna-  3"};

std::string name_or_dots(int k) { return k <= 3 ? THREE_NAMES[k - 1] : unnamed(k); }

TEST_F(FencingListTest, TwelveWithTheDefaultsFitOnePageWithTheDiagonalShaded) {
    set_three_fencers();
    const std::string text = run_list(nullptr, nullptr, "12");
    const char* const rows[][2] = {
        {"Ott         Jo  1", "#..........."}, {"Schmidtb Maxim  2", ".#.........."},
        {"Lehmann  Anna-  3", "..#........."}, {"........ .....  4", "...#........"},
        {"........ .....  5", "....#......."}, {"........ .....  6", ".....#......"},
        {"........ .....  7", "......#....."}, {"........ .....  8", ".......#...."},
        {"........ .....  9", "........#..."}, {"........ ..... 10", ".........#.."},
        {"........ ..... 11", "..........#."}, {"........ ..... 12", "...........#"},
    };
    std::string expected = HEAD +
                           "\xB3 1\xB3 2\xB3 3\xB3 4\xB3 5\xB3 6\xB3 7\xB3 8\xB3 9\xB3"
                           "10\xB3"
                           "11\xB3"
                           "12\r\n";
    for (const auto& r : rows) {
        expected +=
            "               \xC4\xC4\xC5\xC4\xC4\xC5\xC4\xC4\xC5\xC4\xC4\xC5\xC4\xC4\xC5\xC4\xC4\xC5"
            "\xC4\xC4\xC5\xC4\xC4\xC5\xC4\xC4\xC5\xC4\xC4\xC5\xC4\xC4\xC5\xC4\xC4\xC5\xC4\xC4\r\n";
        expected += r[0] + pattern_row(r[1]);
    }
    EXPECT_EQ(text, expected);
    // The print cuts the names; the records keep them.
    EXPECT_STREQ(participant(3).name, "Schmidtbauers");
    EXPECT_STREQ(participant(3).first_name, "Maximilian");
    EXPECT_EQ(competition.fencing_columns_per_page, 20);
    EXPECT_EQ(competition.fencing_rows_per_page, 24);
}

// Thirty in pieces of 24 rows and 20 columns: the names with columns 1-20 in two row blocks,
// then columns 21-30 for the same blocks.
TEST_F(FencingListTest, ThirtyTakeTwoRowBlocksAndTwoColumnPages) {
    set_three_fencers();
    competition.fencing_columns_per_page = 15;
    competition.fencing_rows_per_page = 12;
    const std::string text = run_list("20", "24", "30");
    EXPECT_EQ(competition.fencing_columns_per_page, 20);
    EXPECT_EQ(competition.fencing_rows_per_page, 24);

    std::string expected = HEAD + column_numbers(1, 20);
    for (int k = 1; k <= 24; ++k) expected += first_page_row(name_or_dots(k), k, 20);
    expected += BREAK + TITLE;
    for (int k = 25; k <= 30; ++k) expected += first_page_row(unnamed(k), k, 20);
    expected += further_column_page(21, 30, 24, 30);
    EXPECT_EQ(text, expected);

    const auto pages = split(text, BREAK);
    ASSERT_EQ(pages.size(), 4u);
    const int shaded[] = {20, 0, 4, 6};
    for (std::size_t p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(count_of(pages[p], SHADED), shaded[p]);
    }
    // The first page is full: the title, 5 lines of head and 24 rows of two lines.
    EXPECT_EQ(count_of(pages[0], CRLF), 55);
}

// 47 with 20 columns: column pages of 20, 26 and 1 columns, 77, 78 and 3 characters wide.
TEST_F(FencingListTest, FortySevenTakeThreeColumnPagesOfTheirOwnWidths) {
    set_three_fencers();
    const std::string text = run_list(nullptr, nullptr, "47");

    std::string expected = HEAD + column_numbers(1, 20);
    for (int k = 1; k <= 24; ++k) expected += first_page_row(name_or_dots(k), k, 20);
    expected += BREAK + TITLE;
    for (int k = 25; k <= 47; ++k) expected += first_page_row(unnamed(k), k, 20);
    expected += further_column_page(21, 46, 24, 47) + further_column_page(47, 47, 24, 47);
    EXPECT_EQ(text, expected);

    // Every line of a page below the title (and the first page's head) has the page's width.
    const auto pages = split(text, BREAK);
    ASSERT_EQ(pages.size(), 6u);
    const std::size_t widths[] = {77, 77, 78, 78, 3, 3};
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        auto lines = split(pages[p], CRLF);
        lines.erase(lines.begin(), lines.begin() + (p == 0 ? 6 : 2));
        lines.pop_back();  // behind the last line end
        for (const std::string& line : lines) EXPECT_EQ(line.size(), widths[p]) << line;
    }
    EXPECT_EQ(pages[4].substr(TITLE.size(), 5),
              "\xB3"
              "47\r\n");
    EXPECT_EQ(count_of(pages[5], SHADED), 1);
}

// Eight in the category and ten fencers: the list offers ten, the last two rows unnamed.
TEST_F(FencingListTest, FencersAboveTheCountAreOfferedAndGetUnnamedRows) {
    set_table({fencer("Adler", "Ben"), fencer("Brandt", "Carl"), fencer("Mai", "Lea", 'm', 'W'),
               fencer("Conrad", "Dirk"), fencer("Dietz", "Emil"), fencer("Ernst", "Finn"),
               fencer("Vogt", "Ina", 'J'), fencer("Fink", "Gero"), fencer("Graf", "Hans"),
               fencer("Haas", "Ivo")});
    competition.rating_basis.fencers[CATEGORY_B_MALE] = 10;
    // The questions: the N field shows the larger number before Enter takes it.
    session.keys().press({KEY_ENTER, KEY_ENTER, KEY_ENTER});
    EXPECT_THROW(fencing_list_action(), HeadlessInputExhausted);
    EXPECT_EQ(row(5).substr(0, 42), "Anzahl der Teilnehmer in dieser Gruppe : 8");
    EXPECT_EQ(row(6).substr(0, 43), "Anzahl der Teilnehmer beim Fechten     : 10");
    EXPECT_EQ(row(8).substr(0, 55), "ACHTUNG : Ein normaler Drucker kann 80 Zeichen je Zeile");
    EXPECT_EQ(row(15), std::string("Wieviel Spalten passen auf eine Seite :  20") + std::string(37, ' '));
    EXPECT_EQ(row(16).substr(0, 43), "Wieviel Zeilen  passen auf eine Seite :  24");
    EXPECT_EQ(row(18).substr(0, 58), "F\x81r wieviel Teilnehmer soll die Liste ausgedruckt werden ?");
    EXPECT_EQ(row(19).substr(0, 63),
              "(\x9A"
              "berz\x84hlige werden ohne Namen ausgegeben)                :  10");

    // Esc ends an answer like Enter and keeps its value.
    session.keys().press({KEY_ENTER, KEY_ESC, KEY_ESC, KEY_ESC, KEY_ENTER});
    EXPECT_EQ(fencing_list_action(), 0);
    EXPECT_FALSE(session.keys().keys_left());
    const std::string text = spool_text();
    const char* const starts[] = {"Adler      Ben  1", "Brandt    Carl  2", "Conrad    Dirk  3",
                                  "Dietz     Emil  4", "Ernst     Finn  5", "Fink      Gero  6",
                                  "Graf      Hans  7", "Haas       Ivo  8", "........ .....  9",
                                  "........ ..... 10"};
    std::string expected = HEAD + column_numbers(1, 10);
    for (int k = 1; k <= 10; ++k) expected += first_page_row(starts[k - 1], k, 10);
    EXPECT_EQ(text, expected);
}

// Five asked for a category of eight: the first five in table order. Columns and rows below
// ten are stored as ten, so five fit one piece.
TEST_F(FencingListTest, FewerRowsThanParticipantsAndPageSettingsBelowTen) {
    set_table({fencer("Adler", "Ben"), fencer("Mai", "Lea", 'm', 'W'), fencer("Brandt", "Carl"),
               fencer("Conrad", "Dirk"), fencer("Dietz", "Emil"), fencer("Ernst", "Finn"),
               fencer("Fink", "Gero"), fencer("Graf", "Hans"), fencer("Haas", "Ivo")});
    const std::string text = run_list("3", "-4", "5");
    EXPECT_EQ(competition.fencing_columns_per_page, 10);
    EXPECT_EQ(competition.fencing_rows_per_page, 10);
    const char* const starts[] = {"Adler      Ben  1", "Brandt    Carl  2", "Conrad    Dirk  3",
                                  "Dietz     Emil  4", "Ernst     Finn  5"};
    std::string expected = HEAD + column_numbers(1, 5);
    for (int k = 1; k <= 5; ++k) expected += first_page_row(starts[k - 1], k, 5);
    EXPECT_EQ(text, expected);
}

// With ten rows a page, the twelve of the category run on into the second row block in table
// order, past the participants of other categories; columns 11 and 12 follow for both blocks.
TEST_F(FencingListTest, ParticipantsRunOnAcrossRowBlocks) {
    const char* const names[] = {"Adler", "Brandt", "Conrad", "Dietz", "Ernst", "Fink",
                                 "Graf",  "Haas",   "Iske",   "Jung",  "Kurz",  "Lutz"};
    std::vector<Participant> table;
    for (const char* name : names) {
        table.push_back(fencer("Other", "X", 'A'));
        table.push_back(fencer(name, "Max"));
    }
    set_table(table);
    const std::string text = run_list("10", "10", nullptr);

    std::string expected = HEAD + column_numbers(1, 10);
    auto start = [&](int k) {
        std::string s =
            std::string(names[k - 1]) + std::string(8 - std::strlen(names[k - 1]), ' ') + "   Max ";
        return s + (k < 10 ? " " : "") + std::to_string(k);
    };
    EXPECT_EQ(start(1), "Adler      Max  1");
    for (int k = 1; k <= 10; ++k) expected += first_page_row(start(k), k, 10);
    expected += BREAK + TITLE;
    for (int k = 11; k <= 12; ++k) expected += first_page_row(start(k), k, 10);
    expected += further_column_page(11, 12, 10, 12);
    EXPECT_EQ(text, expected);
}

// The grid size is clamped to 0..200; below 1 there is no list, only the message and a key.
TEST_F(FencingListTest, GridSizeIsClampedAndAnEmptyGridIsRefused) {
    set_three_fencers();
    for (const char* typed : {"0", "-7"}) {
        SCOPED_TRACE(typed);
        answer(nullptr, nullptr, typed);
        session.keys().press('x');
        EXPECT_EQ(fencing_list_action(), -1);
        EXPECT_FALSE(session.keys().keys_left());
        EXPECT_EQ(row(1).substr(0, 15), "    Fechtliste ");
        EXPECT_EQ(row(7).substr(0, 29), " Da gibt's soviel Teilnehmer ");
        EXPECT_TRUE(directory_names().empty());
    }
    const std::string text = run_list(nullptr, nullptr, "999");
    EXPECT_NE(text.find(unnamed(200) + CELL), std::string::npos);
    EXPECT_EQ(text.find(unnamed(201)), std::string::npos);
}

TEST_F(FencingListTest, CancelledInTheChooserOrAtTheFileName) {
    set_three_fencers();
    session.keys().press(KEY_ESC);
    EXPECT_EQ(fencing_list_action(), -1);
    EXPECT_FALSE(session.keys().keys_left());

    answer(nullptr, nullptr, nullptr);
    session.keys().press(KEY_ESC);
    EXPECT_EQ(fencing_list_action(), -1);
    EXPECT_FALSE(session.keys().keys_left());
    EXPECT_TRUE(directory_names().empty());
}

}  // namespace
}  // namespace mv
