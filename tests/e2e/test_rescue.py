"""Nothing typed is lost when the terminal goes away: a hang-up writes the rescue file, the next
start names it, and it loads; a window too small holds the keys until it can be seen again, and
Ctrl-C on its notice rescues and ends. A rescue written after a change of directory is named by
the next start in the start directory; one whose directory is gone goes to the state directory;
a termination or hang-up while the shell escape or a slow print command runs rescues too.

Usage: test_rescue.py PATH_TO_MALVETRIN
"""

import os
import shutil
import signal
import stat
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

    def start(self, path=None):
        old_path = os.environ["PATH"]
        if path is not None:
            os.environ["PATH"] = path + ":" + old_path
        try:
            session = TmuxSession(BINARY, workdir=self.workdir)
            session.start()
        finally:
            os.environ["PATH"] = old_path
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
        self.assertEqual(len(data), 397 + 2 * 92 + 64)  # the data file and its trailer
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

    def type_title(self, session, title):
        """Types a title in the participant entry and goes back to the main menu."""
        press(session, "Down", "Down", "Enter")
        session.wait_for_text("Titel des Wettkampfes")
        type_text(session, title)
        press(session, "Escape")
        session.wait_for_text("Malvetrin", row=1)

    def change_directory(self, session, sub):
        """The file menu's change of the working directory into sub; back in the main menu."""
        session.wait_until(lambda: highlighted_rows(session) != [], what="a highlighted item")
        press(session, "Up", "Up", "Up")
        session.wait_until(lambda: highlighted_rows(session) == [6], what="the file menu item")
        press(session, "Enter")
        session.wait_for_text("Dateiverwaltung", row=1)
        press(session, "Down", "Down", "Down", "Enter")
        session.wait_for_text("Bitte die Bezeichnung für das Laufwerk angeben (A, B, C ...): C")
        session.send_text("c")
        session.wait_for_text("Bitte den Verzeichnisnamen eingeben :")
        type_text(session, "/" + sub)
        press(session, "Enter")
        session.wait_for_text("Dateiverwaltung", row=1)
        press(session, "Escape")
        session.wait_for_text("Malvetrin", row=1)

    def test_rescue_after_a_change_of_directory_is_named_in_the_start_directory(self):
        os.mkdir(os.path.join(self.workdir, "abend"))
        session = self.start()
        self.type_title(session, "Abendsportfest")
        self.change_directory(session, "abend")
        session.send_signal()
        self.assertEqual(session.wait_exit(), 128 + 15)
        rescued = os.path.join(self.workdir, "abend", "rettung.dat")
        with open(rescued, "rb") as f:
            self.assertIn(b"Abendsportfest", f.read())
        self.assertIn("malvetrin: die Daten sind in %s gerettet." % rescued, "".join(session.screen()))
        session.stop()

        session = self.start()
        session.wait_for_text("Gerettete Daten in C:" + self.workdir.replace("/", "\\") + "\\abend\\rettung.dat",
                              row=21)
        session.wait_for_text("laden mit Dateiverwaltung, Arbeitsverzeichnis wechseln, Laden der Daten", row=22)

    def test_rescue_whose_directory_is_gone_goes_to_the_state_directory(self):
        os.mkdir(os.path.join(self.workdir, "weg"))
        session = self.start()
        self.type_title(session, "Nachtlauf")
        self.change_directory(session, "weg")
        os.rmdir(os.path.join(self.workdir, "weg"))
        session.send_signal(signal.SIGHUP)
        self.assertEqual(session.wait_exit(), 128 + 1)
        rescued = os.path.join(session.state_home, "malvetrin", "rettung.dat")
        with open(rescued, "rb") as f:
            self.assertIn(b"Nachtlauf", f.read())
        said = "".join(line.rstrip() for line in session.screen())
        self.assertIn("das Arbeitsverzeichnis nimmt keine Datei an", said)
        self.assertIn("die Daten sind in %s gerettet." % rescued, said)
        session.stop()
        session = self.start()
        # A path too long for the row with the words before it stands whole on the next.
        screen = session.wait_for_text("C:" + rescued.replace("/", "\\"))
        self.assertTrue(screen[21].startswith("  Gerettete Daten in"), screen[21])

    def check_rescue_while_a_child_runs(self, start_child, signal_number):
        session = self.start(path=self.bin)
        self.type_title(session, "Waldlauf")
        start_child(session)
        started = time.monotonic()
        session.send_signal(signal_number)
        self.assertEqual(session.wait_exit(timeout=12), 128 + signal_number)
        self.assertLess(time.monotonic() - started, 3, "the rescue waits for no child and no watchdog")
        with open(self.rescue_file(), "rb") as f:
            self.assertIn(b"Waldlauf", f.read())
        session.stop()

    def shell_escape(self, session):
        press(session, "Up", "Up", "Up", "Enter")
        session.wait_for_text("Dateiverwaltung", row=1)
        press(session, "Up", "Enter")
        session.wait_for_text("Wenn man 'exit' eingibt kommt man wieder zurück")
        session.wait_until(lambda: session.display("#{alternate_on}") == "0", what="the shell's screen")
        time.sleep(0.3)

    def slow_print(self, session):
        press(session, "Down", "Enter")
        session.wait_for_text("Ausgabe der Listen", row=1)
        press(session, "Up", "Enter")
        session.wait_for_text("Drucken", row=20)
        press(session, "Enter")  # the statistics, highlighted again
        session.wait_for_text("Bitte den Dateinamen angeben :")
        press(session, "Enter")
        session.wait_until(lambda: os.path.exists(os.path.join(self.workdir, "lp-started")), what="lp")

    def stand_ins(self):
        self.bin = os.path.join(self.workdir, "bin")
        os.mkdir(self.bin)
        lp = os.path.join(self.bin, "lp")
        with open(lp, "w") as f:
            f.write("#!/bin/sh\ntouch %s/lp-started\ncat > /dev/null\nexec sleep 30\n" % self.workdir)
        os.chmod(lp, stat.S_IRWXU)
        sh = os.path.join(self.bin, "shell")
        with open(sh, "w") as f:
            f.write("#!/bin/sh\nexec sleep 30\n")
        os.chmod(sh, stat.S_IRWXU)

    def test_termination_and_hang_up_during_the_shell_escape_rescue(self):
        self.stand_ins()
        os.environ["SHELL"], old_shell = "/bin/sh", os.environ.get("SHELL")
        try:
            for signal_number in (signal.SIGTERM, signal.SIGHUP):
                with self.subTest(signal=signal_number):
                    self.check_rescue_while_a_child_runs(self.shell_escape, signal_number)
                    os.remove(self.rescue_file())
        finally:
            if old_shell is None:
                os.environ.pop("SHELL", None)
            else:
                os.environ["SHELL"] = old_shell

    def test_termination_and_hang_up_during_a_slow_print_rescue(self):
        self.stand_ins()
        for signal_number in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=signal_number):
                self.check_rescue_while_a_child_runs(self.slow_print, signal_number)
                os.remove(self.rescue_file())
                os.remove(os.path.join(self.workdir, "lp-started"))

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
