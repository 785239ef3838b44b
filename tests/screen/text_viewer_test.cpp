#include "screen/text_viewer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <cstdio>
#include <string>
#include <vector>

#include "screen/headless.h"
#include "screen/keyboard.h"
#include "support/temp_directory.h"

namespace mv {
namespace {

const std::string RULE(80, '\xCD');  // a form feed: 80 × "═"

// Line i of a numbered text: "Zeile 00042 " and letters, 13 to 67 characters.
std::string numbered_line(int i) {
    char number[16];
    std::snprintf(number, sizeof number, "Zeile %05d ", i);
    return number + std::string(static_cast<std::size_t>(1 + i * 37 % 55), static_cast<char>('a' + i % 26));
}

std::vector<std::string> numbered_lines(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back(numbered_line(i));
    return lines;
}

// The lines with CR LF after each.
std::string text_of(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Which numbered line a screen row shows, or -1.
int number_on(const std::string& row) {
    if (row.compare(0, 6, "Zeile ") != 0 || row.size() < 11) return -1;
    return std::stoi(row.substr(6, 5));
}

class TextViewerTest : public ::testing::Test {
protected:
    void write(const std::string& text) { write_file_bytes("liste", {text.begin(), text.end()}); }

    // The screen rows, without their trailing blanks, once the viewer waits for a key after keys.
    std::vector<std::string> rows_after(const std::vector<KeyCode>& keys) {
        HeadlessSession session;
        for (KeyCode key : keys) session.keys().press(key);
        EXPECT_THROW(view_text_file("liste"), HeadlessInputExhausted);
        std::vector<std::string> rows;
        for (int row = 0; row < SCREEN_ROWS; ++row) {
            std::string text = session.screen().row_text(row);
            text.erase(text.find_last_not_of(' ') + 1);
            rows.push_back(text);
        }
        return rows;
    }

    // The rows show lines first, first + 1, ... in order, and blank rows after the last line.
    static void expect_lines_from(const std::vector<std::string>& rows, const std::vector<std::string>& lines,
                                  int first) {
        for (int row = 0; row < SCREEN_ROWS; ++row) {
            std::size_t index = static_cast<std::size_t>(first + row);
            EXPECT_EQ(rows[static_cast<std::size_t>(row)], index < lines.size() ? lines[index] : "")
                << "row " << row;
        }
    }

    TempDirectory dir;
};

TEST_F(TextViewerTest, SmallFileShowsAllOnTheFirstPageAndGoesNoFurther) {
    std::vector<std::string> lines;
    for (int i = 0; i < 12; ++i) lines.push_back("Ergebnisliste Zeile " + std::to_string(10 + i) + ".");
    const std::string text = text_of(lines);
    ASSERT_EQ(text.size(), 300u);
    write(text);

    const std::vector<std::string> first = rows_after({});
    expect_lines_from(first, lines, 0);
    EXPECT_EQ(rows_after({KEY_DOWN, KEY_PGDN, KEY_ENTER, KEY_SPACE, KEY_END, KEY_UP, KEY_PGUP}), first);

    write("");
    EXPECT_EQ(rows_after({KEY_DOWN, KEY_PGDN, KEY_END, KEY_UP, KEY_PGUP, KEY_HOME}),
              std::vector<std::string>(SCREEN_ROWS, ""));
}

TEST_F(TextViewerTest, LineRule) {
    write("vor\r\n\f\r\nnach\r\n" + std::string(80, 'A') + "\r\n" + std::string(100, 'B') +
          "\r\na\rb\nc\r\n\r\nx\fy\r\nz");
    HeadlessSession session;
    EXPECT_THROW(view_text_file("liste"), HeadlessInputExhausted);

    const std::vector<std::string> expected = {
        "vor",
        RULE,
        "",
        "nach",
        std::string(80, 'A'),
        std::string(80, 'B'),
        std::string(20, 'B'),
        "a",
        "b",
        "c",
        "",
        "x",
        RULE,
        "y",
        "z",  // a last line without its line end
    };
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        SCOPED_TRACE(row);
        std::string text = session.screen().row_text(row);
        text.erase(text.find_last_not_of(' ') + 1);
        EXPECT_EQ(text, static_cast<std::size_t>(row) < expected.size()
                            ? expected[static_cast<std::size_t>(row)]
                            : "");
    }
    for (int col = 0; col < SCREEN_COLS; ++col) EXPECT_EQ(session.screen().attr_at(1, col), 0x07);
}

TEST_F(TextViewerTest, PageDownShowsEveryLineInOrderAcrossWindowSlides) {
    const std::vector<std::string> lines = numbered_lines(760);
    const std::string text = text_of(lines);
    ASSERT_GT(text.size(), 30000u);
    // Some lines run across each 5,000-byte boundary.
    int crossings = 0;
    for (std::size_t start = 0, i = 0; i < lines.size(); start += lines[i].size() + 2, ++i) {
        if ((start + lines[i].size()) / 5000 > start / 5000) ++crossings;
    }
    ASSERT_GE(crossings, 4);
    write(text);

    std::vector<KeyCode> keys;
    int bottom = 24;
    for (;;) {
        SCOPED_TRACE(keys.size());
        const std::vector<std::string> rows = rows_after(keys);
        const int top = number_on(rows[0]);
        ASSERT_GE(top, 0);
        // Each page shows the lines right after the previous page's bottom line.
        EXPECT_EQ(top + 24, bottom);
        expect_lines_from(rows, lines, top);
        if (bottom == static_cast<int>(lines.size()) - 1) break;
        ASSERT_LT(keys.size(), 40u);
        keys.push_back(KEY_PGDN);
        bottom = std::min(bottom + 25, static_cast<int>(lines.size()) - 1);
    }
}

TEST_F(TextViewerTest, EndShowsTheLastPageAndHomeTheFirst) {
    const std::vector<std::string> lines = numbered_lines(760);
    write(text_of(lines));

    expect_lines_from(rows_after({KEY_END}), lines, 760 - 25);
    EXPECT_EQ(rows_after({KEY_END, KEY_DOWN, KEY_PGDN, KEY_END}), rows_after({KEY_END}));
    EXPECT_EQ(rows_after({KEY_PGDN, KEY_END, KEY_HOME}), rows_after({}));
    // Back from the end: the line index holds the lines up to the end of the file.
    expect_lines_from(rows_after({KEY_END, KEY_UP, KEY_UP}), lines, 760 - 27);
    expect_lines_from(rows_after({KEY_END, KEY_PGUP}), lines, 760 - 98);
}

TEST_F(TextViewerTest, PageUpGoesBack98LineStartsFromTheLineBelowTheScreen) {
    const std::vector<std::string> lines = numbered_lines(760);
    write(text_of(lines));

    for (int pages : {1, 3, 4, 10, 13, 20, 26}) {
        SCOPED_TRACE(pages);
        std::vector<KeyCode> keys(static_cast<std::size_t>(pages), KEY_PGDN);
        const int top = number_on(rows_after(keys)[0]);
        keys.push_back(KEY_PGUP);
        expect_lines_from(rows_after(keys), lines, std::max(top + 25 - 98, 0));
    }
}

// Lines of 78 characters and CR LF, 80 bytes each: the window starts inside a line.
TEST_F(TextViewerTest, PageUpNearTheWindowStartShowsItsFirstByteOnTop) {
    std::vector<std::string> lines;
    for (int i = 0; i < 200; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "Zeile %05d ", i);
        lines.push_back(number + std::string(66, static_cast<char>('a' + i % 26)));
    }
    write(text_of(lines));
    const std::vector<KeyCode> four_pages(4, KEY_PGDN);
    std::vector<KeyCode> five_pages(5, KEY_PGDN);
    ASSERT_EQ(number_on(rows_after(four_pages)[0]), 100);
    ASSERT_EQ(number_on(rows_after(five_pages)[0]), 125);

