"""The live display's pages as files (anzeige --verzeichnis DIR) served by lighttpd with the
configuration the guide gives (docs/anleitung.md, between its lighttpd markers): the same pages
as the live server, links that name files of DIR, and a save on them within 3 s.

Usage: test_live_display_files.py PATH_TO_MALVETRIN (malvetrin-daten from $MALVETRIN_DATEN)
Exits with 77 (skipped) when lighttpd is not installed.
"""

import http.client
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_live_display import COMPANION, competition, free_port, save_by_rename  # noqa: E402

LIGHTTPD = shutil.which("lighttpd") or ("/usr/sbin/lighttpd" if os.path.exists("/usr/sbin/lighttpd") else None)
GUIDE = os.path.join(os.environ.get("MALVETRIN_SOURCE_DIR", ""), "docs", "anleitung.md")


def guide_configuration(directory, port):
    """The guide's lighttpd configuration for directory and port, on loopback only."""
    with open(GUIDE, encoding="utf-8") as f:
        text = f.read()
    configuration = text.split("<!-- lighttpd-beginn -->\n```\n", 1)[1].split("```\n<!-- lighttpd-ende -->", 1)[0]
    configuration = configuration.replace('"/srv/malvetrin"', '"%s"' % directory)
    configuration = configuration.replace("server.port = 8081", "server.port = %d" % port)
    return configuration.replace('server.bind = "0.0.0.0"', 'server.bind = "127.0.0.1"')


def as_files(page):
    """A page of the live server with its links as the pages of the directory have them."""
    page = re.sub(r'href="/kategorie/(\d+)"', r'href="kategorie-\1.html"', page)
    page = re.sub(r"url=/tafel\?seite=(\d+)", r"url=tafel-\1.html", page)
    page = page.replace('href="/tafel"', 'href="tafel-1.html"').replace('href="/"', 'href="index.html"')
    return page.replace("fetch('/stand'", "fetch('stand.txt'")


def get(port, path):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
    try:
        connection.request("GET", path)
        response = connection.getresponse()
        return response.status, dict(response.getheaders()), response.read().decode("utf-8")
    finally:
        connection.close()


class PagesAsFiles(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="mv-e2e-live-files-")
        self.addCleanup(shutil.rmtree, self.workdir, True)
        self.path = os.path.join(self.workdir, "wett.dat")
        self.pages = os.path.join(self.workdir, "seiten")
        os.mkdir(self.pages)
        with open(self.path, "wb") as f:
            f.write(competition())
        self.live_port, self.web_port = free_port(), free_port()
        self.start([COMPANION, "anzeige", "wett.dat", "--port", str(self.live_port), "--verzeichnis", self.pages])
        configuration = os.path.join(self.workdir, "malvetrin.conf")
        with open(configuration, "w", encoding="utf-8") as f:
            f.write(guide_configuration(self.pages, self.web_port))
        self.start([LIGHTTPD, "-D", "-f", configuration])
        end = time.monotonic() + 10
        while True:
            try:
                if get(self.web_port, "/")[0] == 200:
                    break
            except OSError:
                pass
            self.assertLess(time.monotonic(), end, "lighttpd does not answer")
            time.sleep(0.1)

    def start(self, command):
        process = subprocess.Popen(command, cwd=self.workdir, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

        def stop():
            if process.poll() is None:
                process.terminate()
                process.wait(timeout=10)
            process.stdout.close()
            process.stderr.close()
        self.addCleanup(stop)
        if command[0] == COMPANION:
            line = process.stdout.readline().decode()
            self.assertIn("läuft", line, process.stderr.read().decode() if process.poll() is not None else line)

    def test_lighttpd_shows_the_live_servers_pages_and_follows_a_save(self):
        for live, served in [("/", "/"), ("/kategorie/5", "/kategorie-5.html"), ("/kategorie/1", "/kategorie-1.html"),
                             ("/tafel", "/tafel-1.html"), ("/tafel?seite=2", "/tafel-2.html")]:
            with self.subTest(live):
                status, _, page = get(self.live_port, live)
                self.assertEqual(status, 200)
                status, headers, file_page = get(self.web_port, served)
                self.assertEqual(status, 200)
                self.assertEqual(headers["Content-Type"], "text/html; charset=utf-8")
                self.assertEqual(as_files(page), file_page)
        self.assertEqual(get(self.web_port, "/stand.txt")[2], get(self.live_port, "/stand")[2])
        status, headers, _ = get(self.web_port, "/stand.txt")
        self.assertEqual(headers["Cache-Control"], "no-store")
        self.assertEqual(headers["X-Content-Type-Options"], "nosniff")

        # Every relative link of the overview names a file of the directory.
        names = set(os.listdir(self.pages))
        overview = get(self.web_port, "/")[2]
        links = re.findall(r'(?:href="|fetch\(\')([^"\'#?]+)', overview)
        self.assertGreater(len(links), 3)
        for link in links:
            self.assertIn(link, names)

        time.sleep(1.1)  # a new second for the data file's time
        save_by_rename(self.path, competition(baecker_swim=13540))
        saved = time.monotonic()
        # The overview shows the save's time, the category its points.
        while (get(self.web_port, "/index.html")[2] == overview
               or '<td class="n strong">6460</td>' not in get(self.web_port, "/kategorie-5.html")[2]):
            self.assertLess(time.monotonic() - saved, 3.0, "the save is not on the pages within 3 s")
            time.sleep(0.05)
        self.assertEqual(as_files(get(self.live_port, "/")[2]), get(self.web_port, "/index.html")[2])
        self.assertEqual(get(self.web_port, "/stand.txt")[2], get(self.live_port, "/stand")[2])
        self.assertEqual([n for n in os.listdir(self.pages) if n.startswith(".")], [])

    def test_a_directory_that_is_not_there_is_one_line_and_exit_status_1(self):
        result = subprocess.run([COMPANION, "anzeige", "wett.dat", "--port", str(free_port()), "--verzeichnis", "fehlt"],
                                cwd=self.workdir, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode(),
                         "malvetrin-daten anzeige: fehlt: dieses Verzeichnis gibt es nicht\n")


if __name__ == "__main__":
    del sys.argv[1:2]  # the screen program's path, which this test does not need
    if LIGHTTPD is None:
        print("lighttpd is not installed; skipped")
        sys.exit(77)
    unittest.main(verbosity=2)
