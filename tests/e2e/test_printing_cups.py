"""Printing on ordinary A4 printers: a result list and a fencing grid of 60 printed through the
real program to a stand-in lp, whose options and text then go through CUPS's own text filter
(cupsfilter) with the descriptions of A4 printers that Debian ships. Every PDF has one page per
page of the list, and pdftotext -layout finds every line of it whole on its page. The command
is on the screen while lp still runs.

CUPS's text filter embeds its font without a table back to the characters, so pdftotext gives
each glyph's number in the font as its character. The expected lines are put into the same
form through the character table of the font embedded in the PDF, and compared in it.

Exits with 77 (skipped) when cupsfilter, pdftotext or pdfinfo is not installed.

Usage: test_printing_cups.py PATH_TO_MALVETRIN
"""

import os
import re
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from data_file_writer import Participant, data_file  # noqa: E402
from tmux_driver import TmuxSession, highlighted_rows, load_data_file, press  # noqa: E402

BINARY = None
CUPSFILTER = shutil.which("cupsfilter") or ("/usr/sbin/cupsfilter" if os.access("/usr/sbin/cupsfilter", os.X_OK) else None)
PDFTOTEXT = shutil.which("pdftotext")
PDFINFO = shutil.which("pdfinfo")
ITEM_ROWS = [4, 6, 8, 10, 12, 14, 16, 18, 20]
FENCING_LIST, RESULT_LIST = 3, 6
HPLIP_DRIVER = "/usr/lib/cups/driver/hplip-data"


def printer_descriptions(workdir):
    """(label, path) of the A4 printer descriptions that are installed."""
    found = []
    for label, path in [("HP Color LaserJet CM3530 (cups-filters)", "/usr/share/ppd/cupsfilters/HP-Color_LaserJet_CM3530_MFP-PDF.ppd"),
                        ("Ricoh (cups-filters)", "/usr/share/ppd/cupsfilters/Ricoh-PDF_Printer-PDF.ppd"),
                        ("Generic PDF (cups-filters)", "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd"),
                        ("CUPS-PDF", "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")]:
        if os.path.exists(path):
            found.append((label, path))
    # hplip-data keeps its descriptions inside a driver program that hands them out.
    if os.access(HPLIP_DRIVER, os.X_OK):
        path = os.path.join(workdir, "hp-laserjet_4250.ppd")
        with open(path, "wb") as f:
            done = subprocess.run([HPLIP_DRIVER, "cat", "hplip-data:0/ppd/hplip/HP/hp-laserjet_4250-pcl3.ppd"],
                                  stdout=f, stderr=subprocess.DEVNULL)
        if done.returncode == 0 and os.path.getsize(path) > 0:
            found.append(("HP LaserJet 4250 (hplip-data)", path))
    return found


def embedded_font(pdf):
    """The one TrueType font embedded in a PDF file's bytes."""
    references = set(re.findall(rb"/FontFile2\s+(\d+)\s+0\s+R", pdf))
    assert len(references) == 1, "not one embedded font: %r" % references
    number = int(references.pop())
    found = re.search(rb"(?<!\d)%d\s+0\s+obj\s*<<(.*?)>>\s*stream\r?\n" % number, pdf, re.S)
    dictionary = found.group(1)
    length = re.search(rb"/Length\s+(\d+)(\s+0\s+R)?", dictionary)
    size = int(length.group(1))
    if length.group(2):
        size = int(re.search(rb"(?<!\d)%d\s+0\s+obj\s*(\d+)\s*endobj" % size, pdf).group(1))
    stream = pdf[found.end():found.end() + size]
    return zlib.decompress(stream) if b"/FlateDecode" in dictionary else stream


