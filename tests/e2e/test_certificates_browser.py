"""The certificates in a real browser: malvetrin-daten writes the certificates of a scored
competition, headless Chromium prints them to PDF, and every printed sheet holds one
participant's certificate with the name, place and total worked out by hand (see
test_results_page_browser.py, whose competition this is), umlauts right; a club's own template
comes out with every placeholder filled.

Usage: test_certificates_browser.py PATH_TO_MALVETRIN (malvetrin-daten from $MALVETRIN_DATEN)
Exits with 77 (skipped) when Chromium or poppler-utils are not installed.
"""

import os
import shutil
import struct
import sys
import tempfile
import unittest

from test_results_page_browser import (CHROMIUM, COMPANION, LIST, PDFINFO, PDFTOTEXT, chromium, put_results,
                                       run, words)

TITLE = "Kreismeisterschaft Fünfkampf"

# In list order: category, name as the certificate writes it, place, total.
CERTIFICATES = [
    ("Mini", "Mia Weiß", "1. Platz", "3180"),
    ("Jugend B männl.", "Jonas Bäcker", "1. Platz", "5585"),
    ("Jugend B männl.", "Lukas Schütz", "2. Platz", "5245"),
    ("Jugend B männl.", "Can Özdemir", "3. Platz", "5245"),
    ("Senioren weibl.", "Zoë Jäger", "1. Platz", "3090"),
]

TEMPLATE = """<!DOCTYPE html>
<html lang="de"><head><meta charset="utf-8"><title>Urkunden {{Titel}}</title>
<style>
  @page { margin: 20mm; }
  .kopf { font-size: 28pt; text-align: center; }
</style></head>
<body>
<p class="kopf">Skiclub Süd e. V. – Urkunde</p>
<p>Herzlichen Glückwunsch, {{Vorname}} {{Name}} ({{Verein}})!</p>
<p>Beim {{Titel}} am {{Datum}} belegtest du in der Kategorie {{Kategorie}} den {{Platz}}. Platz
mit {{Punkte}} Punkten.</p>
<p>Schwimmen {{Schwimmzeit}}: {{Schwimmen}} · Schießen {{Ringe}} Ringe: {{Schießen}} ·
Fechten {{Siege}} Siege: {{Fechten}} · Reiten: {{Reiten}} · Laufen {{Laufzeit}}: {{Laufen}}</p>
</body></html>
"""


def pdf_pages(workdir, pdf):
    info = run([PDFINFO, pdf], workdir)
    size = [line for line in info.splitlines() if line.startswith("Page size:")][0]
    pages = int([line.split()[-1] for line in info.splitlines() if line.startswith("Pages:")][0])
    return pages, size, [words(run([PDFTOTEXT, "-layout", "-f", str(n), "-l", str(n), pdf, "-"], workdir))
                         for n in range(1, pages + 1)]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", "no PNG"
    return struct.unpack(">II", head[16:24])


class CertificatesInBrowser(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="mv-e2e-urkunden-")
        self.addCleanup(shutil.rmtree, self.workdir, True)
        with open(os.path.join(self.workdir, "liste.csv"), "w", encoding="utf-8") as f:
            f.write(LIST)
        run([COMPANION, "import", "liste.csv", "wett.dat"], self.workdir)
        put_results(os.path.join(self.workdir, "wett.dat"), TITLE)

    def print_pdf(self, page, pdf):
        chromium(self.workdir, "--no-pdf-header-footer", "--print-to-pdf=" + pdf,
                 "file://" + os.path.join(self.workdir, page))
        return pdf_pages(self.workdir, os.path.join(self.workdir, pdf))

    def test_every_certificate_is_one_sheet_with_name_place_and_total(self):
        for arguments, expected in ((["--kategorie", "5"], CERTIFICATES[1:4]), ([], CERTIFICATES)):
            with self.subTest(arguments=arguments):
                out = run([COMPANION, "urkunden", "wett.dat", "urkunden.html"] + arguments, self.workdir)
                self.assertIn("%d Urkunden" % len(expected), out)
                pages, size, texts = self.print_pdf("urkunden.html", "urkunden.pdf")
                self.assertEqual(pages, len(expected))
                self.assertIn("(A4)", size)
                for text, (category, name, place, total) in zip(texts, expected):
                    self.assertIn(TITLE, text)
                    self.assertIn("Urkunde", text)
                    self.assertIn(name, text)
                    self.assertIn(category, text)
                    self.assertIn("%s mit %s Punkten" % (place, total), text)
                    self.assertIn("Gesamt %s" % total, text)
                    self.assertIn("Wettkampfleitung", text)
                    for _, other, _, _ in expected:
                        if other != name:
                            self.assertNotIn(other, text)
        # On the screen, too, the page shows the certificates (a picture to look at).
        chromium(self.workdir, "--hide-scrollbars", "--window-size=900,1300", "--screenshot=urkunden.png",
                 "file://" + os.path.join(self.workdir, "urkunden.html"))
        self.assertEqual(png_size(os.path.join(self.workdir, "urkunden.png")), (900, 1300))
        keep = os.environ.get("MALVETRIN_SCREENSHOTS")
        if keep:
            shutil.copy(os.path.join(self.workdir, "urkunden.png"), keep)

    def test_the_clubs_template_comes_out_filled(self):
        with open(os.path.join(self.workdir, "vorlage.html"), "w", encoding="utf-8") as f:
            f.write(TEMPLATE)
        out = run([COMPANION, "urkunden", "wett.dat", "urkunden.html", "--vorlage", "vorlage.html",
                   "--kategorie", "5", "--bis-platz", "2"], self.workdir)
        self.assertIn("2 Urkunden", out)
        pages, _, texts = self.print_pdf("urkunden.html", "vorlage.pdf")
        self.assertEqual(pages, 2)
        expected = [
            "Herzlichen Glückwunsch, Jonas Bäcker (SC Nord)! Beim %s am " % TITLE,
            "Herzlichen Glückwunsch, Lukas Schütz (Post SV)! Beim %s am " % TITLE,
        ]
        details = [
            "in der Kategorie Jugend B männl. den 1. Platz mit 5585 Punkten. Schwimmen 2:20,40: 1100 · "
            "Schießen 170 Ringe: 1060 · Fechten 3 Siege: 1275 · Reiten: 1100 · Laufen 6:30,50: 1050",
            "in der Kategorie Jugend B männl. den 2. Platz mit 5245 Punkten. Schwimmen 2:45: 850 · "
            "Schießen 160 Ringe: 940 · Fechten 1 Siege: 725 · Reiten: 1630 · Laufen 6:20: 1100",
        ]
        for text, greeting, detail in zip(texts, expected, details):
            self.assertIn("Skiclub Süd e. V. – Urkunde", text)
            self.assertIn(greeting, text)
            self.assertIn(detail, text)
            self.assertNotIn("{{", text)
            self.assertNotIn("}}", text)


if __name__ == "__main__":
    if not (CHROMIUM and PDFTOTEXT and PDFINFO):
        print("skipped: chromium and poppler-utils (pdftotext, pdfinfo) are needed")
        sys.exit(77)
    del sys.argv[1:2]  # the screen program's path, which this test does not need
    unittest.main(verbosity=2)