    // Line 125 lies right behind the window of bytes 0-9,999: back 98 lines to line 27.
    std::vector<KeyCode> keys = four_pages;
    keys.push_back(KEY_PGUP);
    expect_lines_from(rows_after(keys), lines, 27);

    // Line 150 lies in the second half of the window of bytes 5,000-14,999, too far on for the
    // window to slide back: the page starts at the window's byte 0, character 40 of line 62.
    five_pages.push_back(KEY_PGUP);
    const std::vector<std::string> rows = rows_after(five_pages);
    EXPECT_EQ(rows[0], lines[62].substr(40));
    for (int row = 1; row < SCREEN_ROWS; ++row)
        EXPECT_EQ(number_on(rows[static_cast<std::size_t>(row)]), 62 + row);

    five_pages.push_back(KEY_PGUP);
    expect_lines_from(rows_after(five_pages), lines, 0);
}

TEST_F(TextViewerTest, CursorUpScrollsBackLineByLine) {
    const std::vector<std::string> lines = numbered_lines(760);
    write(text_of(lines));

    const struct {
        int pages;
        int ups;
    } cases[] = {{0, 1}, {2, 1}, {2, 40}, {4, 30}, {12, 150}, {12, 400}, {20, 600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages << " pages, " << c.ups << " up");
        std::vector<KeyCode> keys(static_cast<std::size_t>(c.pages), KEY_PGDN);
        const int top = number_on(rows_after(keys)[0]);
        keys.insert(keys.end(), static_cast<std::size_t>(c.ups), KEY_UP);
        expect_lines_from(rows_after(keys), lines, std::max(top - c.ups, 0));
    }
}

TEST_F(TextViewerTest, AnotherKeyBetweenCursorUpsMakesTheNextOneRebuildTheLineIndex) {
    const std::vector<std::string> lines = numbered_lines(760);
    write(text_of(lines));
    const int top = 4 * 25;

    const struct {
        std::vector<KeyCode> keys;
        int top_after;
    } cases[] = {
        {{KEY_UP, KEY_DOWN, KEY_UP}, top - 1},
        {{KEY_UP, KEY_UP, KEY_ENTER, KEY_SPACE, KEY_UP}, top - 1},
        {{KEY_UP, KEY_PGDN, KEY_UP}, top - 1 + 25 - 1},
        {{KEY_UP, 'x', KEY_UP, KEY_F1, KEY_UP}, top - 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top_after);
        std::vector<KeyCode> keys(4, KEY_PGDN);
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        expect_lines_from(rows_after(keys), lines, c.top_after);
    }
}

// An 80-character line whose end lies at the window's end: its CR LF is read from the file.
TEST_F(TextViewerTest, LineOf80CharactersAtTheWindowEnd) {
    for (int start : {9917, 9918, 9919, 9920, 9921}) {
        SCOPED_TRACE(start);
        // Lines of 38 characters before it, the first one shorter, so that the long one starts there.
        std::vector<std::string> lines;
        const int fillers = (start - 10) / 40;
        lines.push_back(std::string(static_cast<std::size_t>(start - 40 * fillers - 2), 'v'));
        for (int i = 1; i <= fillers; ++i)
            lines.push_back("f" + std::string(37, static_cast<char>('a' + i % 26)));
        lines.push_back(std::string(80, 'L'));
        lines.push_back("danach");
        lines.push_back("schluss");
        const std::string text = text_of(lines);
        ASSERT_EQ(text.find('L'), static_cast<std::size_t>(start));
        write(text);

        expect_lines_from(rows_after({KEY_END}), lines, static_cast<int>(lines.size()) - 25);
        std::vector<KeyCode> downs(static_cast<std::size_t>(lines.size() - 25), KEY_DOWN);
        expect_lines_from(rows_after(downs), lines, static_cast<int>(lines.size()) - 25);
    }
}

// A 16-bit count of 5,000-byte blocks would run out at 32,767 blocks, about 163 MB.
TEST_F(TextViewerTest, FileBeyond163MegabytesPagesToItsEnd) {
    const off_t size = 32770LL * 5000 + 3000;
    {
        const int fd = ::open("liste", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0);  // a sparse file of zero bytes, shown as blanks
        const char tail[] = "\r\nvorletzte Zeile\r\nletzte Zeile\r\n";
        ASSERT_EQ(::pwrite(fd, tail, sizeof tail - 1, size - static_cast<off_t>(sizeof tail - 1)),
                  static_cast<ssize_t>(sizeof tail - 1));
        ::close(fd);
    }
    const std::vector<std::string> rows = rows_after({KEY_END});
    EXPECT_EQ(rows[23], "vorletzte Zeile");
    EXPECT_EQ(rows[24], "letzte Zeile");
}

TEST_F(TextViewerTest, FileThatCannotBeOpened) {
    ASSERT_EQ(::mkdir("verzeichnis", 0755), 0);
    for (const char* name : {"fehlt", "verzeichnis"}) {
        SCOPED_TRACE(name);
        HeadlessSession session;
        set_cursor(5, 3);
        session.keys().press('x');
        EXPECT_EQ(view_text_file(name), -1);
        EXPECT_EQ(session.screen().text_at(6, 0, 21), "Datei nicht gefunden ");
        EXPECT_EQ(session.screen().text_at(5, 0, 80), std::string(80, ' '));
        int row = 0;
        int col = 0;
        get_cursor(row, col);
        EXPECT_EQ(row, 7);
        EXPECT_EQ(col, 0);
        EXPECT_FALSE(session.keys().keys_left());
    }
}

TEST_F(TextViewerTest, EscLeavesWithZero) {
    write("eine Zeile\r\n");
    HeadlessSession session;
    session.keys().press({KEY_PGDN, KEY_ESC});
    EXPECT_EQ(view_text_file("liste"), 0);
    EXPECT_EQ(session.screen().text_at(0, 0, 10), "eine Zeile");
}

}  // namespace
}  // namespace mv
