"""The stations' pages in a real browser at a phone's size (390 x 844): headless Chromium, driven
through its DevTools protocol on a pipe, opens the swimming station, chooses a category, shows
its participants in start-list order, takes a time typed as "2-15.4", shows it back as the lists
print it, and sends it into the inbox; the fencing station takes three bouts tapped and sends
the wins of the fencer whose bouts are all in. The screenshots are kept where
$MALVETRIN_SCREENSHOTS names a directory, to be looked at.

Usage: test_stations_browser.py PATH_TO_MALVETRIN (malvetrin-daten from $MALVETRIN_DATEN)
Exits with 77 (skipped) when Chromium is not installed.
"""

import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_live_display import free_port  # noqa: E402
from test_live_display_browser import CHROMIUM, chromium_command  # noqa: E402
from test_stations import Stations, inbox_lines  # noqa: E402


class Browser:
    """Chromium with --remote-debugging-pipe: commands on its descriptor 3, answers on 4, each
    a JSON text ended by a NUL byte."""

    def __init__(self, profile, workdir):
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()

        # The shell puts the pipes on the descriptors Chromium reads and writes.
        command = ["sh", "-c", 'exec "$0" "$@" 3<&%d 4>&%d' % (to_browser_read, from_browser_write)]
        self.process = subprocess.Popen(command + chromium_command(profile, "--remote-debugging-pipe", "about:blank"),
                                        cwd=workdir, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        pass_fds=(to_browser_read, from_browser_write))
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.next_id = 0
        self.pending = b""
        self.session = None

    def call(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + 60
        while True:
            while b"\0" in self.pending:
                text, self.pending = self.pending.split(b"\0", 1)
                answer = json.loads(text)
                if answer.get("id") == self.next_id:
                    if "error" in answer:
                        raise RuntimeError("%s: %s" % (method, answer["error"]))
                    return answer.get("result", {})
            if time.monotonic() > deadline:
                raise RuntimeError("no answer to " + method)
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise RuntimeError("the browser ended")
            self.pending += chunk

    def open(self, width, height):
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": True})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        return result.get("result", {}).get("value")

    def wait_for(self, expression, within=10.0):
        deadline = time.monotonic() + within
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError("not within %.0f s: %s" % (within, expression))
            time.sleep(0.05)

    def close(self):
        try:
            self.call("Browser.close", session=False)
        except (RuntimeError, OSError):
            pass
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)


