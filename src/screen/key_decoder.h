// Turns the bytes a terminal sends into KeyCodes.
//
// A pure state machine: it is fed one byte at a time with the time it arrived and knows
// nothing of where the bytes come from. It understands the key sequences of xterm, tmux and
// screen, rxvt and the Linux console, in normal and application cursor mode, modified forms
// (ESC[1;5A is cursor up), and UTF-8 text, which it maps to code page 437.
//
// An Esc byte may be the Esc key or the start of a sequence. The decoder keeps it pending and
// reports it as KEY_ESC only when ESC_WAIT_MS have passed without a following byte; a
// sequence that stalls that long is dropped. The caller asks wait_deadline() how long to wait
// for the next byte and calls key_ready() once the wait is over.
//
// The terminal's answers to requests (a control string ESC P ... ESC \, a sequence with a private
// marker such as the device attributes ESC [ ? 64 ; 1 c) are no keys: they are swallowed whole,
// so an answer that comes late never shows as typing. ESC P alone, with nothing following in
// time, is Alt+P.
//
// Esc followed by a character that starts no sequence is what terminals send for Alt plus
// that character: Alt with a letter or digit becomes 256 + the PC scan code of the Alt
// combination (Alt+X is 301), Alt with other printable characters is dropped. Esc followed by
// a control code or a non-ASCII byte is the Esc key, then that byte as usual; Esc Esc is two
// Esc keys.
#pragma once

#include <cstdint>
#include <deque>

#include "screen/keyboard.h"

namespace mv {

// The PC scan code that Alt plus a letter or digit delivers (US layout), or 0 for every other
// character.
int alt_scan_code(std::uint8_t ch);

class KeyDecoder {
public:
    static constexpr std::int64_t ESC_WAIT_MS = 50;

    void feed(std::uint8_t byte, std::int64_t now_ms);
    // True when a key can be taken; a pending Esc or stalled sequence is settled first.
    bool key_ready(std::int64_t now_ms);
    // The oldest decoded key; KEY_NONE when there is none.
    KeyCode take_key();
    // When a pending Esc or unfinished sequence settles, or -1 when nothing waits on time
    // (the next byte may take as long as it likes).
    std::int64_t wait_deadline() const;
    // Forgets the decoded keys and any unfinished sequence or character.
    void clear();

private:
    enum class State : std::uint8_t {
        ground,
        escape,
        csi,
        csi_bracket,
        ss3,
        utf8,
        control_string,
        string_escape
    };

    void ground(std::uint8_t byte);
    void escape(std::uint8_t byte);
    void csi(std::uint8_t byte);
    void csi_bracket(std::uint8_t byte);
    void ss3(std::uint8_t byte);
    void utf8(std::uint8_t byte);
    void control_string(std::uint8_t byte);
    void string_escape(std::uint8_t byte);
    void start_utf8(std::uint8_t byte);
    void settle_timeout();
    void finish_csi(std::uint8_t final_byte);
    void finish_ss3(std::uint8_t final_byte);
    void emit(KeyCode key);
    void reset_sequence();

    std::deque<KeyCode> m_keys;
    // Whether a control string has anything after its ESC P (without, it may be Alt+P).
    bool m_string_started = false;
    State m_state = State::ground;
    std::int64_t m_last_byte_ms = 0;
    // Parameters of a CSI or SS3 sequence: the first number and whether anything but digits
    // and ';' was seen (a private or intermediate byte makes the sequence unknown).
    int m_first_param = -1;
    bool m_in_first_param = true;
    bool m_unknown = false;
    bool m_has_params = false;
    // A UTF-8 character being collected.
    char32_t m_code_point = 0;
    int m_continuations_left = 0;
    std::uint8_t m_next_low = 0x80;
    std::uint8_t m_next_high = 0xBF;
};

}  // namespace mv
