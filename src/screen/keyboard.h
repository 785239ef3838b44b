// Keys as the program sees them, and the three ways of reading one.
//
// A KeyCode is a character code of code page 437 (1-255, control codes included) or, for a
// key without a character, 256 + its PC scan code. 0 means no key: the quit confirmation
// yields it when the user decides to stay.
#pragma once

#include <cstdint>

namespace mv {

using KeyCode = std::int16_t;

inline constexpr KeyCode KEY_NONE = 0;
inline constexpr KeyCode KEY_CTRL_C = 3;
inline constexpr KeyCode KEY_CTRL_G = 7;
inline constexpr KeyCode KEY_BACKSPACE = 8;
inline constexpr KeyCode KEY_TAB = 9;
inline constexpr KeyCode KEY_ENTER = 13;
inline constexpr KeyCode KEY_ESC = 27;
inline constexpr KeyCode KEY_SPACE = 32;
inline constexpr KeyCode KEY_EXTENDED = 256;  // 256 + scan code
inline constexpr KeyCode KEY_F1 = 256 + 59;
inline constexpr KeyCode KEY_F2 = 256 + 60;
inline constexpr KeyCode KEY_F3 = 256 + 61;
inline constexpr KeyCode KEY_F4 = 256 + 62;
inline constexpr KeyCode KEY_F5 = 256 + 63;
inline constexpr KeyCode KEY_F6 = 256 + 64;
inline constexpr KeyCode KEY_F7 = 256 + 65;
inline constexpr KeyCode KEY_F8 = 256 + 66;
inline constexpr KeyCode KEY_F9 = 256 + 67;
inline constexpr KeyCode KEY_F10 = 256 + 68;
inline constexpr KeyCode KEY_HOME = 256 + 71;
inline constexpr KeyCode KEY_UP = 256 + 72;
inline constexpr KeyCode KEY_PGUP = 256 + 73;
inline constexpr KeyCode KEY_LEFT = 256 + 75;
inline constexpr KeyCode KEY_RIGHT = 256 + 77;
inline constexpr KeyCode KEY_END = 256 + 79;
inline constexpr KeyCode KEY_DOWN = 256 + 80;
inline constexpr KeyCode KEY_PGDN = 256 + 81;
inline constexpr KeyCode KEY_INS = 256 + 82;
inline constexpr KeyCode KEY_DEL = 256 + 83;
inline constexpr KeyCode KEY_F11 = 256 + 133;
inline constexpr KeyCode KEY_F12 = 256 + 134;

// Waits for a key; Ctrl-C leads to the quit confirmation (0 when the user stays).
KeyCode read_key();
// The same, after discarding every key typed ahead.
KeyCode read_key_flush();
// Waits for a key; Ctrl-C is returned as 3.
KeyCode read_key_plain();

// "Wirklich aussteigen ?": on "ja" the display is reset and the program ends at once;
// otherwise it returns.
void confirm_quit();

// Gives the terminal back and ends the process with exit_code.
[[noreturn]] void end_program(int exit_code);

// Tests replace the end of the process; the handler must not return. Returns the handler
// set before (nullptr: the process ends).
using ExitHandler = void (*)(int exit_code);
ExitHandler set_exit_handler(ExitHandler handler);

// Work the program does while it waits for a key (the journal): called with the backend's clock
// before every wait. It returns the time at which it wants to be called again (a wait for a key
// ends then without one), or -1 when only a key needs to end the wait. nullptr: none.
using KeyWaitWork = std::int64_t (*)(std::int64_t now_ms);
void set_key_wait_work(KeyWaitWork work);

// Forgets a key sequence or character that has only partly arrived, and decoded keys not read
// yet (a test session starts clean).
void reset_keyboard();

}  // namespace mv
