#include "screen/terminal_answers.h"

#include "screen/key_decoder.h"

namespace mv {
namespace {

constexpr char ESC = '\x1b';

// The device attributes' parameters are few; anything longer is no answer of a terminal.
constexpr std::size_t MOST_ATTRIBUTE_BYTES = 64;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether text, the control string so far from its P on, can still become an answer to the
// question for the cursor shape: P1$r (P0$r from DEC's terminals), the shape's one or two digits,
// " q"; or P0$r alone, the answer of a terminal that does not know the question.
bool may_become_shape_answer(std::string_view text) {
    constexpr std::string_view START = "P1$r";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i < START.size()) {
            if (c != START[i] && !(i == 1 && c == '0')) return false;
            continue;
        }
        const std::string_view shape = text.substr(START.size());
        const std::size_t digits = shape.find_first_not_of("0123456789");
        if (digits == std::string_view::npos) return shape.size() <= 2;
        if (digits == 0 || digits > 2) return false;
        const std::string_view end = shape.substr(digits);
        return end.size() <= 2 && std::string_view(" q").starts_with(end);
    }
    return true;
}

}  // namespace

// DEC's terminals and xterm disagree on whether 0 or 1 marks a valid answer; an invalid one has
// no shape in it.
std::string cursor_shape_of(std::string_view answer) {
    if (answer.size() < 7 || answer[0] != 'P' || (answer[1] != '0' && answer[1] != '1') ||
        answer.substr(2, 2) != "$r" || !answer.ends_with(" q"))
        return "";
    const std::string_view shape = answer.substr(4, answer.size() - 6);
    if (shape.empty() || shape.size() > 2) return "";
    for (char c : shape) {
        if (!is_digit(c)) return "";
    }
    return "\x1b[" + std::string(shape) + " q";
}

void TerminalAnswers::expect() {
    m_waiting = true;
    m_cut = false;
    m_part = Part::between;
    m_text.clear();
    m_shape.clear();
}

std::size_t TerminalAnswers::take(char* bytes, std::size_t length, std::int64_t now_ms) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char byte = bytes[i];
        if (m_waiting) {
            // A rest that stalls is dropped by the key decoder as a sequence cut short, so what
            // follows it is typing again.
            if (m_cut && now_ms - m_last_byte_ms >= KeyDecoder::ESC_WAIT_MS) m_cut = false;
            m_last_byte_ms = now_ms;
            const bool continues = step(byte);
            if (m_cut && continues) continue;
            m_cut = false;
        }
        bytes[kept++] = byte;
    }
    return kept;
}

void TerminalAnswers::discard(const char* bytes, std::size_t length, std::int64_t now_ms) {
    if (!m_waiting) return;
    for (std::size_t i = 0; i < length; ++i) {
        m_last_byte_ms = now_ms;
        step(bytes[i]);
    }
    m_cut = m_waiting && inside_answer();
}

bool TerminalAnswers::step(char byte) {
    switch (m_part) {
        case Part::between:
            begin(byte);
            return false;
        case Part::escape:
            if (byte == 'P') {
                m_part = Part::shape_string;
                m_text = "P";
                return true;
            }
            if (byte == '[') {
                m_part = Part::csi;
                return true;
            }
            break;
        case Part::shape_string:
            if (byte == ESC) {
                m_part = Part::string_escape;
                return true;
            }
            m_text += byte;
            if (may_become_shape_answer(m_text)) return true;
            break;
        case Part::string_escape:
            if (byte == '\\') {
                if (m_shape.empty()) m_shape = cursor_shape_of(m_text);
                m_part = Part::between;
                return true;
            }
            break;
        case Part::csi:
            if (byte == '?') {
                m_part = Part::attributes;
                m_text.clear();
                return true;
            }
            break;
        case Part::attributes:
            if (byte == 'c') {
                // The last answer: nothing more is awaited.
                m_part = Part::between;
                m_waiting = false;
                return true;
            }
            if ((is_digit(byte) || byte == ';') && m_text.size() < MOST_ATTRIBUTE_BYTES) {
                m_text += byte;
                return true;
            }
            break;
    }
    // No answer after all: the byte counts on its own.
    m_part = Part::between;
    begin(byte);
    return false;
}

void TerminalAnswers::begin(char byte) {
    if (byte == ESC) m_part = Part::escape;
}

}  // namespace mv
