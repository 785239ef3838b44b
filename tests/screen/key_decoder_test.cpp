/*
 * Checks how KeyDecoder turns terminal bytes, UTF-8 characters and control codes into key codes.
 * Bytes go in through feed with their arrival time in milliseconds; key_ready, given the current
 * time, tells whether take_key has a key to hand out, and wait_deadline names the time at which a
 * pending Esc is settled. The tests pass all times in as plain numbers, so nothing here sleeps or
 * reads a clock. One table covers bytes that arrive together; the tests after it cover the
 * timeout, input split over time, and clearing.
 */
#include "screen/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mv {
namespace {

// Feeds bytes arriving together at time 0, then lets enough time pass for a pending Esc.
std::vector<KeyCode> decode(const std::string& bytes) {
    // A new decoder for each call keeps a sequence left unfinished by one case out of the next.
    KeyDecoder decoder;
    std::vector<KeyCode> keys;
    // The cast keeps bytes from 0x80 up in the range 128 to 255 where char is signed. With every
    // byte at time 0 no wait can run out between them, so an Esc followed by "[" is read as one
    // sequence.
    for (char byte : bytes) decoder.feed(static_cast<std::uint8_t>(byte), 0);
    while (decoder.key_ready(1000)) keys.push_back(decoder.take_key());
    return keys;
}

// The bytes are a std::string, not a C string, so that a case can hold a NUL by giving its length.
// An empty list of keys means that the input must yield nothing.
struct Case {
    const char* name;
    std::string bytes;
    std::vector<KeyCode> keys;
};

TEST(KeyDecoder, TerminalSequencesBecomePcKeys) {
    // Bare numbers from 128 up are code page 437 codes: C3 A4 is ä, expected as 132. Some literals
    // are split because a hex escape takes in every hex digit that follows: "\x18" and "c" written
    // together would be one escape.
    const Case cases[] = {
        {"xterm cursor keys", "\x1b[A\x1b[B\x1b[C\x1b[D", {KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT}},
        {"application cursor mode", "\x1bOA\x1bOB\x1bOC\x1bOD", {KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT}},
        {"home and end, xterm", "\x1b[H\x1b[F\x1bOH\x1bOF", {KEY_HOME, KEY_END, KEY_HOME, KEY_END}},
        {"home and end, tmux and console", "\x1b[1~\x1b[4~", {KEY_HOME, KEY_END}},
        {"home and end, rxvt", "\x1b[7~\x1b[8~", {KEY_HOME, KEY_END}},
        {"ins del pgup pgdn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {KEY_INS, KEY_DEL, KEY_PGUP, KEY_PGDN}},
        {"F1-F4 xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS", {KEY_F1, KEY_F2, KEY_F3, KEY_F4}},
        {"F1-F4 rxvt", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {KEY_F1, KEY_F2, KEY_F3, KEY_F4}},
        {"F1-F5 Linux console",
         "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
         {KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5}},
        {"F5-F12",
         "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         {KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11, KEY_F12}},
        {"modified forms",
         "\x1b[1;5A\x1b[1;2H\x1b[3;5~\x1b[1;2P\x1bO5D",
         {KEY_UP, KEY_HOME, KEY_DEL, KEY_F1, KEY_LEFT}},
        {"rxvt modified forms", "\x1b[a\x1bOd\x1b[3^\x1b[5$", {KEY_UP, KEY_LEFT, KEY_DEL, KEY_PGUP}},
        {"unknown sequences swallowed whole", "\x1b[200~x\x1b[?1;2cy\x1b[99~\x1b[5Az\x1bO~", {'x', 'y', 'z'}},
        {"unknown Linux console key", "\x1b[[Zq", {'q'}},
        {"application keypad", "\x1bOM\x1bOq\x1bOk", {KEY_ENTER, '1', '+'}},
        {"shift tab", "\x1b[Z", {KEY_EXTENDED + 15}},
        {"backspace and enter variants",
         std::string("\x7f\x08\r\n", 4),
         {KEY_BACKSPACE, KEY_BACKSPACE, KEY_ENTER, KEY_ENTER}},
        {"control codes stay, NUL is no key",
         std::string("\x03\x07\t\0", 4),
         {KEY_CTRL_C, KEY_CTRL_G, KEY_TAB}},
        {"Alt with letter or digit",
         "\x1b"
         "x\x1b"
         "A\x1b"
         "1",
         {KEY_EXTENDED + 45, KEY_EXTENDED + 30, KEY_EXTENDED + 120}},
        {"Alt with punctuation dropped", "\x1b.a", {'a'}},
        {"Esc before a control code", "\x1b\r", {KEY_ESC, KEY_ENTER}},
        {"Esc Esc", "\x1b\x1b", {KEY_ESC, KEY_ESC}},
        {"Esc before UTF-8", "\x1b\xc3\xa4", {KEY_ESC, 132}},
        {"control code cancels a sequence", "\x1b[1\r", {KEY_ENTER}},
        {"Esc inside a sequence starts anew", "\x1b[1\x1b[B", {KEY_DOWN}},
        {"stalled ESC O is Alt+O", "\x1bO", {KEY_EXTENDED + 24}},
        {"stalled CSI dropped", "\x1b[1;", {}},
        {"answers of the terminal swallowed whole",
         "\x1bP1$r2 q\x1b\\x\x1bP0$r\x1b\\y\x1b[?64;1cz\x1b[>1;10;0c",
         {'x', 'y', 'z'}},
        {"long control string swallowed", "\x1bP" + std::string(300, 'a') + "\x1b\\q", {'q'}},
        {"control string cancelled",
         "\x1bPab\x18"
         "c",
         {'c'}},
        {"Esc inside a control string starts anew", "\x1bP1$r\x1b[B", {KEY_DOWN}},
        {"stalled ESC P is Alt+P", "\x1bP", {KEY_EXTENDED + 25}},
        {"stalled control string dropped", "\x1bP1$r2", {}},
        {"UTF-8 umlauts and box drawing", "\xc3\xa4\xc3\x9f\xe2\x95\x94\xc2\xa0", {132, 225, 0xC9, 255}},
        {"UTF-8 without a cp437 form dropped",
         "\xe2\x82\xac"
         "a\xf0\x9f\x98\x80",
         {'a'}},
        {"UTF-8 mapping below 32 dropped",
         "\xe2\x99\xa5\xe2\x98\xba"
         "b",
         {'b'}},
        {"house sign is 127, not backspace", "\xe2\x8c\x82", {127}},
        {"overlong and surrogate forms rejected", "\xc0\xaf\xe0\x80\xaf\xed\xa0\x80\xf4\x90\x80\x80z", {'z'}},
        {"stray bytes dropped",
         "\x80\xbf\xff\xfe"
         "c",
         {'c'}},
        {"cut-short character, next byte kept",
         "\xc3"
         "d\xe2\x95"
         "e",
         {'d', 'e'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing whole vectors checks order and count too, so a surplus key fails the case as a
        // missing one does.
        EXPECT_EQ(decode(c.bytes), c.keys);
    }
}

TEST(KeyDecoder, LoneEscWaitsFiftyMilliseconds) {
    KeyDecoder decoder;
    EXPECT_EQ(decoder.wait_deadline(), -1);
    decoder.feed(27, 1000);
    // The wait runs from the arrival of the byte, 1000 + 50, and the deadline itself already
    // counts as expired: no key at 1049, Esc at 1050.
    EXPECT_EQ(decoder.wait_deadline(), 1050);
    EXPECT_FALSE(decoder.key_ready(1049));
    EXPECT_TRUE(decoder.key_ready(1050));
    EXPECT_EQ(decoder.take_key(), KEY_ESC);
    EXPECT_EQ(decoder.wait_deadline(), -1);
    EXPECT_FALSE(decoder.key_ready(5000));
    // With nothing pending, take_key returns KEY_NONE.
    EXPECT_EQ(decoder.take_key(), KEY_NONE);
}

TEST(KeyDecoder, LateByteAfterEscIsAKeyOfItsOwn) {
    // The caller may not have asked in between: the byte itself settles the Esc.
    KeyDecoder decoder;
    decoder.feed(27, 0);
    // Exactly 50 after the Esc the wait is over, so "[" opens no sequence and the "A" after it
    // stays a letter.
    decoder.feed('[', 50);
    decoder.feed('A', 51);
    std::vector<KeyCode> keys;
    while (decoder.key_ready(51)) keys.push_back(decoder.take_key());
    EXPECT_EQ(keys, (std::vector<KeyCode>{KEY_ESC, '[', 'A'}));
}

TEST(KeyDecoder, SequenceAndCharacterAcrossFeeds) {
    KeyDecoder decoder;
    decoder.feed(27, 0);
    decoder.feed('[', 30);
    EXPECT_FALSE(decoder.key_ready(60));  // each byte restarts the wait
    // The "[" at 30 moved the deadline to 80, so 70 is in time although it is more than 50 after
    // the Esc.
    decoder.feed('B', 70);
    ASSERT_TRUE(decoder.key_ready(70));
    EXPECT_EQ(decoder.take_key(), KEY_DOWN);

    decoder.feed(0xC3, 100);
    EXPECT_EQ(decoder.wait_deadline(), -1);  // a character may take its time
    EXPECT_FALSE(decoder.key_ready(10000));
    // C3 B6 is ö, 148 in code page 437; the pause of 9900 between its two bytes does not break it.
    decoder.feed(0xB6, 10000);
    ASSERT_TRUE(decoder.key_ready(10000));
    EXPECT_EQ(decoder.take_key(), 148);  // ö
}

TEST(KeyDecoder, ClearForgetsPendingKeysAndSequences) {
    KeyDecoder decoder;
    decoder.feed('a', 0);
    // One finished key and one half sequence are now pending. Were the sequence kept, the "A" fed
    // below would complete it to KEY_UP; were the "a" kept, it would come out first.
    decoder.feed(27, 0);
    decoder.feed('[', 0);
    decoder.clear();
    EXPECT_EQ(decoder.wait_deadline(), -1);
    decoder.feed('A', 1);
    ASSERT_TRUE(decoder.key_ready(1));
    EXPECT_EQ(decoder.take_key(), 'A');
    EXPECT_FALSE(decoder.key_ready(1000));
}

}  // namespace
}  // namespace mv
