"""Nothing typed is lost when the terminal goes away: a hang-up writes the rescue file, the next
start names it, and it loads; a window too small holds the keys until it can be seen again, and
Ctrl-C on its notice rescues and ends.

Usage: test_rescue.py PATH_TO_MALVETRIN
"""

import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_driver import TmuxSession, highlighted_rows, press, type_text  # noqa: E402

BINARY = None
HINT = "Gerettete Daten in rettung.dat: laden mit Dateiverwaltung, Laden der Daten"


class RescueInTerminal(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="mv-e2e-rescue-")
        self.addCleanup(shutil.rmtree, self.workdir, True)

    def start(self):
        session = TmuxSession(BINARY, workdir=self.workdir)
        session.start()
        self.addCleanup(session.stop)
        session.wait_for_text("Dateiverwaltung", row=6)
        return session

    def rescue_file(self):
        return os.path.join(self.workdir, "rettung.dat")

    def wait_for_file(self, path):
        deadline = time.monotonic() + 10
        while not os.path.exists(path):
            self.assertLess(time.monotonic(), deadline, "no rescue file")
            time.sleep(0.05)

    def test_hang_up_keeps_the_typed_participants_in_the_rescue_file(self):
        session = self.start()
        press(session, "Down", "Down", "Enter")
        session.wait_for_text("Titel des Wettkampfes")
        type_text(session, "Abendsportfest")
        press(session, "Enter", "Enter")
        type_text(session, "2")
        press(session, "Enter")
        session.wait_for_text("Teilnehmernr.:")
        for field in ("Krüger", "Anna", "w", "90", "C", "4:10", "SV Nord", "Lang", "Ben"):
            type_text(session, field)
            press(session, "Enter")
        # The terminal goes away in the middle of the table.
        session.tmux("kill-server")
        session.started = False
        self.wait_for_file(self.rescue_file())
        with open(self.rescue_file(), "rb") as f:
            data = f.read()
        self.assertEqual(len(data), 397 + 2 * 92)
        self.assertIn("Krüger".encode("cp437"), data)

        session = self.start()
        session.wait_for_text(HINT, row=21)
        press(session, "Enter")
        session.wait_for_text("Dateiverwaltung", row=1)
        session.wait_until(lambda: highlighted_rows(session) == [8], what="the load item")
        press(session, "Enter")
        session.wait_for_text("Bitte den Dateinamen eingeben :")
        type_text(session, "rettung.dat")
        press(session, "Enter")
        session.wait_for_text("  Datei : rettung.dat", row=3)
        self.assertNotIn(HINT, "\n".join(session.screen()))
        press(session, "Down", "Enter")
        session.wait_for_text("Titel des Wettkampfes               : Abendsportfest")
        press(session, "Enter", "Enter", "Enter")
        table = "\n".join(session.wait_for_text("Krüger"))
        self.assertIn("Anna", table)
        self.assertIn("SV Nord", table)
        self.assertIn("Lang", table)
        self.assertIn("Ben", table)

    def test_keys_wait_behind_the_notice_and_ctrl_c_there_rescues_and_ends(self):
        session = self.start()
        session.wait_until(lambda: highlighted_rows(session) == [6], what="the first item")
        session.resize(70, 20)
        session.wait_for_text("Das Fenster ist zu klein")
        session.wait_for_text("Strg-C")
        press(session, "Down", "Down")
        time.sleep(0.3)
        self.assertIn("Das Fenster ist zu klein", "\n".join(session.screen()))
        # Seen again, the screen comes back and only then the keys act: the first moves the
        # highlight, the menu discards the second as typed ahead, as it does any key typed ahead.
        session.resize(80, 25)
        session.wait_for_text("Dateiverwaltung", row=6)
        session.wait_until(lambda: highlighted_rows(session) == [8], what="the held key acting")

        press(session, "Down", "Enter")  # participants
        session.wait_for_text("Titel des Wettkampfes")
        type_text(session, "Nachtlauf")
        press(session, "Escape")
        session.wait_for_text("Malvetrin", row=1)
        session.resize(60, 20)
        session.wait_for_text("Das Fenster ist zu klein")
        press(session, "C-c")
        self.assertEqual(session.wait_exit(), 130)
        self.wait_for_file(self.rescue_file())
        with open(self.rescue_file(), "rb") as f:
            self.assertIn(b"Nachtlauf", f.read())
        before, after = session.terminal_settings()
        self.assertEqual(before, after)

    def test_nothing_typed_leaves_no_rescue_file(self):
        session = self.start()
        session.send_signal()
        self.assertEqual(session.wait_exit(), 128 + 15)
        self.assertFalse(os.path.exists(self.rescue_file()))
        before, after = session.terminal_settings()
        self.assertEqual(before, after)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BINARY = sys.argv.pop(1)
    unittest.main()
