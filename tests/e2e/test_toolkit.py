"""The real program in tmux: the title screen, the quit dialog, and the terminal left behind.

Usage: test_toolkit.py <path of the malvetrin binary>
"""

import os
import re
import signal
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_driver import TmuxSession  # noqa: E402

BINARY = None

FRAME_TOP = " " * 10 + "╔" + "═" * 44 + "╗"
FRAME_BOTTOM = " " * 10 + "╚" + "═" * 44 + "╝"


def wait_for_title_screen(session):
    return session.wait_for_text("Version 2.02", row=1)


def assert_terminal_given_back(test, session):
    before, after = session.terminal_settings()
    test.assertEqual(before, after, "stty settings differ after the program")
    test.assertEqual(session.display("#{alternate_on}"), "0")
    test.assertEqual(session.display("#{cursor_flag}"), "1")
    test.assertFalse(any("Malvetrin" in line for line in session.screen()), "the program's screen stayed")


class TitleScreenAndQuitDialog(unittest.TestCase):
    def test_quit_dialog_keeps_the_screen_and_ends_the_program(self):
        with TmuxSession(BINARY) as session:
            title = wait_for_title_screen(session)
            self.assertEqual(len(title), 25)
            self.assertEqual(title[1].rstrip(), "  Malvetrin                        Version 2.02")
            self.assertEqual(title[2], "─" * 80)
            self.assertTrue(title[18].startswith(" " * 10 + " Löschen der Ergebnisse"), title[18])
            # The first item carries the highlight: black on light grey.
            coloured = session.screen(attributes=True)
            self.assertRegex(coloured[6], r"\x1b\[[0-9;]*(30|47)[0-9;m\x1b\[]*m Dateiverwaltung")
            self.assertNotRegex(coloured[8], r"(30|47)m Eingabe")

            session.send_keys("C-c")
            dialog = session.wait_for_text("Wirklich aussteigen ?")
            self.assertEqual(dialog[8].rstrip(), FRAME_TOP)
            self.assertEqual(dialog[20].rstrip(), FRAME_BOTTOM)
            for row in range(9, 20):
                self.assertEqual(dialog[row][10], "║")
                self.assertEqual(dialog[row][55], "║")
            self.assertIn(" Wirklich aussteigen ?", dialog[11])
            self.assertTrue(any("ja" in line for line in dialog[12:20]))
            self.assertTrue(any("nein" in line for line in dialog[12:20]))

            # "nein" gives the screen back exactly as it was.
            session.send_keys("Down", "Enter")
            session.wait_for_screen(title)

            session.send_keys("C-c")
            session.wait_for_text("Wirklich aussteigen ?")
            session.send_keys("Enter")
            self.assertEqual(session.wait_exit(), 0)
            assert_terminal_given_back(self, session)

    def test_sigterm_gives_the_terminal_back(self):
        with TmuxSession(BINARY) as session:
            wait_for_title_screen(session)
            session.send_signal(signal.SIGTERM)
            self.assertEqual(session.wait_exit(), 128 + signal.SIGTERM)
            assert_terminal_given_back(self, session)


class WindowSize(unittest.TestCase):
    def test_small_window_shows_a_notice_and_keeps_the_keys(self):
        with TmuxSession(BINARY, cols=80, rows=24) as session:
            session.wait_for_text("Das Fenster ist zu klein")
            self.assertFalse(any("Malvetrin" in line for line in session.screen()))
            # Read while the screen is hidden: the highlight moves on to the second item.
            session.send_keys("Down")
            session.resize(100, 30)
            screen = wait_for_title_screen(session)
            self.assertFalse(any("zu klein" in line for line in screen))
            # The screen stands at the top left; the rest of the window stays empty.
            self.assertEqual(len(screen), 30)
            self.assertEqual(screen[2].rstrip(), "─" * 80)
            self.assertTrue(all(line[80:].strip() == "" for line in screen))
            self.assertTrue(all(line.strip() == "" for line in screen[25:]))
            coloured = session.screen(attributes=True)
            self.assertRegex(coloured[8], r"(30|47)[0-9;]*m Eingabe der Bewertungsgrundlage")

            session.resize(60, 25)
            session.wait_for_text("Das Fenster ist zu klein")
            session.resize(80, 25)
            self.assertEqual(wait_for_title_screen(session)[2], "─" * 80)


class WithoutTerminal(unittest.TestCase):
    def test_says_so_and_fails(self):
        # A new session has no controlling terminal, and pipes are not one either.
        result = subprocess.run([BINARY], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                start_new_session=True, timeout=10)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(b"kein Terminal", result.stderr)
        self.assertEqual(result.stdout, b"")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: test_toolkit.py <malvetrin binary>")
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
