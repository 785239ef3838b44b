"""A typical evening, as a new user goes through it in a real terminal: the participants, their
results, the output menu's result list of one category with riding switched off in the
discipline chooser, read in the viewer, then the competition saved.

The places and totals on the screen are the ones the built-in rating basis gives, worked out by
hand below for Jugend B männl. (swimming 2:30 for 1000 points and 5 per half second, running
6:40 and 5 per second, shooting 165 rings and 12 per ring, fencing with 3 fencers: 4 bouts, par
int(4 x 0.7) = 2, 1100 / 4 = 275 per bout).

Usage: test_typical_evening.py PATH_TO_MALVETRIN
"""

import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_driver import ESC_PAUSE, TmuxSession, Typist, highlighted_rows  # noqa: E402

BINARY = None

# Surname, first name, sex, year, group, best running time, club.
PARTICIPANTS = [
    ("Adler", "Max", "m", "88", "B", "6:30", "SC Nord"),
    ("Brandt", "Tim", "m", "89", "B", "6:45", "TV Süd"),
    ("Clausen", "Jan", "m", "88", "b", "6:40", "SV Ost"),
]
# Swimming time, rings, fencing wins, riding points, riding time, horse, running time.
RESULTS = [
    ("2:25", "170", "3", "1100", "", "", "6:30"),
    ("2:35,5", "160", "1", "1000", "", "", "6:50"),
    ("2:30", "165", "2", "1200", "", "", "6:40"),
]
# Points: swimming, shooting, fencing, running; riding is switched off.
#   Adler:   1000 + 10 x 5 = 1050,  1000 + 5 x 12 = 1060,  1000 + 275 = 1275,  1000 + 10 x 5 = 1050: 4435
#   Brandt:  1000 - 10 x 5 - 5 = 945,  1000 - 5 x 12 = 940,  1000 - 275 = 725,  1000 - 10 x 5 = 950: 3560
#   Clausen: 1000, 1000, 1000, 1000: 4000
EXPECTED_LINES = [
    " 1.Adler         Max         │88│   02:25 │    170 │     3 │     0│ 06:30║",
    "                             │  │    1050 │   1060 │  1275 │ ---- │ 1050 ║ 4435",
    " 2.Clausen       Jan         │88│   02:30 │    165 │     2 │     0│ 06:40║",
    "                             │  │    1000 │   1000 │  1000 │ ---- │ 1000 ║ 4000",
    " 3.Brandt        Tim         │89│02:35,50 │    160 │     1 │     0│ 06:50║",
    "                             │  │     945 │    940 │   725 │ ---- │  950 ║ 3560",
]


class TypicalEvening(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="mv-e2e-evening-")
        self.addCleanup(shutil.rmtree, self.workdir, True)
        self.session = TmuxSession(BINARY, workdir=self.workdir)
        self.session.start()
        self.addCleanup(self.session.stop)
        self.session.wait_for_text("Dateiverwaltung", row=6)
        self.typist = Typist(self.session)

    def open_item(self, moves, heading):
        self.typist.keys(*moves)
        self.session.send_keys("Enter")
        self.session.wait_for_text(heading, row=1)
        time.sleep(ESC_PAUSE)

    def test_participants_results_result_list_in_the_viewer_and_save(self):
        s, t = self.session, self.typist
        self.open_item(["Down", "Down"], "Eingabe der Teilnehmer")
        t.field("Kreismeisterschaft")
        t.key("Enter")  # today's date stays
        t.field("3")
        s.wait_for_text("Name         Vorname", row=5)
        for p in PARTICIPANTS:
            for value in p:
                t.field(value)
        # The last field ends the table; the menu goes on with the results.
        s.wait_for_text("Dateiverwaltung", row=6)
        s.wait_until(lambda: highlighted_rows(s) == [12], what="the results item")

        s.send_keys("Enter")
        s.wait_for_text("Eingabe der Ergebnisse", row=1)
        s.wait_for_text("Adler", row=6)
        for r in RESULTS:
            for value in r:
                if value:
                    t.field(value)
                else:
                    t.key("Enter")
        s.wait_for_text("Dateiverwaltung", row=6)

        # The output menu's result list: Jugend B männl., riding switched off.
        self.open_item(["Down", "Down", "Down", "Down"], "Ausgabe der Listen")
        t.keys(*["Down"] * 6)
        s.send_keys("Enter")
        s.wait_for_text("Ergebnisliste : Auswahl der gewünschten Kategorie", row=1)
        t.keys(*["Down"] * 4)
        s.send_keys("Enter")
        s.wait_for_text("Ergebnisliste - Welche Disziplinen werten ?", row=1)
        t.keys("Down", "Down", "Down", "Space")
        self.assertEqual(s.row(14), "           Reiten")
        s.send_keys("Enter")
        s.wait_for_text("Bitte den Dateinamen angeben :")
        self.assertEqual(s.row(8), "drucker")
        s.send_keys("Enter")

        screen = [line.rstrip() for line in s.wait_for_text("Kategorie :  Jugend B männl. ,  3 Teilnehmer")]
        self.assertEqual(screen[6], "  Kreismeisterschaft")
        start = screen.index(EXPECTED_LINES[0])
        self.assertEqual(screen[start:start + 8:3][:3], EXPECTED_LINES[0::2])
        self.assertEqual(screen[start + 1:start + 9:3][:3], EXPECTED_LINES[1::2])

        # Out of the viewer and the menus, into the file menu to save.
        s.send_keys("Escape")
        s.wait_for_text("Ausgabe der Listen", row=1)
        s.send_keys("Escape")
        s.wait_for_text("Dateiverwaltung", row=6)
        # The main menu comes back on the file menu.
        s.wait_until(lambda: highlighted_rows(s) == [6], what="the file menu item")
        self.open_item([], "Dateiverwaltung")
        s.wait_until(lambda: highlighted_rows(s) == [10], what="the save item")
        s.send_keys("Enter")
        s.wait_for_text("Bitte den Dateinamen eingeben :")
        t.field("abend.dat")
        s.wait_for_text("  Datei : abend.dat", row=3)
        with open(os.path.join(self.workdir, "abend.dat"), "rb") as f:
            saved = f.read()
        self.assertEqual(len(saved), 397 + 3 * 92)
        for name in ("Adler", "Brandt", "Clausen"):
            self.assertIn(name.encode("cp437"), saved)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BINARY = sys.argv.pop(1)
    unittest.main()