def font_character_table(font):
    """The character to glyph number table of a TrueType font's bytes (its Unicode cmap)."""
    if font[:4] == b"ttcf":
        font_offset = struct.unpack(">I", font[12:16])[0]
    else:
        font_offset = 0
    tables = struct.unpack(">H", font[font_offset + 4:font_offset + 6])[0]
    cmap = None
    for i in range(tables):
        record = font_offset + 12 + 16 * i
        tag, _, offset, _ = struct.unpack(">4sIII", font[record:record + 16])
        if tag == b"cmap":
            cmap = offset
    assert cmap is not None, "no character table in the font"
    subtables = {}
    for i in range(struct.unpack(">H", font[cmap + 2:cmap + 4])[0]):
        platform, encoding, offset = struct.unpack(">HHI", font[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
        subtables[(platform, encoding)] = cmap + offset
    table = {}
    if (3, 10) in subtables:
        at = subtables[(3, 10)]
        groups = struct.unpack(">I", font[at + 12:at + 16])[0]
        for g in range(groups):
            start, end, glyph = struct.unpack(">III", font[at + 16 + 12 * g:at + 28 + 12 * g])
            for code in range(start, end + 1):
                table[code] = glyph + code - start
        return table
    at = subtables.get((3, 1), subtables.get((0, 3)))
    assert at is not None and struct.unpack(">H", font[at:at + 2])[0] == 4, "no Unicode table in the font"
    segments = struct.unpack(">H", font[at + 6:at + 8])[0] // 2
    ends = struct.unpack(">%dH" % segments, font[at + 14:at + 14 + 2 * segments])
    starts_at = at + 16 + 2 * segments
    starts = struct.unpack(">%dH" % segments, font[starts_at:starts_at + 2 * segments])
    deltas = struct.unpack(">%dh" % segments, font[starts_at + 2 * segments:starts_at + 4 * segments])
    ranges_at = starts_at + 4 * segments
    ranges = struct.unpack(">%dH" % segments, font[ranges_at:ranges_at + 2 * segments])
    for s in range(segments):
        for code in range(starts[s], ends[s] + 1):
            if code == 0xFFFF:
                continue
            if ranges[s] == 0:
                glyph = (code + deltas[s]) & 0xFFFF
            else:
                where = ranges_at + 2 * s + ranges[s] + 2 * (code - starts[s])
                glyph = struct.unpack(">H", font[where:where + 2])[0]
                glyph = (glyph + deltas[s]) & 0xFFFF if glyph else 0
            if glyph:
                table[code] = glyph
    return table


def participants():
    """60 girls of Jugend C with every result, names and clubs of full width."""
    people = []
    for i in range(60):
        people.append(Participant("Müllerström%02d" % i, "Anneliese%02d" % i, "W", "C", 90 + i % 3, "SV Öhringen%d" % (i % 10),
                                  "Fuchs%d" % i, best_run_time=21000 + 37 * i, run_time=22000 + 113 * i,
                                  swim_time=14000 + 97 * i, ride_time=6000 + 50 * i, shooting_rings=120 + i % 60,
                                  fencing_wins=i % 30, riding_points=1100 - 7 * i))
    return people


class PrintingThroughCups(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="mv-e2e-cups-")
        self.addCleanup(shutil.rmtree, self.workdir, True)
        self.bin = os.path.join(self.workdir, "bin")
        os.mkdir(self.bin)
        with open(os.path.join(self.workdir, "abend.dat"), "wb") as f:
            f.write(data_file(participants(), title="Kreismeisterschaft Vierkampf und Fünfkampf", date="24.12.26"))
        # The stand-in keeps its words and its text, and answers only once it is let go.
        script = os.path.join(self.bin, "lp")
        with open(script, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$@" > %(w)s/lp-args\ncat > %(w)s/lp-input\n'
                    'while [ ! -e %(w)s/lp-go ]; do sleep 0.02; done\nrm %(w)s/lp-go\n'
                    'echo "Anfrage-ID ist Buero-1 (1 Datei(en))"\n' % {"w": self.workdir})
        os.chmod(script, stat.S_IRWXU)
        environment = dict(os.environ)
        os.environ.pop("MALVETRIN_LP_OPTIONEN", None)
        os.environ["PATH"] = self.bin + ":" + environment["PATH"]
        try:
            self.session = TmuxSession(BINARY, workdir=self.workdir)
            self.session.start()
        finally:
            os.environ.clear()
            os.environ.update(environment)
        self.addCleanup(self.session.stop)
        self.session.wait_for_text("Dateiverwaltung", row=6)

    def wait_for_item(self, item):
        self.session.wait_until(lambda: highlighted_rows(self.session) == [ITEM_ROWS[item]],
                                what="item %d highlighted" % item)

    def print_list(self, item, keys_to_file_name, first_time=False):
        """Chooses the item and Jugend C weibl., answers the questions and the file name, and
        waits for lp: the command is on the screen while lp has not answered yet."""
        s = self.session
        press(s, *(["Down"] * item), "Enter")
        s.wait_for_text("Auswahl der gewünschten Kategorie", row=1)
        # Later choosers start on the category chosen last.
        press(s, *(["Down"] if first_time else []), "Enter")
        for key, shown in keys_to_file_name:
            s.wait_for_text(shown)
            press(s, key)
        s.wait_for_text("Bitte den Dateinamen angeben :")
        press(s, "Enter")
        s.wait_for_text("Der Druckvorgang beginnt : lp -t drucker -o media=A4", timeout=20)
        self.assertFalse(any("Fertig mit Drucken" in line for line in s.screen()))
        s.wait_until(lambda: os.path.exists(os.path.join(self.workdir, "lp-input")), what="lp's input")
        with open(os.path.join(self.workdir, "lp-go"), "w"):
            pass
        screen = s.wait_for_text("Fertig mit Drucken", timeout=20)
        self.assertTrue(any("Anfrage-ID ist Buero-1 (1 Datei(en))" in line for line in screen), "\n".join(screen))
        with open(os.path.join(self.workdir, "lp-args")) as f:
            args = f.read().split("\n")[:-1]
        with open(os.path.join(self.workdir, "lp-input"), "rb") as f:
            text = f.read()
        os.remove(os.path.join(self.workdir, "lp-input"))
        press(s, "Enter")
        s.wait_for_text("Ausgabe der Listen", row=1)
        return args, text

    @staticmethod
    def glyph_form(line, glyphs):
        """A line as pdftotext -layout gives it from the filter's PDF: blanks before the text as
        blanks, then every character as its glyph number."""
        body = line.lstrip(" ")
        return " " * (len(line) - len(body)) + "".join(chr(glyphs.get(ord(c), 0)) for c in body)

    def check_through_filter(self, label, ppd, args, text):
        """The text through CUPS's filter with lp's options: one PDF page per list page, and on
        each page the list page's lines, each whole."""
        self.assertEqual(args[:2], ["-t", "drucker"])
        options = []
        words = iter(args[2:])
        for word in words:
            self.assertEqual(word, "-o", args)
            options += ["-o", next(words)]
        source = os.path.join(self.workdir, "liste.txt")
        with open(source, "wb") as f:
            f.write(text)
        pdf = os.path.join(self.workdir, "liste.pdf")
        with open(pdf, "wb") as f:
            done = subprocess.run([CUPSFILTER, "-p", ppd, "-i", "text/plain", "-m", "application/pdf"] + options + [source],
                                  stdout=f, stderr=subprocess.PIPE, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        list_pages = text.decode("utf-8").split("\f")
        with open(pdf, "rb") as f:
            glyphs = font_character_table(embedded_font(f.read()))
        info = subprocess.run([PDFINFO, pdf], capture_output=True, text=True).stdout
        pages = [int(line.split()[1]) for line in info.splitlines() if line.startswith("Pages:")]
        self.assertEqual(pages, [len(list_pages)], label)
        self.assertIn("595 x 842 pts (A4)", info, label)
        characters = {glyph: chr(code) for code, glyph in glyphs.items()}
        blank = chr(glyphs[ord(" ")])
        for number, page in enumerate(list_pages, 1):
            found = subprocess.run([PDFTOTEXT, "-layout", "-f", str(number), "-l", str(number), pdf, "-"],
                                   capture_output=True, text=True).stdout
            shown = [line.rstrip(" " + blank + "\f") for line in found.split("\n")]
            shown = [line for line in shown if line]
            expected = [self.glyph_form(line, glyphs).rstrip(" " + blank) for line in page.split("\r\n")]
            expected = [line for line in expected if line]
            if shown != expected:
                def readable(line):
                    body = line.lstrip(" ")
                    return " " * (len(line) - len(body)) + "".join(characters.get(ord(c), c) for c in body)

                wrong = next((i for i, pair in enumerate(zip(shown, expected)) if pair[0] != pair[1]),
                             min(len(shown), len(expected)))
                self.fail("%s, page %d: %d lines instead of %d; line %d reads\n%r\ninstead of\n%r" % (
                    label, number, len(shown), len(expected), wrong + 1,
                    readable(shown[wrong]) if wrong < len(shown) else None,
                    readable(expected[wrong]) if wrong < len(expected) else None))
        # Every word keeps a margin of at least 10 mm (28 points) from each edge of the sheet.
        boxes = subprocess.run([PDFTOTEXT, "-bbox", pdf, "-"], capture_output=True, text=True).stdout
        number = 0
        for line in boxes.splitlines():
            page = re.search(r'<page width="([\d.]+)" height="([\d.]+)"', line)
            if page:
                number += 1
                width, height = float(page.group(1)), float(page.group(2))
            word = re.search(r'xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)"', line)
            if word:
                x_min, y_min, x_max, y_max = map(float, word.groups())
                self.assertTrue(x_min >= 28 and y_min >= 28 and x_max <= width - 28 and y_max <= height - 28,
                                "%s, page %d: a word at %s" % (label, number, word.groups()))

    def test_result_list_and_fencing_grid_fit_an_a4_sheet(self):
        s = self.session
        load_data_file(s, "abend.dat")
        press(s, "Down", "Down", "Down", "Enter")
        s.wait_for_text("Ausgabe der Listen", row=1)
        self.wait_for_item(0)
        press(s, "Up", "Enter")
        s.wait_for_text("Drucken", row=20)
        self.wait_for_item(0)

        results = self.print_list(RESULT_LIST, [("Enter", "Welche Disziplinen werten ?")], first_time=True)
        self.wait_for_item(RESULT_LIST)
        press(s, *["Up"] * (RESULT_LIST - FENCING_LIST))
        self.wait_for_item(FENCING_LIST)
        grid = self.print_list(0, [("Enter", "Wieviel Spalten passen auf eine Seite"), ("Enter", "Wieviel Zeilen  passen auf eine Seite"),
                                   ("Enter", "Überzählige werden ohne Namen ausgegeben")])

        self.assertIn("60 Teilnehmer", results[1].decode("utf-8"))
        self.assertEqual(results[1].count(b"\f"), 3)
        self.assertEqual(grid[1].count(b"\f"), 8)
        self.assertEqual(max(len(line) for line in grid[1].decode("utf-8").split("\r\n")), 78)
        descriptions = printer_descriptions(self.workdir)
        self.assertTrue(descriptions, "no printer description installed")
        for label, ppd in descriptions:
            for name, (args, text) in [("result list", results), ("fencing grid", grid)]:
                with self.subTest(printer=label, list=name):
                    self.check_through_filter("%s, %s" % (label, name), ppd, args, text)


if __name__ == "__main__":
    if not (CUPSFILTER and PDFTOTEXT and PDFINFO):
        print("skipped: cupsfilter (cups), pdftotext and pdfinfo (poppler-utils) are needed")
        sys.exit(77)
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
