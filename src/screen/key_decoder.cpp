#include "screen/key_decoder.h"

#include "platform/code_page.h"

namespace mv {
namespace {

constexpr std::uint8_t ESC = 27;
constexpr KeyCode KEY_SHIFT_TAB = KEY_EXTENDED + 15;
constexpr KeyCode KEY_ALT_O = KEY_EXTENDED + 24;
constexpr KeyCode KEY_ALT_P = KEY_EXTENDED + 25;

// CAN and SUB end a control string without its terminator.
constexpr std::uint8_t CANCEL = 0x18;
constexpr std::uint8_t SUBSTITUTE = 0x1A;

constexpr KeyCode extended(int scan) { return static_cast<KeyCode>(KEY_EXTENDED + scan); }

// The key of a "CSI n ~" sequence (and rxvt's modified forms ending in ^, $ or @).
KeyCode tilde_key(int number) {
    switch (number) {
        case 1:
        case 7:
            return KEY_HOME;
        case 2:
            return KEY_INS;
        case 3:
            return KEY_DEL;
        case 4:
        case 8:
            return KEY_END;
        case 5:
            return KEY_PGUP;
        case 6:
            return KEY_PGDN;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return static_cast<KeyCode>(KEY_F1 + (number - 11));
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return static_cast<KeyCode>(KEY_F6 + (number - 17));
        case 23:
            return KEY_F11;
        case 24:
            return KEY_F12;
        default:
            return KEY_NONE;
    }
}

// Cursor keys, Home and End by the final letter that xterm and its relatives share.
KeyCode cursor_key(std::uint8_t final_byte) {
    switch (final_byte) {
        case 'A':
            return KEY_UP;
        case 'B':
            return KEY_DOWN;
        case 'C':
            return KEY_RIGHT;
        case 'D':
            return KEY_LEFT;
        case 'H':
            return KEY_HOME;
        case 'F':
            return KEY_END;
        default:
            return KEY_NONE;
    }
}

KeyCode pf_key(std::uint8_t final_byte) {
    if (final_byte >= 'P' && final_byte <= 'S') return static_cast<KeyCode>(KEY_F1 + (final_byte - 'P'));
    return KEY_NONE;
}

// rxvt sends modified cursor keys with lower-case final letters.
KeyCode rxvt_cursor_key(std::uint8_t final_byte) {
    if (final_byte >= 'a' && final_byte <= 'd') return cursor_key(static_cast<std::uint8_t>(final_byte - 32));
    return KEY_NONE;
}

// The numeric keypad in application mode: ESC O j ... ESC O y, and ESC O M for its Enter.
KeyCode keypad_key(std::uint8_t final_byte) {
    if (final_byte == 'M') return KEY_ENTER;
    if (final_byte == 'X') return '=';
    if (final_byte >= 'j' && final_byte <= 'y') {
        static constexpr char keypad[] = "*+,-./0123456789";
        return static_cast<KeyCode>(keypad[final_byte - 'j']);
    }
    return KEY_NONE;
}

bool is_final_byte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool is_parameter_byte(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool is_intermediate_byte(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }

}  // namespace

int alt_scan_code(std::uint8_t ch) {
    // Letters by position in the alphabet: the scan code of the key on the US layout.
    static constexpr std::uint8_t letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (ch >= 'a' && ch <= 'z') return letters[ch - 'a'];
    if (ch >= 'A' && ch <= 'Z') return letters[ch - 'A'];
    if (ch >= '1' && ch <= '9') return 120 + (ch - '1');
    if (ch == '0') return 129;
    return 0;
}

void KeyDecoder::feed(std::uint8_t byte, std::int64_t now_ms) {
    if (wait_deadline() >= 0 && now_ms >= wait_deadline()) settle_timeout();
    m_last_byte_ms = now_ms;
    switch (m_state) {
        case State::ground:
            ground(byte);
            break;
        case State::escape:
            escape(byte);
            break;
        case State::csi:
            csi(byte);
            break;
        case State::csi_bracket:
            csi_bracket(byte);
            break;
        case State::ss3:
            ss3(byte);
            break;
        case State::utf8:
            utf8(byte);
            break;
        case State::control_string:
            control_string(byte);
            break;
        case State::string_escape:
            string_escape(byte);
            break;
    }
}

bool KeyDecoder::key_ready(std::int64_t now_ms) {
    if (wait_deadline() >= 0 && now_ms >= wait_deadline()) settle_timeout();
    return !m_keys.empty();
}

KeyCode KeyDecoder::take_key() {
    if (m_keys.empty()) return KEY_NONE;
    KeyCode key = m_keys.front();
    m_keys.pop_front();
    return key;
}

std::int64_t KeyDecoder::wait_deadline() const {
    switch (m_state) {
        case State::escape:
        case State::csi:
        case State::csi_bracket:
        case State::ss3:
        case State::control_string:
        case State::string_escape:
            return m_last_byte_ms + ESC_WAIT_MS;
        case State::ground:
        case State::utf8:
            break;
    }
    return -1;
}

void KeyDecoder::clear() {
    m_keys.clear();
    m_state = State::ground;
    reset_sequence();
}

void KeyDecoder::emit(KeyCode key) {
    if (key != KEY_NONE) m_keys.push_back(key);
}

void KeyDecoder::reset_sequence() {
    m_first_param = -1;
    m_in_first_param = true;
    m_unknown = false;
    m_has_params = false;
    m_string_started = false;
    m_code_point = 0;
    m_continuations_left = 0;
}

// Nothing followed in time: a lone Esc is the Esc key, ESC O is Alt+O and ESC P Alt+P,
// anything longer was a sequence cut short and is dropped.
void KeyDecoder::settle_timeout() {
    if (m_state == State::escape) emit(KEY_ESC);
    if (m_state == State::ss3 && !m_has_params) emit(KEY_ALT_O);
    if (m_state == State::control_string && !m_string_started) emit(KEY_ALT_P);
    m_state = State::ground;
    reset_sequence();
}

void KeyDecoder::ground(std::uint8_t byte) {
    if (byte == 0) return;  // Ctrl-Space: no key of the PC keyboard
    if (byte == ESC) {
        m_state = State::escape;
        return;
    }
    if (byte == 127 || byte == 8) return emit(KEY_BACKSPACE);
    if (byte == 10 || byte == 13) return emit(KEY_ENTER);
    if (byte < 0x80) return emit(static_cast<KeyCode>(byte));
    start_utf8(byte);
}

void KeyDecoder::escape(std::uint8_t byte) {
    reset_sequence();
    if (byte == '[') {
        m_state = State::csi;
        return;
    }
    if (byte == 'O') {
        m_state = State::ss3;
        return;
    }
    if (byte == 'P') {
        m_state = State::control_string;
        return;
    }
    if (byte == ESC) {
        emit(KEY_ESC);  // the next Esc is pending in turn
        return;
    }
    m_state = State::ground;
    if (byte >= 0x20 && byte < 0x7F) {
        // Alt with a character; only letters and digits have a key code of their own.
        if (int scan = alt_scan_code(byte); scan != 0) emit(extended(scan));
        return;
    }
    emit(KEY_ESC);
    ground(byte);
}

void KeyDecoder::csi(std::uint8_t byte) {
    if (byte == '[' && !m_has_params && !m_unknown) {
        m_state = State::csi_bracket;
        return;
    }
    if (is_parameter_byte(byte)) {
        m_has_params = true;
        if (byte >= '0' && byte <= '9') {
            if (m_in_first_param) {
                m_first_param = (m_first_param < 0 ? 0 : m_first_param) * 10 + (byte - '0');
                if (m_first_param > 9999) m_unknown = true;
            }
        } else if (byte == ';' || byte == ':') {
            m_in_first_param = false;
        } else {
            m_unknown = true;  // private marker such as '?' or '<'
        }
        return;
    }
    // rxvt ends Shift forms with '$' (ESC[3$), a byte that the grammar counts as intermediate.
    if (is_final_byte(byte) || (byte == '$' && m_has_params && !m_unknown)) {
        finish_csi(byte);
        return;
    }
    if (is_intermediate_byte(byte)) {
        m_unknown = true;
        return;
    }
    // A control code inside a sequence cancels it and counts on its own.
    m_state = State::ground;
    reset_sequence();
    ground(byte);
}

void KeyDecoder::finish_csi(std::uint8_t final_byte) {
    m_state = State::ground;
    if (!m_unknown) {
        // Modified forms carry the modifier after a first parameter of 1: ESC[1;5A.
        bool plain_or_modified = m_first_param < 0 || (m_first_param == 1);
        KeyCode key = KEY_NONE;
        if (final_byte == '~' || final_byte == '^' || final_byte == '$' || final_byte == '@') {
            key = tilde_key(m_first_param);
        } else if (plain_or_modified && cursor_key(final_byte) != KEY_NONE) {
            key = cursor_key(final_byte);
        } else if (m_first_param == 1 && pf_key(final_byte) != KEY_NONE) {
            key = pf_key(final_byte);  // xterm's modified F1-F4: ESC[1;2P
        } else if (!m_has_params && final_byte == 'Z') {
            key = KEY_SHIFT_TAB;
        } else if (!m_has_params) {
            key = rxvt_cursor_key(final_byte);
        }
        emit(key);
    }
    reset_sequence();
}

// The Linux console's function keys: ESC [ [ A ... ESC [ [ E are F1-F5.
void KeyDecoder::csi_bracket(std::uint8_t byte) {
    if (is_final_byte(byte)) {
        m_state = State::ground;
        if (byte >= 'A' && byte <= 'E') emit(static_cast<KeyCode>(KEY_F1 + (byte - 'A')));
        return;
    }
    if (is_parameter_byte(byte) || is_intermediate_byte(byte)) {
        m_unknown = true;
        m_state = State::csi;
        return;
    }
    m_state = State::ground;
    ground(byte);
}

void KeyDecoder::ss3(std::uint8_t byte) {
    if (is_parameter_byte(byte)) {
        m_has_params = true;  // a modifier, as in ESC O 5 A
        return;
    }
    if (is_final_byte(byte)) {
        finish_ss3(byte);
        return;
    }
    m_state = State::ground;
    reset_sequence();
    ground(byte);
}

void KeyDecoder::finish_ss3(std::uint8_t final_byte) {
    m_state = State::ground;
    KeyCode key = cursor_key(final_byte);
    if (key == KEY_NONE) key = pf_key(final_byte);
    if (key == KEY_NONE) key = rxvt_cursor_key(final_byte);
    if (key == KEY_NONE) key = keypad_key(final_byte);
    emit(key);
    reset_sequence();
}

// Inside ESC P ... ESC \: every byte belongs to the string; Esc may start its terminator.
void KeyDecoder::control_string(std::uint8_t byte) {
    if (byte == ESC) {
        m_state = State::string_escape;
        return;
    }
    if (byte == CANCEL || byte == SUBSTITUTE) {
        m_state = State::ground;
        reset_sequence();
        return;
    }
    m_string_started = true;
}

void KeyDecoder::string_escape(std::uint8_t byte) {
    if (byte == '\\') {
        m_state = State::ground;
        reset_sequence();
        return;
    }
    // An Esc that is no terminator ends the string unfinished and starts a sequence of its own.
    m_state = State::escape;
    escape(byte);
}

void KeyDecoder::start_utf8(std::uint8_t byte) {
    m_next_low = 0x80;
    m_next_high = 0xBF;
    if (byte >= 0xC2 && byte <= 0xDF) {
        m_continuations_left = 1;
        m_code_point = byte & 0x1Fu;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        m_continuations_left = 2;
        m_code_point = byte & 0x0Fu;
        if (byte == 0xE0) m_next_low = 0xA0;   // no overlong forms
        if (byte == 0xED) m_next_high = 0x9F;  // no surrogates
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        m_continuations_left = 3;
        m_code_point = byte & 0x07u;
        if (byte == 0xF0) m_next_low = 0x90;
        if (byte == 0xF4) m_next_high = 0x8F;  // nothing above U+10FFFF
    } else {
        return;  // a stray continuation byte or a byte that UTF-8 never uses
    }
    m_state = State::utf8;
}

void KeyDecoder::utf8(std::uint8_t byte) {
    if (byte < m_next_low || byte > m_next_high) {
        // The character is cut short; the byte counts on its own.
        m_state = State::ground;
        reset_sequence();
        ground(byte);
        return;
    }
    m_code_point = (m_code_point << 6) | (byte & 0x3Fu);
    m_next_low = 0x80;
    m_next_high = 0xBF;
    if (--m_continuations_left > 0) return;
    m_state = State::ground;
    // A pasted character that code page 437 shows among its control codes (a heart is 3, the
    // code of Ctrl-C) must not act as that control key.
    int code = cp437_from_unicode(m_code_point);
    if (code >= 32) emit(static_cast<KeyCode>(code));
    reset_sequence();
}

}  // namespace mv
