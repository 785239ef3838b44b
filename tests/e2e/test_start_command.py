"""The README's start command as a new user types it: ./run.sh in a terminal shows the main menu,
with the PC's underline cursor, and E ends it on a clean screen with the terminal's own cursor.

Usage: test_start_command.py PATH_TO_MALVETRIN (the start command is found in MALVETRIN_SOURCE_DIR)
"""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_driver import TmuxSession, highlighted_rows  # noqa: E402

SOURCE_DIR = os.environ.get("MALVETRIN_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
UNDERLINE_CURSOR = b"\x1b[3 q"
CURSOR_SHAPE = re.compile(rb"\x1b\[[0-9]* q")


def own_cursor(term):
    """The terminal's own cursor shape as its terminfo entry gives it (Se), read by ncurses's tput."""
    try:
        result = subprocess.run(["tput", "-T", term, "Se"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    except OSError:
        result = None
    if result is not None and result.returncode == 0 and result.stdout:
        return result.stdout
    return b"\x1b[2 q"  # xterm's, where tput is missing


class StartCommand(unittest.TestCase):
    def test_run_sh_shows_the_main_menu_and_e_ends_it_on_a_clean_screen(self):
        start_command = os.path.join(os.path.abspath(SOURCE_DIR), "run.sh")
        session = TmuxSession(start_command, record=True)
        session.start()
        self.addCleanup(session.stop)
        # The first start may still have to build the program.
        session.wait_for_text("Version 2.02", row=1, timeout=300)
        session.wait_for_text("Dateiverwaltung", row=6)
        session.wait_until(lambda: highlighted_rows(session) == [6], what="the first item highlighted")
        self.assertIn(UNDERLINE_CURSOR, session.recorded_output())

        session.send_keys("Escape", "Enter")
        session.wait_for_text("BEENDEN des Programms", row=1)
        session.send_text("E")
        self.assertEqual(session.wait_exit(), 0)

        output = session.recorded_output()
        # The last cursor shape sent is the terminal's own (the pane runs with TERM set to
        # xterm-256color), and the screen is cleared in the default colours before the main
        # screen returns.
        own = own_cursor("xterm-256color")
        self.assertEqual(CURSOR_SHAPE.findall(output)[-1], own)
        self.assertIn(b"\x1b[0m\x1b[r\x1b[?7h\x1b[?25h" + own + b"\x1b[H\x1b[2J\x1b[?1049l", output)
        self.assertEqual(session.display("#{alternate_on}"), "0")
        before, after = session.terminal_settings()
        self.assertEqual(before, after)
        self.assertFalse(any("Malvetrin" in line for line in session.screen()))


if __name__ == "__main__":
    if len(sys.argv) > 1:
        sys.argv.pop(1)  # the binary: this test starts the program through the start command
    unittest.main()
