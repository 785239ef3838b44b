"""The round trip from a spreadsheet to the screen: malvetrin-daten imports an entry list saved
by LibreOffice (Windows-1252, ';', a quoted ';', a line break inside a cell) into a new data
file, and the program, started in a real terminal, loads that file and shows the participants.

Usage: test_companion_round_trip.py PATH_TO_MALVETRIN (malvetrin-daten from $MALVETRIN_DATEN)
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_data_file import press, type_text  # noqa: E402
from tmux_driver import TmuxSession, highlighted_rows  # noqa: E402

BINARY = None
COMPANION = os.environ.get("MALVETRIN_DATEN", "")
SOURCE = os.environ.get("MALVETRIN_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
LIST = os.path.join(SOURCE, "tests", "companion", "files", "meldeliste_calc_1252.csv")


class CompanionRoundTrip(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="mv-e2e-companion-")
        self.addCleanup(shutil.rmtree, self.workdir, True)

    def wait_for_highlight(self, session, row):
        session.wait_until(lambda: highlighted_rows(session) == [row], what="the bar on row %d" % row)

    def test_imported_list_shows_in_the_participant_screen(self):
        shutil.copy(LIST, os.path.join(self.workdir, "liste.csv"))
        result = subprocess.run([COMPANION, "import", "liste.csv", "wett.dat"], cwd=self.workdir,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertIn("3 Teilnehmer aus liste.csv übernommen", result.stdout.decode())
        self.assertEqual(os.path.getsize(os.path.join(self.workdir, "wett.dat")), 397 + 92 * 3)

        session = TmuxSession(BINARY, workdir=self.workdir)
        session.start()
        self.addCleanup(session.stop)
        session.wait_for_text("Dateiverwaltung", row=6)
        self.wait_for_highlight(session, 6)
        session.send_keys("Enter")
        session.wait_for_text("Dateiverwaltung", row=1)
        session.send_keys("Enter")
        session.wait_for_text("Laden der Daten", row=1)
        session.wait_for_text("Bitte den Dateinamen eingeben :")
        type_text(session, "wett.dat")
        press(session, "Enter")
        session.wait_for_text("  Datei : wett.dat", row=3)
        self.wait_for_highlight(session, 8)

        press(session, "Down", "Enter")
        session.wait_for_text("Titel des Wettkampfes")
        press(session, "Enter", "Enter", "Enter")
        screen = session.wait_for_text("Anzahl der Teilnehmer : 3")
        # The rows as the participant table lays them out: name, first name, sex, year of
        # birth, group, best running time and club in their columns.
        rows = [line.rstrip() for line in screen[6:9]]
        expected = [
            ("Bäcker", "Jonas", "M", "11", "m", "03:58", "SC Süd;Ost"),
            ("Strauß", "Änne", "W", "10", "A", "0", "TSV Öhringen"),
            ("Kühn", "Ülrich", "M", "8", "J", "15:00", "RSV"),
        ]
        for row, (name, first_name, sex, year, group, best, club) in zip(rows, expected):
            self.assertEqual(row[0:13].strip(), name, screen)
            self.assertEqual(row[14:27].strip(), first_name, screen)
            self.assertEqual(row[28:30].strip(), sex, screen)
            self.assertEqual(row[37:41].strip(), year, screen)
            self.assertEqual(row[46:48].strip(), group, screen)
            self.assertEqual(row[51:62].strip(), best, screen)
            self.assertEqual(row[65:77].strip(), club, screen)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
