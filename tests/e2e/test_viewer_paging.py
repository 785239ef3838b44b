"""The result list of a large category paged in the viewer of the real program: End, Page Up and
cursor up, every screen compared with the list file itself, cut into screen lines by the line
rule (a line ends at CR, LF or FF or after 80 characters; a form feed is a row of "═").

Usage: test_viewer_paging.py PATH_TO_MALVETRIN
"""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from data_file_writer import Participant, data_file  # noqa: E402
from tmux_driver import TmuxSession, highlighted_rows, load_data_file, press  # noqa: E402

BINARY = None
ROWS = 25
# A loaded machine may take its time for a key; a screen that is right shows at once otherwise.
WAIT = 20.0

# 190 girls of Jugend C weibl.: a list of some 18 KB, over several of the viewer's blocks.
GIRLS = [Participant("Läuferin%03d" % i, "Anna", "W", "C", 90, "SV Öhringen",
                     swim_time=14000 + 37 * i, run_time=22000 + 53 * (i % 41), shooting_rings=120 + i % 60,
                     fencing_wins=i % 7, riding_points=900 + i % 300)
         for i in range(190)]


def screen_lines(data):
    """The screen lines of a file in code page 437, as the viewer shows them (trailing blanks
    left off)."""
    lines = []
    i = 0
    while i < len(data):
        if data[i] == 12:
            lines.append("═" * 80)
            i += 1
            continue
        end = i
        while end < len(data) and end - i < 80 and data[end] not in (10, 12, 13):
            end += 1
        lines.append(data[i:end].decode("cp437").rstrip())
        i = end
        if i < len(data) and data[i] == 13:
            i += 1
        if i < len(data) and data[i] == 10:
            i += 1
    return lines


class ViewerPaging(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="mv-e2e-viewer-")
        self.addCleanup(shutil.rmtree, self.workdir, True)
        with open(os.path.join(self.workdir, "gross.dat"), "wb") as f:
            f.write(data_file(GIRLS, title="Großes Sportfest", date="24.12.26"))
        self.session = TmuxSession(BINARY, workdir=self.workdir)
        self.session.start()
        self.addCleanup(self.session.stop)
        self.session.wait_for_text("Dateiverwaltung", row=6, timeout=WAIT)

    def open_result_list(self):
        s = self.session
        load_data_file(s, "gross.dat", timeout=WAIT)
        press(s, "Down", "Down", "Down", "Enter")
        s.wait_for_text("Ausgabe der Listen", row=1, timeout=WAIT)
        s.wait_until(lambda: highlighted_rows(s) == [4], timeout=WAIT, what="the output menu")
        press(s, "Up", "Up", "Up", "Enter")
        s.wait_for_text("Ergebnisliste : Auswahl der gewünschten Kategorie", row=1, timeout=WAIT)
        press(s, "Down", "Enter")
        s.wait_for_text("Ergebnisliste - Welche Disziplinen werten ?", row=1, timeout=WAIT)
        press(s, "Enter")
        s.wait_for_text("Bitte den Dateinamen angeben :", timeout=WAIT)
        press(s, "Enter")
        s.wait_for_text("Kategorie :  Jugend C weibl. , 190 Teilnehmer", timeout=WAIT)

    def expect_top(self, lines, top):
        """The screen shows the lines from top on, blank rows after the last."""
        expected = [lines[top + row] if top + row < len(lines) else "" for row in range(ROWS)]
        self.session.wait_for_screen(expected, timeout=WAIT)

    def test_end_page_up_and_cursor_up_show_whole_lines(self):
        s = self.session
        self.open_result_list()
        with open(os.path.join(self.workdir, "drucker"), "rb") as f:
            data = f.read()
        lines = screen_lines(data)
        self.assertGreater(len(data), 15000)
        last_top = len(lines) - ROWS
        self.expect_top(lines, 0)

        # End, then Page Up back to the start: 73 lines a page.
        press(s, "End")
        self.expect_top(lines, last_top)
        top = last_top
        while top > 0:
            press(s, "PageUp")
            top = max(top - 73, 0)
            self.expect_top(lines, top)

        # From the end, cursor up one line a key, through more than a page.
        press(s, "End")
        self.expect_top(lines, last_top)
        for top in range(last_top - 1, last_top - 31, -1):
            press(s, "Up")
            self.expect_top(lines, top)

        # Deep in the file after paging down, Page Up and cursor up again.
        press(s, "Home")
        self.expect_top(lines, 0)
        for top in (25, 50, 75, 100, 125):
            press(s, "PageDown")
            self.expect_top(lines, top)
        press(s, "PageUp")
        self.expect_top(lines, 125 - 73)
        for top in (51, 50, 49):
            press(s, "Up")
            self.expect_top(lines, top)

        press(s, "Escape")
        s.wait_for_text("Ausgabe der Listen", row=1, timeout=WAIT)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BINARY = sys.argv.pop(1)
    unittest.main()
