"""The results page in a real browser: malvetrin-daten writes the page of a scored competition,
headless Chromium prints it to PDF on A4 sheets, and the text it laid out shows the umlauts,
places and totals worked out by hand below, one category on each printed page.

The competition: its participants come in through the import (so the data file has the
program's own built-in rating basis); their results are then put into the records at the
offsets of the participant record, as the results screen would store them.

Usage: test_results_page_browser.py PATH_TO_MALVETRIN (malvetrin-daten from $MALVETRIN_DATEN)
Exits with 77 (skipped) when Chromium or pdftotext is not installed.
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

COMPANION = os.environ.get("MALVETRIN_DATEN", "")
CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
PDFTOTEXT = shutil.which("pdftotext")
PDFINFO = shutil.which("pdfinfo")

LIST = (
    "Name;Vorname;Geschlecht;Jahrgang;Gruppe;Laufbestzeit;Verein\n"
    "Weiß;Mia;w;2015;m;4:10;SC Nord\n"
    "Özdemir;Can;m;2011;B;6:35;TV Süd\n"
    "Schütz;Lukas;m;2010;B;;Post SV\n"
    "Bäcker;Jonas;m;2010;B;6:20;SC Nord\n"
    "Jäger;Zoë;w;1990;S;;Ski-Club\n"
)

# Results per participant, in list order: swimming, running (hundredths), rings, wins, riding.
# Worked out by hand with the built-in rating basis:
#   Mini: Weiß 1:25,49 1060, 90 rings 1060, one fencer 0, 3:50 1060                    = 3180
#   Jugend B männl. (3 fencers: 4 bouts, par 2, 275 per bout):
#     Bäcker  2:20,40 1100, 170 rings 1060, 3 wins 1275, riding 1100, 6:30,50 1050     = 5585
#     Özdemir 2:20,60 1095, 165 rings 1000, 2 wins 1000, riding 1150, 6:40 1000        = 5245
#     Schütz  2:45 850, 160 rings 940, 1 win 725, riding 1630, 6:20 1100               = 5245
#     (Schütz without a best running time comes before Özdemir)
#   Senioren weibl.: Jäger 2:50 1040, 172 rings 1000, 7:30 1050                       = 3090
RESULTS = [
    (8549, 23000, 90, 0, 0),
    (14060, 40000, 165, 2, 1150),
    (16500, 38000, 160, 1, 1630),
    (14040, 39050, 170, 3, 1100),
    (17000, 45000, 172, 0, 0),
]
RECORDS, RECORD_SIZE = 107, 92
TITLE_OFFSET, TITLE_SIZE = 30, 60

EXPECTED_PAGES = [
    ("Mini", [("1.", "Weiß, Mia", "SC Nord", "1060 1060 0 0 1060 3180")]),
    ("Jugend B männl.", [
        ("1.", "Bäcker, Jonas", "SC Nord", "1100 1060 1275 1100 1050 5585"),
        ("2.", "Schütz, Lukas", "Post SV", "850 940 725 1630 1100 5245"),
        ("3.", "Özdemir, Can", "TV Süd", "1095 1000 1000 1150 1000 5245"),
    ]),
    ("Senioren weibl.", [("1.", "Jäger, Zoë", "Ski-Club", "1040 1000 0 0 1050 3090")]),
]


def put_results(path, title):
    with open(path, "r+b") as f:
        data = bytearray(f.read())
        data[TITLE_OFFSET:TITLE_OFFSET + TITLE_SIZE] = title.encode("cp437").ljust(TITLE_SIZE, b"\0")
        for index, (swim, run, rings, wins, riding) in enumerate(RESULTS):
            record = RECORDS + RECORD_SIZE * index
            struct.pack_into("<i", data, record + 66, run)
            struct.pack_into("<i", data, record + 70, swim)
            struct.pack_into("<hhh", data, record + 78, rings, wins, riding)
        f.seek(0)
        f.write(data)


def run(arguments, cwd, timeout=120):
    result = subprocess.run(arguments, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            stdin=subprocess.DEVNULL, timeout=timeout)
    if result.returncode != 0:
        raise AssertionError("%s failed (%d): %s" % (arguments[0], result.returncode,
                                                     result.stderr.decode(errors="replace")))
    return result.stdout.decode("utf-8")


def chromium(workdir, *arguments):
    """Headless Chromium with a profile of its own, talking to nobody."""
    profile = os.path.join(workdir, "profile")
    command = [CHROMIUM, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage",
               "--user-data-dir=" + profile]
    if os.geteuid() == 0:
        command.append("--no-sandbox")  # Chromium refuses its sandbox to root
    run(command + list(arguments), workdir)


def words(text):
    return " ".join(text.split())


class ResultsPageInBrowser(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="mv-e2e-browser-")
        self.addCleanup(shutil.rmtree, self.workdir, True)

    def test_printed_page_shows_every_category_on_a_page_of_its_own(self):
        with open(os.path.join(self.workdir, "liste.csv"), "w", encoding="utf-8") as f:
            f.write(LIST)
        run([COMPANION, "import", "liste.csv", "wett.dat"], self.workdir)
        put_results(os.path.join(self.workdir, "wett.dat"), "Kreismeisterschaft Fünfkampf")
        run([COMPANION, "html", "wett.dat", "ergebnis.html"], self.workdir)

        page = "file://" + os.path.join(self.workdir, "ergebnis.html")
        chromium(self.workdir, "--no-pdf-header-footer", "--print-to-pdf=ergebnis.pdf", page)
        pdf = os.path.join(self.workdir, "ergebnis.pdf")
        info = run([PDFINFO, pdf], self.workdir)
        pages = int([line.split()[-1] for line in info.splitlines() if line.startswith("Pages:")][0])
        self.assertEqual(pages, len(EXPECTED_PAGES), info)
        # A4 whatever the browser's default (Letter is 612 x 792 points).
        size = re.search(r"(?m)^Page size: +([\d.]+) x ([\d.]+) pts", info)
        self.assertEqual((round(float(size.group(1))), round(float(size.group(2)))), (595, 842), info)

        labels = [label for label, _ in EXPECTED_PAGES]
        for number, (label, rows) in enumerate(EXPECTED_PAGES, start=1):
            text = words(run([PDFTOTEXT, "-layout", "-f", str(number), "-l", str(number), pdf, "-"],
                             self.workdir))
            with self.subTest(page=number):
                self.assertIn("Kreismeisterschaft Fünfkampf", text)
                self.assertIn(label, text)
                for other in labels:
                    if other != label:
                        self.assertNotIn(other, text)
                # Rows in their order, each with its columns in line.
                position = 0
                for place, name, club, points in rows:
                    row = " ".join((place, name, club, points))
                    found = text.find(row, position)
                    self.assertGreaterEqual(found, 0, "%r not after %d in %r" % (row, position, text))
                    position = found + len(row)


if __name__ == "__main__":
    if not (CHROMIUM and PDFTOTEXT and PDFINFO):
        print("skipped: chromium and poppler-utils (pdftotext, pdfinfo) are needed")
        sys.exit(77)
    del sys.argv[1:2]  # the screen program's path, which this test does not need
    unittest.main(verbosity=2)
