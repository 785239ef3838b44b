#include "screen/terminal_answers.h"

#include <string>

#include <gtest/gtest.h>

#include "screen/key_decoder.h"

namespace mv {
namespace {

constexpr std::int64_t WAIT = KeyDecoder::ESC_WAIT_MS;

// What goes on as input of the bytes that arrive.
std::string taken(TerminalAnswers& answers, std::string bytes, std::int64_t now_ms) {
    bytes.resize(answers.take(bytes.data(), bytes.size(), now_ms));
    return bytes;
}

// Everything arrives among the keys, which the key decoder sorts out; only the rest of an answer
// that a discard cut in two is taken out, and only as long as it could still be that rest and
// follows the cut within the key decoder's wait for a sequence.
TEST(TerminalAnswers, DropsOnlyTheRestOfAnAnswerThatADiscardCut) {
    struct Case {
        const char* name;
        std::string before;     // arrived and went on as input
        std::string discarded;  // thrown away
        std::int64_t gap_ms;    // from the discard to the next bytes
        std::string after;
        std::string kept;
        const char* shape;
        bool waiting;  // still after all of it
    };
    const std::string SHAPE = "\x1bP1$r4 q\x1b\\";
    const std::string ATTRIBUTES = "\x1b[?62;22c";
    const std::string ANSWER = SHAPE + ATTRIBUTES;
    const Case cases[] = {
        {"among keys", "a" + ANSWER + "b", "", 0, "c", "c", "\x1b[4 q", false},
        {"thrown away whole", "", "x" + ANSWER, 0, "k", "k", "\x1b[4 q", false},
        // The device attributes behind a cut shape arrive whole, for the key decoder to swallow.
        {"cut behind its Esc", "", "\x1b", 0, ANSWER.substr(1) + "k", ATTRIBUTES + "k", "\x1b[4 q", false},
        {"cut in its terminator", "", SHAPE.substr(0, 9), WAIT - 1, SHAPE.substr(9) + "k", "k", "\x1b[4 q",
         true},
        {"begun as input, the rest thrown away", SHAPE.substr(0, 4), SHAPE.substr(4, 3), 0,
         SHAPE.substr(7) + "k", "k", "\x1b[4 q", true},
        {"held as input when the discard came", ANSWER.substr(0, 4), "", 0, ANSWER.substr(4) + "k",
         ATTRIBUTES + "k", "\x1b[4 q", false},
        {"cut in the device attributes", SHAPE, "\x1b[?6", 0, "2;22ck", "k", "\x1b[4 q", false},
        // The key decoder drops a sequence that stalls, so what follows is typing again.
        {"a rest that stalls", "", "\x1bP1$r", WAIT, "4 qk", "4 qk", "", true},
        // Esc thrown away and then a key: no answer.
        {"Esc and a letter", "", "\x1b", 0, "xk", "xk", "", true},
        {"Esc and a cursor key", "", "\x1b", 0, "\x1b[Ak", "\x1b[Ak", "", true},
        {"the question unknown", "\x1bP0$r\x1b\\\x1b[?1;2c", "", 0, "k", "k", "", false},
        {"a shape of three digits", "\x1bP1$r123 q\x1b\\", "\x1b", 0, "[?1c", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalAnswers answers;
        answers.expect();
        EXPECT_EQ(taken(answers, c.before, 1000), c.before);
        answers.discard(c.discarded.data(), c.discarded.size(), 1000);
        EXPECT_EQ(taken(answers, c.after, 1000 + c.gap_ms), c.kept);
        EXPECT_EQ(answers.shape(), c.shape);
        EXPECT_EQ(answers.waiting(), c.waiting);
    }
}

TEST(TerminalAnswers, ReadsTheShapeFromTheAnswer) {
    struct Case {
        const char* answer;
        const char* shape;
    };
    const Case cases[] = {
        {"P1$r2 q", "\x1b[2 q"}, {"P0$r6 q", "\x1b[6 q"}, {"P1$r q", ""},  {"P1$r123 q", ""},
        {"P2$r2 q", ""},         {"P1$r2 p", ""},         {"P1$rx q", ""}, {"P0$r", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(cursor_shape_of(c.answer), c.shape);
    }
}

}  // namespace
}  // namespace mv
