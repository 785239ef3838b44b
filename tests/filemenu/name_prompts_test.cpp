/*
 * Runs the data file name prompt and the directory prompt on a headless screen and checks the
 * edited text, the returned key and the rows shown. Keys are queued before the prompt is called,
 * since the prompt takes them from the session until Enter or Esc ends it. The editing rules stand
 * in tables of initial text, key script and expected text, which one helper replays for either
 * prompt.
 */
#include "filemenu/name_prompts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "screen/headless.h"
#include "support/screen_search.h"

namespace mv {
namespace {

using test::trimmed_row;

// Keys written as text: '<' Left, '>' Right, '#' Backspace, '~' Del, every other byte itself.
void press_script(HeadlessSession& session, const char* script) {
    for (const char* p = script; *p != '\0'; ++p) {
        switch (*p) {
            case '<':
                session.keys().press(KEY_LEFT);
                break;
            case '>':
                session.keys().press(KEY_RIGHT);
                break;
            case '#':
                session.keys().press(KEY_BACKSPACE);
                break;
            case '~':
                session.keys().press(KEY_DEL);
                break;
            default:
                // Going through unsigned char keeps bytes from 0x80 up positive where char is
                // signed: \x84 arrives as 132, not as -124.
                session.keys().press(static_cast<KeyCode>(static_cast<unsigned char>(*p)));
        }
    }
}

struct EditCase {
    const char* initial;
    const char* script;
    const char* expected;
};

using Prompt = KeyCode (*)(char*, int);

// Enter is added here, so a script holds only editing keys. The initial text may have at most
// maxlen characters, because strcpy fills a buffer of maxlen + 1.
void check_edits(Prompt prompt, int maxlen, const std::vector<EditCase>& cases) {
    for (const EditCase& c : cases) {
        SCOPED_TRACE(std::string(c.initial) + " | " + c.script);
        HeadlessSession session;
        std::vector<char> buffer(static_cast<std::size_t>(maxlen) + 1, '\0');
        std::strcpy(buffer.data(), c.initial);
        press_script(session, c.script);
        session.keys().press(KEY_ENTER);
        EXPECT_EQ(prompt(buffer.data(), maxlen), KEY_ENTER);
        EXPECT_STREQ(buffer.data(), c.expected);
        EXPECT_EQ(trimmed_row(session, 2), std::string(" >") + c.expected);
    }
}

// The cursor starts behind the text, and Left and Right stop at its ends. With all 14 places
// taken, x is refused; two Left and Backspace remove the l, y fills the gap, and z is refused
// again: abcdefghijkymn.
TEST(DataFileNamePrompt, TakesOnlyNameCharactersAndOnePoint) {
    check_edits(prompt_data_file_name, 14,
                {
                    {"", "wett-1_B.dat", "wett-1_B.dat"},
                    {"", "a.b.c", "a.bc"},
                    {"", "a b\\c:d/e\x84\xE1", "abcde"},  // blank, backslash, colon, slash, ä, ß
                    {"a.b", "<#x.", "ax.b"},              // Backspace over the point frees it
                    {"a.b", "<<~x.", "ax.b"},             // and so does Del
                    {"wett.dat", "<<<<.", "wett.dat"},
                    {"abcdefghijklmn", "x<<#y>>>z", "abcdefghijkymn"},
                    {"ab", "<<<<x", "xab"},
                    {"ab", "<>>>x", "abx"},
                    {"ab", "<<#", "ab"},
                    {"ab", "~", "ab"},
                    {"wett.dat", "###", "wett."},
                });
}

TEST(DataFileNamePrompt, EscKeepsTheEditedName) {
    HeadlessSession session;
    char name[15] = "wett.dat";
    // Two Backspaces leave wett.d and x makes it wett.dx. Esc does not undo this, so a caller that
    // needs the old name has to keep a copy.
    press_script(session, "##x");
    session.keys().press(KEY_ESC);
    EXPECT_EQ(prompt_data_file_name(name, 14), KEY_ESC);
    EXPECT_STREQ(name, "wett.dx");
}

TEST(DataFileNamePrompt, ClearsItsFieldAndShowsTheTextPlainAtTheEnd) {
    HeadlessSession session;
    write_at(2, 0, "XXXXXXXXXXXXXXXXXXXX");
    set_cursor(0, 0);
    char name[15] = "abc";
    session.keys().press({KEY_BACKSPACE, KEY_ENTER});
    prompt_data_file_name(name, 14);
    EXPECT_EQ(trimmed_row(session, 1), "Bitte den Dateinamen eingeben :");
    // The field covers columns 2 to 15; what stands behind it stays.
    EXPECT_EQ(trimmed_row(session, 2), " >ab            XXXX");
    EXPECT_EQ(session.screen().attr_at(2, 2), attr_normal);
}

// Left stops behind the drive and its backslash, so Backspace cannot reach them. A slash is
// entered as a backslash, and neither is taken directly before or after an existing backslash. A
// point is refused right behind the drive's backslash and in a part that already has one, wherever
// the cursor stands in that part.
TEST(DirectoryPrompt, KeepsDriveAndRefusesDoubleBackslashesAndPoints) {
    // 3 characters for the drive and 74 letters make 77, exactly maxlen, so the b typed in the
    // last case finds no room.
    const std::string full = "C:\\" + std::string(74, 'a');
    check_edits(prompt_directory, 77,
                {
                    {"C:\\", "#", "C:\\"},
                    {"C:\\AB", "<<<<#", "C:\\AB"},
                    {"C:\\AB", "<<<~", "C:\\B"},
                    {"C:\\AB", "<<<<<~~~", "C:\\"},
                    {"C:\\AB", "<<<<<x", "C:\\xAB"},
                    {"C:\\A", "/B", "C:\\A\\B"},
                    {"C:\\A", "\\\\/B", "C:\\A\\B"},
                    {"C:\\A\\B", "<\\", "C:\\A\\B"},
                    {"C:\\A\\B", "<<\\", "C:\\A\\B"},
                    {"C:\\", ".", "C:\\"},
                    {"C:\\", "A.B.", "C:\\A.B"},
                    {"C:\\", "A.B\\C.D", "C:\\A.B\\C.D"},
                    {"C:\\A.B\\C", "<<<.", "C:\\A.B\\C"},
                    {"C:\\A.B\\C", ".", "C:\\A.B\\C."},
                    {"C:\\", "a b:c\x84-_9", "C:\\abc-_9"},
                    {full.c_str(), "<b", full.c_str()},
                });
}

TEST(DirectoryPrompt, EscReturnsWithTheEditedText) {
    HeadlessSession session;
    char directory[80] = "C:\\WETT";
    press_script(session, "#X");
    session.keys().press(KEY_ESC);
    EXPECT_EQ(prompt_directory(directory, 77), KEY_ESC);
    EXPECT_STREQ(directory, "C:\\WETX");
    EXPECT_EQ(trimmed_row(session, 1), "Bitte den Verzeichnisnamen eingeben :");
}

}  // namespace
}  // namespace mv