class StationInBrowser(Stations):
    def test_the_page_on_a_phone_shows_a_category_and_takes_a_value(self):
        _, urls = self.start()
        url, _ = urls["Schwimmen"]
        shots = os.environ.get("MALVETRIN_SCREENSHOTS") or os.path.join(self.workdir, "shots")
        os.makedirs(shots, exist_ok=True)
        browser = Browser(tempfile.mkdtemp(dir=self.workdir), self.workdir)
        self.addCleanup(browser.close)
        browser.open(390, 844)
        browser.call("Page.navigate", {"url": url})
        browser.wait_for("document.readyState === 'complete' && document.querySelector('ul.kategorien a') !== null")
        browser.evaluate("document.querySelector('ul.kategorien a[href$=\"/5\"]').click()")
        browser.wait_for("document.readyState === 'complete' && document.querySelectorAll('ol.teilnehmer > li').length === 4")
        names = browser.evaluate("[...document.querySelectorAll('ol.teilnehmer > li')].map(l => l.dataset.name)")
        self.assertEqual(names, ["Bäcker", "Özdemir", "Weiß", "Van Dyk"])
        # The page fits the phone's width: nothing to scroll sideways.
        self.assertLessEqual(browser.evaluate("document.documentElement.scrollWidth"), 390)

        browser.evaluate("document.querySelector('li[data-name=\"Bäcker\"] input').focus()")
        browser.call("Input.insertText", {"text": "2-15.4"})
        shown = browser.wait_for("document.querySelector('li[data-name=\"Bäcker\"] .antwort').textContent"
                                 ".indexOf('02:15,40') >= 0 && document.querySelector('li[data-name=\"Bäcker\"] .antwort').textContent")
        self.assertEqual(shown, "So wird es übernommen: 02:15,40")
        self.assertEqual(browser.evaluate(
            "document.querySelector('li[data-name=\"Bäcker\"] input').getAttribute('inputmode')"), "decimal")

        browser.evaluate("document.querySelector('li[data-name=\"Özdemir\"] input').focus()")
        browser.call("Input.insertText", {"text": "2:15,456"})
        refused = browser.wait_for("document.querySelector('li[data-name=\"Özdemir\"] .antwort.fehler') !== null"
                                   " && document.querySelector('li[data-name=\"Özdemir\"] .antwort').textContent")
        self.assertIn("Höchstens zwei Stellen nach dem Komma", refused)

        browser.evaluate("document.querySelector('li[data-name=\"Bäcker\"] button.senden').click()")
        sent = browser.wait_for("document.querySelector('li[data-name=\"Bäcker\"] .antwort').textContent"
                                ".indexOf('übernommen:') === 0 && document.querySelector('li[data-name=\"Bäcker\"] .antwort').textContent")
        self.assertEqual(sent, "übernommen: 02:15,40")
        shot = os.path.join(shots, "station-schwimmen-handy.png")
        with open(shot, "wb") as f:
            f.write(base64.b64decode(browser.call("Page.captureScreenshot", {"format": "png"})["data"]))
        self.assertGreater(os.path.getsize(shot), 10000)

        lines = inbox_lines(os.path.join(self.workdir, "wett.ein"))
        self.assertEqual([(l[5], l[7], l[8]) for l in lines], [("Bäcker", "schwimmen", "13540")])

    def test_the_fencing_station_takes_bouts_and_sends_the_wins(self):
        _, urls = self.start()
        url, _ = urls["Fechten"]
        browser = Browser(tempfile.mkdtemp(dir=self.workdir), self.workdir)
        self.addCleanup(browser.close)
        browser.open(390, 844)
        browser.call("Page.navigate", {"url": url + "/5"})
        browser.wait_for("document.readyState === 'complete' && document.querySelectorAll('li.gefecht').length > 0")
        # Four fencers, each pairing as often as the rating basis says (the data file's 2): Bäcker
        # wins all his bouts, so his wins go to the desk once the last of them is in.
        own = browser.evaluate("document.querySelectorAll('li.gefecht[data-a=\"0\"]').length")
        self.assertEqual(own, 6)
        self.assertEqual(browser.evaluate("document.querySelectorAll('li.gefecht').length"), 12)
        for bout in range(own):
            browser.evaluate("document.querySelectorAll('li.gefecht[data-a=\"0\"]')[%d]"
                             ".querySelector('button[data-ergebnis=A]').click()" % bout)
            browser.wait_for("document.querySelectorAll('li.gefecht[data-a=\"0\"]')[%d].dataset.ergebnis === 'A'"
                             % bout)
        last = "document.querySelectorAll('li.gefecht[data-a=\"0\"]')[%d].querySelector('.antwort').textContent" % (
            own - 1)
        answer = browser.wait_for("%s.indexOf('Siege gesendet') >= 0 && %s" % (last, last))
        self.assertIn("Siege gesendet: Bäcker Jonas 6", answer)
        self.assertEqual(browser.evaluate("document.querySelector('tr.fechter .siege').textContent"), "6")
        self.assertEqual(browser.evaluate("document.querySelector('tr.fechter .drin').textContent"), "6/6")
        shots = os.environ.get("MALVETRIN_SCREENSHOTS") or os.path.join(self.workdir, "shots")
        os.makedirs(shots, exist_ok=True)
        with open(os.path.join(shots, "station-fechten-handy.png"), "wb") as f:
            f.write(base64.b64decode(browser.call("Page.captureScreenshot", {"format": "png"})["data"]))

        lines = inbox_lines(os.path.join(self.workdir, "wett.ein"))
        self.assertEqual([l[0] for l in lines], ["B1"] * 6 + ["E1"])
        self.assertEqual((lines[6][2], lines[6][5], lines[6][7], lines[6][8]), ("fechten", "Bäcker", "siege", "6"))


if __name__ == "__main__":
    if not CHROMIUM:
        print("skipped: chromium is needed")
        sys.exit(77)
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    sys.argv.pop(1)
    suite = unittest.TestLoader().loadTestsFromTestCase(StationInBrowser)
    # Only the browser's own case: the HTTP cases run in test_stations.py.
    suite = unittest.TestSuite(t for t in suite if t.id().endswith(("takes_a_value", "sends_the_wins")))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)
