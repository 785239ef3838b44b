"""The output menu in a real terminal: reached from the main menu, the device switch keeping the
highlight, a chooser's back item behaving like Esc, a result list paged in the viewer, and the
list printed through a stand-in print command that receives it as UTF-8 and can fail.

Usage: test_output_menu.py PATH_TO_MALVETRIN
"""

import os
import shutil
import stat
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from data_file_writer import Participant, data_file  # noqa: E402
from tmux_driver import TmuxSession, highlighted_rows, load_data_file, press  # noqa: E402

BINARY = None
ITEM_ROWS = [4, 6, 8, 10, 12, 14, 16, 18, 20]
RESULT_LIST = 6

# Jugend C weibl.: enough girls for the list to run over a page in the viewer.
GIRLS = [Participant("Läufer%02d" % i, "Anna", "W", "C", 90, "SV Öhringen", "Fuchs" if i % 2 else "",
                     swim_time=14000 + 100 * i, run_time=22000 + 100 * i, shooting_rings=155)
         for i in range(20)]


class OutputMenuInTerminal(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="mv-e2e-output-")
        self.addCleanup(shutil.rmtree, self.workdir, True)
        self.bin = os.path.join(self.workdir, "bin")
        os.mkdir(self.bin)
        with open(os.path.join(self.workdir, "abend.dat"), "wb") as f:
            f.write(data_file(GIRLS, title="Abendsportfest", date="24.12.26"))
        self.stand_in_lp("exit 0")
        old_path = os.environ["PATH"]
        os.environ["PATH"] = self.bin + ":" + old_path
        try:
            self.session = TmuxSession(BINARY, workdir=self.workdir)
            self.session.start()
        finally:
            os.environ["PATH"] = old_path
        self.addCleanup(self.session.stop)
        self.session.wait_for_text("Dateiverwaltung", row=6)

    def stand_in_lp(self, ending):
        script = os.path.join(self.bin, "lp")
        with open(script, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$@" > %s/lp-args\ncat > %s/lp-input\n%s\n'
                    % (self.workdir, self.workdir, ending))
        os.chmod(script, stat.S_IRWXU)

    def wait_for_item(self, item):
        self.session.wait_until(lambda: highlighted_rows(self.session) == [ITEM_ROWS[item]],
                                what="item %d highlighted" % item)

    def load_competition(self):
        load_data_file(self.session, "abend.dat")

    def open_output_menu(self):
        s = self.session
        s.wait_until(lambda: highlighted_rows(s) == [8], what="the main menu after loading")
        press(s, "Down", "Down", "Down", "Enter")
        s.wait_for_text("Ausgabe der Listen", row=1)
        self.wait_for_item(0)

    def result_list_of_jugend_c_weiblich(self, first_time=False):
        s = self.session
        press(s, "Enter")
        s.wait_for_text("Ergebnisliste : Auswahl der gewünschten Kategorie", row=1)
        # Later choosers start on the category chosen last.
        press(s, *(["Down"] if first_time else []), "Enter")
        s.wait_for_text("Ergebnisliste - Welche Disziplinen werten ?", row=1)
        press(s, "Enter")
        s.wait_for_text("Bitte den Dateinamen angeben :")
        press(s, "Enter")

    def test_device_switch_back_item_viewer_and_printing(self):
        s = self.session
        self.load_competition()
        self.open_output_menu()
        self.assertEqual(s.row(20)[30:49], "Bildschirm")

        # The device item switches and the highlight goes back to where it stood.
        press(s, "Up", "Enter")
        s.wait_for_text("Drucken", row=20)
        self.wait_for_item(0)
        press(s, "Up", "Enter")
        s.wait_for_text("Bildschirm", row=20)
        self.wait_for_item(0)

        # "Z U R Ü C K" in the category chooser is Esc: nothing is written, the menu goes on with
        # the result list highlighted.
        press(s, *["Up"] * 3, "Enter")
        s.wait_for_text("Ergebnisliste : Auswahl der gewünschten Kategorie", row=1)
        press(s, "Up", "Enter")
        s.wait_for_text("Ausgabe der Listen", row=1)
        self.wait_for_item(RESULT_LIST)
        self.assertFalse(os.path.exists(os.path.join(self.workdir, "drucker")))

        # The list in the viewer: places and points, paged down and back, Esc to the menu.
        self.result_list_of_jugend_c_weiblich(first_time=True)
        screen = s.wait_for_text("Ergebnisliste                                               Datum 24.12.26")
        self.assertIn("  Kategorie :  Jugend C weibl. , 20 Teilnehmer", [line.rstrip() for line in screen])
        # The first girl swam the reference time and ran it: 1000 + 1000 + 1000 points.
        self.assertTrue(any(line.startswith(" 1.Läufer00      Anna        │90│   02:20 │    155 │     0 │     0│ 03:40║")
                            for line in screen), "\n".join(screen))
        self.assertTrue(any("║ 3000" in line for line in screen))
        press(s, "NPage")
        s.wait_for_text("Läufer08")
        press(s, "End")
        s.wait_for_text("20.Läufer19")
        press(s, "Home")
        s.wait_for_text("Programm zur Punkteberechung im modernen Malvetrin", row=0)
        press(s, "Down")
        s.wait_until(lambda: "Programm zur Punkteberechung" not in s.row(0), what="one line down")
        press(s, "Up")
        s.wait_for_text("Programm zur Punkteberechung im modernen Malvetrin", row=0)
        press(s, "Escape")
        s.wait_for_text("Ausgabe der Listen", row=1)
        self.wait_for_item(RESULT_LIST)

        # Printed: the stand-in print command gets the list as UTF-8, form feeds kept.
        press(s, "Down", "Down", "Enter")
        s.wait_for_text("Drucken", row=20)
        self.wait_for_item(RESULT_LIST)
        self.result_list_of_jugend_c_weiblich()
        s.wait_for_text("Der Druckvorgang beginnt : lp -t drucker")
        s.wait_for_text("Fertig mit Drucken")
        with open(os.path.join(self.workdir, "lp-input"), "rb") as f:
            printed = f.read().decode("utf-8")
        self.assertIn("Kategorie :  Jugend C weibl. , 20 Teilnehmer", printed)
        self.assertIn("\r\n\f\r\n", printed)
        self.assertIn("═╪══╪", printed)
        with open(os.path.join(self.workdir, "lp-args")) as f:
            # The list's title, then the layout of an A4 sheet.
            self.assertEqual(f.read().split("\n")[:4], ["-t", "drucker", "-o", "media=A4"])
        # The spool file itself stays in code page 437.
        with open(os.path.join(self.workdir, "drucker"), "rb") as f:
            self.assertIn("Läufer00".encode("cp437"), f.read())
        press(s, "Enter")
        s.wait_for_text("Ausgabe der Listen", row=1)

        # A print command that fails is reported before "Fertig mit Drucken".
        self.stand_in_lp('echo "lp: Drucker nicht gefunden" >&2; exit 1')
        self.result_list_of_jugend_c_weiblich()
        screen = s.wait_for_text("Fertig mit Drucken")
        self.assertIn("Der Druckbefehl lp meldet einen Fehler (Status 1):", "\n".join(screen))
        self.assertIn("lp: Drucker nicht gefunden", "\n".join(screen))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BINARY = sys.argv.pop(1)
    unittest.main()
