"""The live display in a real browser: headless Chromium shows the overview, a category and the
board at 1920 x 1080 and at a phone's width (the screenshots are kept where
$MALVETRIN_SCREENSHOTS names a directory, to be looked at); then the screen program, in tmux,
changes a result and saves, and the category page open in the browser shows the new state
within two seconds, reloaded by its own script.

The open page is watched through Chromium's DevTools list of its tabs (plain HTTP), whose title
carries the page's "Stand", the data file's time.

Usage: test_live_display_browser.py PATH_TO_MALVETRIN (malvetrin-daten from $MALVETRIN_DATEN)
Exits with 77 (skipped) when Chromium is not installed.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_live_display import competition, free_port  # noqa: E402
from tmux_driver import TmuxSession, Typist, highlighted_rows, load_data_file, press  # noqa: E402

BINARY = None
COMPANION = os.environ.get("MALVETRIN_DATEN", "")
CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
SIZES = {"1920x1080": (1920, 1080), "handy": (390, 844)}


def chromium_command(profile, *arguments):
    """Headless Chromium with a fresh profile of its own, talking to nobody but the display."""
    command = [CHROMIUM, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--disable-dev-shm-usage", "--hide-scrollbars", "--user-data-dir=" + profile]
    if os.geteuid() == 0:
        command.append("--no-sandbox")  # Chromium refuses its sandbox to root
    return command + list(arguments)


def fetch(url):
    with urllib.request.urlopen(url, timeout=5) as response:
        return response.read().decode("utf-8")


class LiveDisplayInBrowser(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="mv-e2e-live-browser-")
        self.addCleanup(shutil.rmtree, self.workdir, True)
        self.shots = os.environ.get("MALVETRIN_SCREENSHOTS") or os.path.join(self.workdir, "shots")
        os.makedirs(self.shots, exist_ok=True)
        with open(os.path.join(self.workdir, "wett.dat"), "wb") as f:
            f.write(competition())
        self.port = free_port()
        self.base = "http://127.0.0.1:%d" % self.port
        self.server = subprocess.Popen([COMPANION, "anzeige", "wett.dat", "--port", str(self.port)],
                                       cwd=self.workdir, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.addCleanup(self.end, self.server)
        self.assertIn("läuft", self.server.stdout.readline().decode())

    def end(self, process):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        if process.stdout:
            process.stdout.close()

    def test_pages_at_both_sizes(self):
        for page, path in (("uebersicht", "/"), ("kategorie", "/kategorie/5"), ("tafel", "/tafel?seite=2")):
            for size, (width, height) in SIZES.items():
                with self.subTest(page=page, size=size):
                    shot = os.path.join(self.shots, "anzeige-%s-%s.png" % (page, size))
                    profile = tempfile.mkdtemp(dir=self.workdir)
                    subprocess.run(chromium_command(profile, "--window-size=%d,%d" % (width, height),
                                                    "--screenshot=" + shot, self.base + path),
                                   cwd=self.workdir, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   timeout=120, check=True)
                    self.assertGreater(os.path.getsize(shot), 10000)
        # What the browser laid out, as its DOM after the page's script ran.
        dom = subprocess.run(chromium_command(tempfile.mkdtemp(dir=self.workdir), "--dump-dom",
                                              self.base + "/kategorie/5"),
                             cwd=self.workdir, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=120,
                             check=True).stdout.decode()
        self.assertIn("<h1>Jugend B männl.</h1>", dom)
        self.assertIn("&lt;b&gt;TV&lt;/b&gt; Süd", dom)

    def test_a_save_in_the_program_shows_on_the_open_page_within_two_seconds(self):
        profile = tempfile.mkdtemp(dir=self.workdir)
        browser = subprocess.Popen(chromium_command(profile, "--remote-debugging-port=0", "--window-size=390,844",
                                                    self.base + "/kategorie/5"),
                                   cwd=self.workdir, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(self.end, browser)
        active = os.path.join(profile, "DevToolsActivePort")
        deadline = time.monotonic() + 60

        def devtools_port():
            try:
                with open(active) as f:
                    return f.read().split()[0]
            except (OSError, IndexError):
                return None

        while devtools_port() is None:
            self.assertLess(time.monotonic(), deadline, "Chromium gives no DevTools port")
            time.sleep(0.1)
        devtools = "http://127.0.0.1:%s/json/list" % devtools_port()

        def title():
            pages = [t for t in json.loads(fetch(devtools)) if t.get("type") == "page"]
            return pages[0]["title"] if pages else ""

        while "Jugend B männl." not in title():
            self.assertLess(time.monotonic(), deadline, "the category page does not open: %r" % title())
            time.sleep(0.1)
        first = title()
        time.sleep(1.1)  # the save comes in a later second of the data file's time

        s = TmuxSession(BINARY, workdir=self.workdir)
        s.start()
        self.addCleanup(s.stop)
        s.wait_for_text("Dateiverwaltung", row=6)
        s.wait_until(lambda: highlighted_rows(s) == [6], what="the file menu item")
        load_data_file(s, "wett.dat")
        press(s, "Down", "Down", "Enter")
        s.wait_for_text("Eingabe der Ergebnisse", row=1)
        s.wait_for_text("02:20,40", row=6)
        t = Typist(s)
        t.keys(*["BSpace"] * 8)
        t.field("2:15,4")  # Bäcker 5 s faster: 50 points more
        s.wait_for_text("02:15,40", row=6)
        press(s, "Escape")
        s.wait_until(lambda: highlighted_rows(s) == [6], what="the file menu item")
        s.send_keys("Enter")
        s.wait_for_text("Dateiverwaltung", row=1)
        s.wait_until(lambda: highlighted_rows(s) == [10], what="the save item")
        s.send_keys("Enter")
        s.wait_for_text(" >wett.dat")
        press(s, "Enter")
        s.wait_for_text("Eine Datei dieses Namens existiert schon")
        inode = os.stat(os.path.join(self.workdir, "wett.dat")).st_ino
        press(s, "Enter")  # and is replaced

        # The save is the new file under the name; from then on the open page has two seconds.
        deadline = time.monotonic() + 10
        while os.stat(os.path.join(self.workdir, "wett.dat")).st_ino == inode:
            self.assertLess(time.monotonic(), deadline, "no save:\n" + "\n".join(s.screen()))
            time.sleep(0.005)
        saved = time.monotonic()
        while title() == first:
            self.assertLess(time.monotonic() - saved, 2.0, "the open page still shows %r" % first)
            time.sleep(0.02)
        print("save to the open page: %.2f s" % (time.monotonic() - saved))
        self.assertIn('<td class="n strong">6460</td>', fetch(self.base + "/kategorie/5"))


if __name__ == "__main__":
    if not CHROMIUM:
        print("skipped: chromium is needed")
        sys.exit(77)
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
