#include "screen/keyboard.h"

#include <algorithm>
#include <cstdlib>

#include "screen/dialog.h"
#include "screen/key_decoder.h"
#include "screen/screen.h"

namespace mv {
namespace {

// Ending through the quit confirmation is the user's own choice, not a failure.
constexpr int QUIT_EXIT_CODE = 0;

// The longest wait the key wait's work can ask for; it is asked again afterwards.
constexpr std::int64_t MOST_WORK_WAIT_MS = 60 * 1000;

KeyDecoder decoder;
ExitHandler exit_handler = nullptr;
KeyWaitWork key_wait_work = nullptr;

// Waits for the next decoded key; the screen is shown before every wait.
KeyCode next_key() {
    for (;;) {
        Backend& b = backend();
        if (decoder.key_ready(b.now_ms())) return decoder.take_key();
        int timeout = -1;
        if (std::int64_t deadline = decoder.wait_deadline(); deadline >= 0) {
            timeout =
                static_cast<int>(std::clamp<std::int64_t>(deadline - b.now_ms(), 0, KeyDecoder::ESC_WAIT_MS));
        }
        if (key_wait_work != nullptr) {
            const std::int64_t now = b.now_ms();
            if (const std::int64_t wanted = key_wait_work(now); wanted >= 0) {
                const int until =
                    static_cast<int>(std::clamp<std::int64_t>(wanted - now, 0, MOST_WORK_WAIT_MS));
                timeout = timeout < 0 ? until : std::min(timeout, until);
            }
        }
        flush_screen();
        int byte = b.read_byte(timeout);
        if (byte >= 0) decoder.feed(static_cast<std::uint8_t>(byte), b.now_ms());
    }
}

KeyCode key_with_quit(KeyCode key) {
    if (key != KEY_CTRL_C) return key;
    confirm_quit();
    return KEY_NONE;
}

}  // namespace

KeyCode read_key() { return key_with_quit(next_key()); }

KeyCode read_key_flush() {
    backend().discard_input();
    decoder.clear();
    return key_with_quit(next_key());
}

KeyCode read_key_plain() { return next_key(); }

void confirm_quit() {
    if (dialog_box("\n\n Wirklich aussteigen ?") == 0) end_program(QUIT_EXIT_CODE);
}

void end_program(int exit_code) {
    // The display goes back to its start-up state: a clear screen.
    clear_screen();
    flush_screen();
    backend().shutdown();
    if (exit_handler != nullptr) exit_handler(exit_code);
    std::exit(exit_code);
}

ExitHandler set_exit_handler(ExitHandler handler) {
    ExitHandler previous = exit_handler;
    exit_handler = handler;
    return previous;
}

void set_key_wait_work(KeyWaitWork work) { key_wait_work = work; }

void reset_keyboard() { decoder.clear(); }

}  // namespace mv
