// The terminal's answers to the question for its cursor shape, taken from its input whenever
// they come.
//
// The terminal backend asks at start and goes on at once. The answers, a control string with
// the shape (ESC P 1 $ r 2 SP q ESC \) and then the device attributes (ESC [ ? 62 ; 22 c),
// which every terminal sends and which therefore end the wait, arrive among the keys, where the
// key decoder swallows them. This watch sees every byte before it goes on, and keeps the shape.
//
// Input thrown away as typed ahead is shown to the watch as well, so an answer that goes with it
// still counts. When such a discard cuts an answer in two, the key decoder, cleared with the
// discard, would take its rest for typing: the watch drops that rest as it arrives, as long as
// its bytes follow each other within the decoder's wait for a sequence (the decoder itself
// drops a sequence that stalls longer) and fit the answers' grammar.
//
// A pure state machine, fed with the time the bytes arrived.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mv {

// The shape in an answer to the question for it, the control string without its ESC and its
// terminator ("P1$r2 q": a steady block), as the sequence that sets it again; "" for any other
// answer.
std::string cursor_shape_of(std::string_view answer);

class TerminalAnswers {
public:
    // The question has gone out: the answers are awaited from now on.
    void expect();
    // Whether the device attributes, the last answer, have yet to come.
    bool waiting() const { return m_waiting; }
    // The shape the terminal reported, as the sequence that sets it; "" while none has come.
    const std::string& shape() const { return m_shape; }

    // Looks at bytes that arrived at now_ms before they go on as input. The rest of an answer
    // cut by a discard is taken out; returns how many bytes are left at the front.
    std::size_t take(char* bytes, std::size_t length, std::int64_t now_ms);
    // Looks at bytes that are thrown away at now_ms (none: only what was held before is thrown
    // away), and notes whether an answer has been cut in two.
    void discard(const char* bytes, std::size_t length, std::int64_t now_ms);

private:
    enum class Part : std::uint8_t { between, escape, shape_string, string_escape, csi, attributes };

    // Moves on by one byte; true when the byte continues or ends an answer begun before it.
    bool step(char byte);
    // The byte from between the answers: an Esc may begin one.
    void begin(char byte);
    bool inside_answer() const { return m_part != Part::between; }

    std::string m_shape;
    std::string m_text;  // the control string, or the parameters of the device attributes, so far
    std::int64_t m_last_byte_ms = 0;
    Part m_part = Part::between;
    bool m_waiting = false;
    bool m_cut = false;  // the rest of an answer cut by a discard is still to be dropped
};

}  // namespace mv
