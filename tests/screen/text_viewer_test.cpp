#include "screen/text_viewer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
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
    char number[24];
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

// A page on where a whole page of lines follows; where fewer do, even one short of a page, they
// scroll in under the lines kept at the top.
TEST_F(TextViewerTest, PageDownScrollsInWhatIsLeftWhereLessThanAPageFollows) {
    struct Case {
        int lines_left;  // behind the first page
        int top;         // the line on the top row after Page Down
    };
    const Case cases[] = {{1, 1}, {23, 23}, {24, 24}, {25, 25}, {26, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines_left);
        const std::vector<std::string> lines = numbered_lines(SCREEN_ROWS + c.lines_left);
        write(text_of(lines));
        expect_lines_from(rows_after({KEY_PGDN}), lines, c.top);
    }
}

// Cuts the list short to cut_at bytes at the viewer's first wait for a key, once.
off_t cut_at = -1;
std::int64_t cut_list_short(std::int64_t) {
    if (cut_at >= 0) {
        EXPECT_EQ(::truncate("liste", cut_at), 0);
    }
    cut_at = -1;
    return -1;
}

// A file cut short while it is shown ends where a read comes back short, not at the size it had
// when it was opened: the last page is the last lines there are.
TEST_F(TextViewerTest, FileCutShortWhileShownEndsWhereItsDataEnd) {
    const std::vector<std::string> lines = numbered_lines(760);
    const std::vector<std::string> kept(lines.begin(), lines.begin() + 600);
    const std::vector<std::vector<KeyCode>> ways = {
        std::vector<KeyCode>(30, KEY_PGDN), {KEY_END}, {KEY_END, KEY_PGDN, KEY_DOWN}};
    for (const std::vector<KeyCode>& keys : ways) {
        SCOPED_TRACE(keys.size());
        write(text_of(lines));
        cut_at = static_cast<off_t>(text_of(kept).size());
        set_key_wait_work(cut_list_short);
        expect_lines_from(rows_after(keys), kept, 600 - SCREEN_ROWS);
        set_key_wait_work(nullptr);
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

// Lines of 78 characters and CR LF, 80 bytes each: no 5,000-byte block of the file begins
// with a line, and a page back from deep in the file still starts on one.
TEST_F(TextViewerTest, PageUpAndCursorUpLandOnWholeLinesWhereBlocksBeginInsideOne) {
    std::vector<std::string> lines;
    for (int i = 0; i < 200; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "Zeile %05d ", i);
        lines.push_back(number + std::string(66, static_cast<char>('a' + i % 26)));
    }
    write(text_of(lines));
    const struct {
        std::vector<KeyCode> keys;
        int top;
    } cases[] = {
        {{KEY_PGDN, KEY_PGDN, KEY_PGDN, KEY_PGDN, KEY_PGUP}, 27},
        {{KEY_PGDN, KEY_PGDN, KEY_PGDN, KEY_PGDN, KEY_PGDN, KEY_PGUP}, 52},
        {{KEY_PGDN, KEY_PGDN, KEY_PGDN, KEY_PGDN, KEY_PGDN, KEY_PGUP, KEY_PGUP}, 0},
        {{KEY_END, KEY_PGUP}, 175 - 73},
        {{KEY_END, KEY_PGUP, KEY_PGUP}, 175 - 2 * 73},
        {{KEY_END, KEY_PGUP, KEY_UP, KEY_UP, KEY_UP}, 175 - 73 - 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        expect_lines_from(rows_after(c.keys), lines, c.top);
    }
}

// The screen lines of a text by the line rule, each padded to the 80 cells of its row.
std::vector<std::string> reference_lines(const std::string& text) {
    std::vector<std::string> lines;
    auto ends_line = [](char c) { return c == '\r' || c == '\n' || c == '\f'; };
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\f') {
            lines.push_back(RULE);
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && end - i < 80 && !ends_line(text[end])) ++end;
        lines.push_back(text.substr(i, end - i) + std::string(80 - (end - i), ' '));
        i = end;
        if (i < text.size() && text[i] == '\r') ++i;
        if (i < text.size() && text[i] == '\n') ++i;
    }
    return lines;
}

