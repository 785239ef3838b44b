"""Two programs on one file, and the journal saved under the right name, in the real program.

A second program started in the directory of a running one does not name the first one's live
journal as rescued data, keeps a journal of its own, and is told that the file is being edited
elsewhere when it loads the first one's data file or journal; once the first is killed with
SIGKILL the file loads. After kill -9 the journal loads as the data file it was kept for: the
save offers wett.dat and keeps the previous wett.dat as wett.bak. With five journals of other
directories recorded later, the start names the working directory's first.

Usage: test_two_programs.py PATH_TO_MALVETRIN
"""

import os
import shutil
import signal
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from data_file_writer import Participant, data_file  # noqa: E402
from tmux_driver import (ESC_PAUSE, TmuxSession, Typist, highlighted_rows, load_data_file, press,
                         save_over_offered_file, type_text)  # noqa: E402

BINARY = None
IN_USE = "Die Datei wird schon in einem anderen Fenster bearbeitet (Prozess %d)"
ORIGINAL = data_file([Participant("Krüger", "Anna", sex="W", group="C")], title="Abend", date="12.06.94")


def title_of(path):
    with open(path, "rb") as f:
        return f.read()[30:90].split(b"\0")[0].decode("cp437")


class TwoPrograms(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="mv-e2e-two-")
        self.addCleanup(shutil.rmtree, self.workdir, True)

    def path(self, name):
        return os.path.join(self.workdir, name)

    def start(self):
        session = TmuxSession(BINARY, workdir=self.workdir)
        session.start()
        self.addCleanup(session.stop)
        session.wait_for_text("Dateiverwaltung", row=6)
        session.wait_until(lambda: highlighted_rows(session) == [6], what="the first item")
        return session

    def wait_for_title(self, name, title):
        """Waits until the journal or rescue file name holds the title (the journal writes within a
        second of a change)."""
        deadline = time.monotonic() + 10
        while not (os.path.exists(self.path(name)) and title_of(self.path(name)) == title):
            self.assertLess(time.monotonic(), deadline, "%s never held the title %r" % (name, title))
            time.sleep(0.05)

    def type_title(self, s, moves, text):
        """From the main menu: the participants' screen, text typed behind the title."""
        t = Typist(s)
        t.keys(*moves)
        s.send_keys("Enter")
        s.wait_for_text("Titel des Wettkampfes               : ", row=3)
        time.sleep(ESC_PAUSE)
        t.field(text)

    def ask_to_load(self, s, name):
        """From the main menu with the file menu item highlighted: the load of name, up to its answer."""
        press(s, "Enter")
        s.wait_for_text("Dateiverwaltung", row=1)
        press(s, "Enter")
        s.wait_for_text("Bitte den Dateinamen eingeben :")
        type_text(s, name)
        press(s, "Enter")

    def refused_in_use(self, s, name, holder):
        self.ask_to_load(s, name)
        s.wait_for_text(IN_USE % holder)
        press(s, "Enter")
        s.wait_for_text("Malvetrin", row=1)
        s.wait_until(lambda: highlighted_rows(s) == [8], what="the main menu after the refusal")
        self.assertEqual(s.row(3).rstrip(), "  Datei :", "a refused load does not rename the competition")
        press(s, "Up")

    def test_a_second_program_keeps_off_the_first_ones_files(self):
        with open(self.path("wett.dat"), "wb") as f:
            f.write(ORIGINAL)
        first = self.start()
        first_pid = first.program_pid()
        load_data_file(first, "wett.dat")
        self.type_title(first, ["Down"], "X")
        self.wait_for_title("wett.jnl", "AbendX")

        second = self.start()
        self.assertNotIn("Gerettete Daten", "\n".join(second.screen()), "the first one's journal is live")
        self.refused_in_use(second, "wett.dat", first_pid)
        self.refused_in_use(second, "wett.jnl", first_pid)
        # Before its first save the second keeps a journal of its own beside the first one's.
        self.type_title(second, ["Down", "Down"], "Zweiter")
        self.wait_for_title("journal.jnl", "Zweiter")
        self.assertEqual(title_of(self.path("wett.jnl")), "AbendX")

        # Killed, the first lets go of its files: the second loads wett.dat.
        first.send_signal(signal.SIGKILL)
        self.assertEqual(first.wait_exit(), 128 + 9)
        second.send_keys("Escape")
        second.wait_for_text("Malvetrin", row=1)
        second.wait_until(lambda: highlighted_rows(second) == [12], what="the main menu after the participants")
        press(second, "Up", "Up", "Up")
        second.wait_until(lambda: highlighted_rows(second) == [6], what="the file menu item")
        load_data_file(second, "wett.dat")
        self.assertEqual(title_of(self.path("wett.dat")), "Abend")

    def test_after_kill_the_journal_is_saved_as_its_data_file(self):
        with open(self.path("wett.dat"), "wb") as f:
            f.write(ORIGINAL)
        s = self.start()
        load_data_file(s, "wett.dat")
        self.type_title(s, ["Down"], "X")
        self.wait_for_title("wett.jnl", "AbendX")
        s.send_signal(signal.SIGKILL)
        self.assertEqual(s.wait_exit(), 128 + 9)

        s = self.start()
        s.wait_for_text("Gerettete Daten in wett.jnl: laden mit Dateiverwaltung, Laden der Daten", row=21)
        self.ask_to_load(s, "wett.jnl")
        s.wait_for_text("  Datei : wett.dat", row=3)
        press(s, "Up")
        s.wait_until(lambda: highlighted_rows(s) == [6], what="the file menu item")
        save_over_offered_file(s, offered="wett.dat")
        s.wait_until(lambda: highlighted_rows(s) == [16], what="the file menu after saving")
        self.assertEqual(sorted(os.listdir(self.workdir)), ["wett.bak", "wett.dat"])
        self.assertEqual(title_of(self.path("wett.dat")), "AbendX")
        with open(self.path("wett.bak"), "rb") as f:
            self.assertEqual(f.read(), ORIGINAL, "the previous wett.dat is its backup")

    def test_the_start_names_the_working_directorys_journal_first(self):
        s = self.start()
        self.type_title(s, ["Down", "Down"], "Hier")
        self.wait_for_title("journal.jnl", "Hier")
        s.send_signal(signal.SIGKILL)
        self.assertEqual(s.wait_exit(), 128 + 9)

        # Five journals of other directories, recorded after it.
        elsewhere = tempfile.mkdtemp(prefix="mv-e2e-elsewhere-")
        self.addCleanup(shutil.rmtree, elsewhere, True)
        record = os.path.join(s.state_home, "malvetrin", "gerettet")
        for number in range(5):
            folder = os.path.join(elsewhere, "abend%d" % number)
            os.mkdir(folder)
            with open(os.path.join(folder, "journal.jnl"), "wb") as f:
                f.write(ORIGINAL)
            with open(record, "a") as f:
                f.write(os.path.join(folder, "journal.jnl") + "\n")

        s = self.start()
        s.wait_for_text("und 3 weitere; laden mit Dateiverwaltung, Laden der Daten", row=24)
        self.assertEqual(s.row(21).rstrip(), "  Gerettete Daten in journal.jnl")
        self.assertIn("abend4", s.row(22), "then the newest")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: test_two_programs.py PATH_TO_MALVETRIN")
    BINARY = sys.argv.pop(1)
    unittest.main()
