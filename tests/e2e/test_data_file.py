"""The data file and the file menu in a real terminal: a typed competition saved and loaded in a
fresh start, saving into another working directory, the directory listing and the shell escape.

Usage: test_data_file.py PATH_TO_MALVETRIN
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
# Rows of the file menu's items.
LOAD, SAVE, LISTING, DIRECTORY, BACK, SHELL = 8, 10, 12, 14, 16, 18
PARTICIPANTS = [
    ("Meier", "Anna", "w", "82", "C", "4:35", "SC Nord"),
    ("Schulz", "Ben", "m", "80", "J", "3:58", "TV Süd"),
]


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


class DataFileInTerminal(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="mv-e2e-data-")
        self.addCleanup(shutil.rmtree, self.workdir, True)

    def start(self, env=None):
        saved = {name: os.environ.get(name) for name in (env or {})}
        for name, value in (env or {}).items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        try:
            session = TmuxSession(BINARY, workdir=self.workdir)
            session.start()
        finally:
            for name, value in saved.items():
                if value is None:
                    os.environ.pop(name, None)
                else:
                    os.environ[name] = value
        self.addCleanup(session.stop)
        session.wait_for_text("Dateiverwaltung", row=6)
        return session

    def wait_for_highlight(self, session, row):
        session.wait_until(lambda: highlighted_rows(session) == [row], what="the bar on row %d" % row)

    def open_file_menu(self, session, highlighted):
        session.wait_for_text("Malvetrin", row=1)
        self.wait_for_highlight(session, 6)
        session.send_keys("Enter")
        session.wait_for_text("Dateiverwaltung", row=1)
        self.wait_for_highlight(session, highlighted)

    def save_as(self, session, name):
        session.send_keys("Enter")
        session.wait_for_text("Speichern der Daten", row=1)
        session.wait_for_text("Bitte den Dateinamen eingeben :")
        type_text(session, name)
        press(session, "Enter")
        session.wait_for_text("Dateiverwaltung", row=1)

    def end_program(self, session):
        session.send_keys("Escape")
        session.wait_for_text("Malvetrin", row=1)
        self.wait_for_highlight(session, 16)
        session.send_keys("Enter")
        session.wait_for_text("BEENDEN des Programms", row=1)
        session.send_text("E")
        self.assertEqual(session.wait_exit(), 0)

    def type_competition(self, session):
        press(session, "Down", "Down", "Enter")
        session.wait_for_text("Titel des Wettkampfes")
        type_text(session, "Kreismeisterschaft")
        press(session, "Enter", "Enter")
        type_text(session, "2")
        press(session, "Enter")
        session.wait_for_text("Teilnehmernr.:")
        for fields in PARTICIPANTS:
            for field in fields:
                type_text(session, field)
                press(session, "Enter")
        # The last field of the last participant ends the entry; the menu goes on with the results.
        session.wait_for_text("Malvetrin", row=1)
        self.wait_for_highlight(session, 12)
        press(session, "Up", "Up", "Up")

    def test_saved_competition_loads_in_a_fresh_start(self):
        session = self.start()
        self.type_competition(session)
        self.open_file_menu(session, SAVE)
        self.save_as(session, "wett.dat")
        self.assertEqual(session.row(3), "  Datei : wett.dat")
        self.wait_for_highlight(session, BACK)
        path = os.path.join(self.workdir, "wett.dat")
        self.assertEqual(os.path.getsize(path), 397 + 92 * 2)
        session.send_keys("Enter")
        self.end_program(session)

        session = self.start()
        self.open_file_menu(session, LOAD)
        session.send_keys("Enter")
        session.wait_for_text("Laden der Daten", row=1)
        session.wait_for_text("Bitte den Dateinamen eingeben :")
        type_text(session, "wett.dat")
        press(session, "Enter")
        session.wait_for_text("Malvetrin", row=1)
        session.wait_for_text("  Datei : wett.dat", row=3)
        self.wait_for_highlight(session, 8)

        press(session, "Down", "Enter")
        session.wait_for_text("Titel des Wettkampfes               : Kreismeisterschaft")
        press(session, "Enter", "Enter", "Enter")
        screen = session.wait_for_text("Schulz")
        table = "\n".join(screen)
        for name, first_name, _, _, _, _, club in PARTICIPANTS:
            self.assertIn(name, table)
            self.assertIn(first_name, table)
            self.assertIn(club, table)
        self.assertIn("Anzahl der Teilnehmer : 2", table)

    def test_saving_again_keeps_the_previous_file_as_backup(self):
        session = self.start()
        self.type_competition(session)
        self.open_file_menu(session, SAVE)
        self.save_as(session, "wett.dat")
        first = read_bytes(os.path.join(self.workdir, "wett.dat"))

        press(session, "Up", "Up", "Up")
        self.wait_for_highlight(session, SAVE)
        session.send_keys("Enter")
        session.wait_for_text("Bitte den Dateinamen eingeben :")
        session.send_keys("Enter")
        session.wait_for_text("Eine Datei dieses Namens existiert schon")
        session.wait_for_text(" Überschrift     : Kreismeisterschaft")
        session.wait_for_text(" Programmversion : 2.02")
        session.send_keys("Enter")
        session.wait_for_text("Dateiverwaltung", row=1)
        self.wait_for_highlight(session, BACK)
        self.assertEqual(sorted(os.listdir(self.workdir)), ["wett.bak", "wett.dat"])
        self.assertEqual(read_bytes(os.path.join(self.workdir, "wett.bak")), first)

    def open_directory_change(self, session):
        self.open_file_menu(session, LOAD)
        press(session, "Down", "Down", "Down", "Enter")
        session.wait_for_text("Arbeitsverzeichnis wechseln", row=1)

    def test_change_to_a_subdirectory_and_save_there(self):
        os.mkdir(os.path.join(self.workdir, "sub"))
        session = self.start()
        self.open_directory_change(session)
        session.wait_for_text("Bitte die Bezeichnung für das Laufwerk angeben (A, B, C ...): C")
        session.send_text("c")
        session.wait_for_text("Bitte den Verzeichnisnamen eingeben :")
        type_text(session, "/sub")
        press(session, "Enter")
        session.wait_for_text("Dateiverwaltung", row=1)
        self.wait_for_highlight(session, LISTING)

        session.send_keys("Up")
        self.save_as(session, "wett.dat")
        self.assertTrue(os.path.exists(os.path.join(self.workdir, "sub", "wett.dat")))
        self.assertFalse(os.path.exists(os.path.join(self.workdir, "wett.dat")))

        press(session, "Up", "Up", "Up", "Enter")
        screen = session.wait_for_text("Speichern der Daten", row=1)
        self.assertTrue(screen[3].rstrip().endswith("\\sub"), screen[3])
        self.assertTrue(screen[3].startswith("   C:\\"), screen[3])

    def test_another_drive_cannot_be_used(self):
        session = self.start()
        self.open_directory_change(session)
        session.send_text("d")
        session.wait_for_text("Ein Wechsel auf das Laufwerk D: war nicht möglich !")
        session.wait_for_text("Bitte den Verzeichnisnamen eingeben :")
        session.send_keys("Escape")
        session.wait_for_text("Dateiverwaltung", row=1)
        self.wait_for_highlight(session, LISTING)

    def test_listing_on_the_screen_and_shell_handing_the_terminal_over(self):
        open(os.path.join(self.workdir, "wett.dat"), "w").close()
        session = self.start(env={"SHELL": "/bin/sh"})
        self.open_file_menu(session, LOAD)
        press(session, "Down", "Down", "Enter")
        # The listing stands on the program's own screen and stays there until a key.
        screen = session.wait_for_text("wett.dat")
        self.assertTrue(any(line.startswith("-rw") for line in screen), screen)
        self.assertEqual(session.display("#{alternate_on}"), "1")
        time.sleep(0.3)
        self.assertTrue(any("wett.dat" in line for line in session.screen()))
        session.send_text("x")
        session.wait_for_text("Dateiverwaltung", row=1)
        self.wait_for_highlight(session, BACK)

        press(session, "Down", "Enter")
        session.wait_for_text("Wenn man 'exit' eingibt kommt man wieder zurück")
        session.wait_until(lambda: session.display("#{alternate_on}") == "0", what="the shell's screen")
        session.send_text("touch shell-was-here; exit")
        press(session, "Enter")
        session.wait_for_text("Dateiverwaltung", row=1)
        self.wait_for_highlight(session, LISTING)
        self.assertTrue(os.path.exists(os.path.join(self.workdir, "shell-was-here")))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