// The top line after a key, by the key table: a line or a page on, to the last page, to the
// first, a line back, 98 line starts back from the line below a full screen.
int top_after(KeyCode key, int top, int line_count) {
    const int last_top = std::max(line_count - SCREEN_ROWS, 0);
    switch (key) {
        case KEY_DOWN:
        case KEY_ENTER:
        case KEY_SPACE:
            return top < last_top ? top + 1 : top;
        case KEY_PGDN:
            return top < last_top ? std::min(top + SCREEN_ROWS, last_top) : top;
        case KEY_END:
            return std::max(top, last_top);
        case KEY_HOME:
            return 0;
        case KEY_UP:
            return std::max(top - 1, 0);
        case KEY_PGUP:
            return top == 0 ? 0 : std::max(top + SCREEN_ROWS - 98, 0);
        default:
            return top;
    }
}

// Drives the viewer with keys, one at a time, and compares every screen, cell by cell, with
// the text's lines from the top line the key table gives.
void expect_reference_screens(const std::string& name, const std::vector<std::string>& lines,
                              const std::vector<KeyCode>& keys) {
    HeadlessSession session;
    int top = 0;
    std::size_t pressed = 0;
    auto check = [&](HeadlessBackend& screen) {
        for (int row = 0; row < SCREEN_ROWS; ++row) {
            const std::size_t index = static_cast<std::size_t>(top + row);
            const std::string expected = index < lines.size() ? lines[index] : std::string(80, ' ');
            ASSERT_EQ(screen.row_text(row), expected)
                << "row " << row << " after " << pressed << " keys, top line " << top;
        }
    };
    session.keys().set_refill([&](HeadlessBackend& backend) {
        check(backend);
        if (::testing::Test::HasFatalFailure() || pressed == keys.size()) return;
        top = top_after(keys[pressed], top, static_cast<int>(lines.size()));
        backend.press(keys[pressed++]);
    });
    EXPECT_THROW(view_text_file(name.c_str()), HeadlessInputExhausted);
    EXPECT_EQ(pressed, keys.size());
}

// Random texts (lines of 0 to 300 characters, every kind of line end, page breaks, with and
// without a last line end, over several 5,000-byte blocks) and random keys: every screen
// shows whole lines, those of the top line the keys lead to.
TEST_F(TextViewerTest, EveryScreenShowsTheLinesFromItsTopLine) {
    std::mt19937 random(16081);
    auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* const line_ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r", "\f", "\r\n\f\r\n", "\f\f"};
    const KeyCode keys_to_press[] = {KEY_DOWN, KEY_UP,  KEY_UP,   KEY_UP,    KEY_PGDN,  KEY_PGUP,
                                     KEY_PGUP, KEY_END, KEY_HOME, KEY_ENTER, KEY_SPACE, 'x'};
    for (int file = 0; file < 40; ++file) {
        SCOPED_TRACE(file);
        std::string text;
        const std::size_t size = static_cast<std::size_t>(100 + below(4) * 9000 + below(9000));
        while (text.size() < size) {
            const int length = below(4) == 0 ? 80 * below(4) : below(301);
            for (int i = 0; i < length; ++i)
                text += static_cast<char>(below(8) == 0 ? 0x80 + below(127) : 'a' + below(26));
            text += line_ends[below(static_cast<int>(std::size(line_ends)))];
        }
        if (below(2) == 0) {
            while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == '\f'))
                text.pop_back();
        }
        write(text);
        std::vector<KeyCode> keys;
        for (int i = 0; i < 120; ++i) {
            keys.push_back(keys_to_press[below(static_cast<int>(std::size(keys_to_press)))]);
        }
        expect_reference_screens("liste", reference_lines(text), keys);
        if (HasFatalFailure()) return;
    }
}

// A text of 1.2 MB without any line end between its first and last line: shown cut every 80
// characters from its own start, whichever way it is reached.
TEST_F(TextViewerTest, LineWithoutLineEndForAMegabyteIsCutFromItsOwnStart) {
    std::string text = "Kopf\r\n\f";
    for (int piece = 0; piece < 15000; ++piece) {
        char number[16];
        std::snprintf(number, sizeof number, "Stueck %07d", piece);
        std::string part = number;
        text += part + std::string(80 - part.size(), static_cast<char>('a' + piece % 26));
    }
    text += "Rest\r\nEnde\r\n";
    write(text);
    const std::vector<std::string> lines = reference_lines(text);
    std::vector<KeyCode> keys = {KEY_END,  KEY_UP,   KEY_PGUP, KEY_PGUP, KEY_UP, KEY_DOWN,
                                 KEY_HOME, KEY_PGDN, KEY_DOWN, KEY_PGUP, KEY_END};
    keys.insert(keys.end(), 30, KEY_PGUP);
    keys.insert(keys.end(), 5, KEY_UP);
    expect_reference_screens("liste", lines, keys);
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

TEST_F(TextViewerTest, CursorUpAfterOtherKeysGoesOneLineAboveTheTopRow) {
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
