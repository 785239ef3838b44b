"""The live display over HTTP: malvetrin-daten anzeige serves a data file's competition, follows
a save by rename within two seconds, keeps the last good state with a note while the file cannot
be decoded, answers hostile requests with their error status and goes on serving, holds its
connection bound, refuses a port that is taken, and ends cleanly on SIGINT and SIGTERM.

Usage: test_live_display.py PATH_TO_MALVETRIN (malvetrin-daten from $MALVETRIN_DATEN)
"""

import http.client
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from data_file_writer import Participant, data_file  # noqa: E402

COMPANION = os.environ.get("MALVETRIN_DATEN", "")
# As http_server.h bounds them.
PER_ADDRESS = 32  # connections the server holds from one address


def competition(baecker_swim=14040, title="Kreismeisterschaft Fünfkampf"):
    """Jugend B männl. (category 5): Bäcker 6410 points with 2:20,40 swimming, Özdemir 5795."""
    people = [
        Participant("Bäcker", "Jonas", "M", "B", 10, "SC Nord", swim_time=baecker_swim, run_time=39050,
                    shooting_rings=170, fencing_wins=3, riding_points=1100),
        Participant("Özdemir", "Can", "M", "B", 11, "<b>TV</b> Süd", swim_time=14060, run_time=40000,
                    shooting_rings=165, fencing_wins=2, riding_points=1150),
        Participant("Weiß", "Mia", "W", "m", 15, "SC Nord", swim_time=8549, run_time=23000, shooting_rings=90),
    ]
    return data_file(people, title=title, date="12.05.2025")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def save_by_rename(path, data):
    """As the screen program saves: a new file renamed over the name."""
    temporary = path + ".neu"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def raw(port, request, timeout=10.0):
    """Sends bytes as they are and returns the whole answer (the server closes or goes quiet)."""
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
        try:
            s.sendall(request)
        except (BrokenPipeError, ConnectionResetError):
            pass
        answer = b""
        try:
            while b"\r\n\r\n" not in answer or len(answer) < answer.find(b"\r\n\r\n") + 4 + length_of(answer):
                chunk = s.recv(65536)
                if not chunk:
                    break
                answer += chunk
        except (ConnectionResetError, socket.timeout):
            pass
        return answer


def length_of(answer):
    head = answer.split(b"\r\n\r\n", 1)[0].decode("latin-1").lower()
    for line in head.split("\r\n"):
        if line.startswith("content-length:"):
            return int(line.split(":", 1)[1])
    return 0


def status_of(answer):
    return int(answer.split(b" ", 2)[1]) if answer.startswith(b"HTTP/1.1 ") else None


class LiveDisplay(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="mv-e2e-live-")
        self.addCleanup(shutil.rmtree, self.workdir, True)
        self.path = os.path.join(self.workdir, "wett.dat")
        with open(self.path, "wb") as f:
            f.write(competition())
        self.port = free_port()

    def start(self, *options, port=None):
        process = subprocess.Popen([COMPANION, "anzeige", "wett.dat", "--port", str(port or self.port)] + list(options),
                                   cwd=self.workdir, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.addCleanup(self.stop, process)
        line = process.stdout.readline().decode()
        self.assertIn("läuft", line, process.stderr.read().decode() if process.poll() is not None else line)
        return process

    def stop(self, process):
        if process.poll() is None:
            process.kill()
            process.wait()
        process.stdout.close()
        process.stderr.close()

    def get(self, path, method="GET"):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            connection.request(method, path)
            response = connection.getresponse()
            return response.status, dict(response.getheaders()), response.read().decode("utf-8")
        finally:
            connection.close()

    def wait_for(self, path, text, within):
        end = time.monotonic() + within
        while True:
            status, _, body = self.get(path)
            if text in body:
                return body
            if time.monotonic() > end:
                self.fail("%r not on %s within %.1f s: %s" % (text, path, within, body[-800:]))
            time.sleep(0.05)

    def test_pages_of_the_competition(self):
        self.start()
        status, headers, overview = self.get("/")
        self.assertEqual(status, 200)
        self.assertEqual(headers["Content-Type"], "text/html; charset=utf-8")
        for text in ("<h1>Kreismeisterschaft Fünfkampf</h1>", "Datum 12.05.2025", "Stand ",
                     '<a href="/kategorie/1">Mini</a><span class="count">1 Teilnehmer · Vorläufiges Ergebnis</span>',
                     '<a href="/kategorie/5">Jugend B männl.</a><span class="count">2 Teilnehmer · '
                     'Vorläufiges Ergebnis</span>',
                     '<svg class="qr"', "http://127.0.0.1:%d/" % self.port, 'href="/tafel"'):
            self.assertIn(text, overview)
        _, _, page = self.get("/kategorie/5")
        self.assertIn("<h1>Jugend B männl.</h1>", page)
        self.assertIn("&lt;b&gt;TV&lt;/b&gt; Süd", page)  # a club's markup is text
        self.assertNotIn("<b>TV", page)
        self.assertLess(page.index("Bäcker"), page.index("Özdemir"))
        self.assertIn('<td class="n strong">6410</td>', page)
        self.assertEqual(self.get("/kategorie/2")[0], 404)  # no participants
        self.assertEqual(self.get("/kategorie/12")[0], 404)
        _, _, board = self.get("/tafel")
        self.assertIn('<meta http-equiv="refresh" content="15;url=/tafel?seite=2">', board)
        self.assertIn("<h1>Mini</h1>", board)
        _, _, board = self.get("/tafel?seite=2")
        self.assertIn("<h1>Jugend B männl.</h1>", board)
        self.assertIn('content="15;url=/tafel?seite=1"', board)
        status, headers, body = self.get("/", method="HEAD")
        self.assertEqual((status, body), (200, ""))
        self.assertEqual(int(headers["Content-Length"]), len(overview.encode()))

    def test_a_save_shows_within_two_seconds_and_a_bad_file_keeps_the_last_good_state(self):
        self.start("--wechsel", "7")
        token = self.get("/stand")[2]
        time.sleep(1.1)  # a new second for the data file's time
        save_by_rename(self.path, competition(baecker_swim=13540))  # 5 s faster: 50 points more
        saved = time.monotonic()
        page = self.wait_for("/kategorie/5", '<td class="n strong">6460</td>', within=2.0)
        self.assertLess(time.monotonic() - saved, 2.0)
        self.assertNotEqual(self.get("/stand")[2], token)
        self.assertNotIn('class="warn"', page)
        self.assertIn('content="7;url=/tafel?seite=2"', self.get("/tafel")[2])

        save_by_rename(self.path, b"kein Wettkampf")
        page = self.wait_for("/kategorie/5", 'class="warn"', within=2.0)
        self.assertIn("Die Datendatei ist keine Datendatei von Malvetrin. Gezeigt wird der zuletzt gelesene Stand", page)
        self.assertIn('<td class="n strong">6460</td>', page)
        self.assertIn('class="warn"', self.get("/")[2])

        save_by_rename(self.path, competition(baecker_swim=14040))
        page = self.wait_for("/kategorie/5", '<td class="n strong">6410</td>', within=2.0)
        self.assertNotIn('class="warn"', page)

    def release(self, *options):
        done = subprocess.run([COMPANION, "freigabe", "wett.dat", "--kategorie", "5"] + list(options),
                              cwd=self.workdir, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        return time.monotonic()

    def test_a_release_shows_within_two_seconds_as_a_save_does(self):
        self.start()
        self.assertIn("<strong>Vorläufiges Ergebnis</strong> · Stand ", self.get("/kategorie/5")[2])
        # Bäcker's 3 wins are more than 2 fencers fight: released all the same.
        released = self.release("--trotzdem", "--einspruch", "20")
        page = self.wait_for("/kategorie/5", "<strong>Offizielles Ergebnis</strong> · freigegeben ", within=2.0)
        self.assertLess(time.monotonic() - released, 2.0)
        self.assertIn(" · Einspruchsfrist bis ", page)
        self.assertIn("<strong>Vorläufiges Ergebnis</strong>", self.get("/kategorie/1")[2])
        self.assertIn("2 Teilnehmer · Offizielles Ergebnis</span>", self.get("/")[2])
        self.assertIn("<strong>Offizielles Ergebnis</strong>", self.get("/tafel?seite=2")[2])

        time.sleep(1.1)  # a new second for the data file's time
        save_by_rename(self.path, competition(baecker_swim=13540))
        page = self.wait_for("/kategorie/5", "<strong>Nach der Freigabe geändert</strong>", within=2.0)
        self.assertIn("<li>Bäcker Jonas, Schwimmen: 02:20,40 → 02:15,40</li>", page)
        self.assertIn("2 Teilnehmer · Nach der Freigabe geändert</span>", self.get("/")[2])

        withdrawn = self.release("--zuruecknehmen")
        self.wait_for("/kategorie/5", "<strong>Vorläufiges Ergebnis</strong>", within=2.0)
        self.assertLess(time.monotonic() - withdrawn, 2.0)

    def test_the_end_of_the_protest_window_shows_by_itself(self):
        # Released 29 minutes and 58 seconds ago with a window of 30 minutes, the results as they are.
        at = time.localtime(time.time() - 30 * 60 + 2)
        with open(os.path.join(self.workdir, "wett.frg"), "w", encoding="utf-8") as f:
            f.write("F\t5\t%s\t30\n" % time.strftime("%Y-%m-%dT%H:%M:%S", at))
            f.write("T\tBäcker\tJonas\t14040\t170\t3\t1100\t0\t39050\n")
            f.write("T\tÖzdemir\tCan\t14060\t165\t2\t1150\t0\t40000\n")
        self.start()
        page = self.get("/kategorie/5")[2]
        self.assertIn("<strong>Offizielles Ergebnis</strong>", page)
        if " · Einspruchsfrist bis " not in page:
            self.skipTest("the window had ended before the first page (a slow machine)")
        end = time.monotonic() + 5.0
        while " · Einspruchsfrist bis " in self.get("/kategorie/5")[2]:
            self.assertLess(time.monotonic(), end, "the window's end did not show")
            time.sleep(0.1)
        self.assertIn("<strong>Offizielles Ergebnis</strong>", self.get("/kategorie/5")[2])

    def test_hostile_requests_get_their_error_and_the_server_goes_on(self):
        self.start()
        cases = [
            ("a path up out of the pages", b"GET /../../etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n", (400, 404)),
            ("the same, escaped", b"GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n", (404,)),
            ("a header of 100 KB", b"GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + b"a" * 100000 + b"\r\n\r\n", (400, 431)),
            ("many headers, 64 KB", b"GET / HTTP/1.1\r\n" + b"X-Many: " + b"b" * 1000 + b"\r\n" * 1 +
             b"".join(b"X-%d: %s\r\n" % (i, b"c" * 1000) for i in range(64)) + b"\r\n", (400, 431)),
            ("POST", b"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhallo", (405,)),
            ("PUT", b"PUT /x HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\n\r\nx", (405,)),
            ("a NUL byte in the path", b"GET /a\x00b HTTP/1.1\r\nHost: x\r\n\r\n", (400, 404)),
            ("an escaped NUL byte", b"GET /kategorie/5%00 HTTP/1.1\r\nHost: x\r\n\r\n", (404,)),
            ("a body on GET", b"GET /nicht HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\n", (400,)),
            # Closed without a word: nothing in it is HTTP.
            ("no HTTP at all", b"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03" + b"\x00" * 50 + b"\r\n\r\n",
             (400, None)),
        ]
        for what, request, wanted in cases:
            with self.subTest(what):
                answer = raw(self.port, request)
                self.assertIn(status_of(answer), wanted, answer[:300])
                self.assertNotIn(b"root:", answer)
                self.assertEqual(self.get("/")[0], 200)

    def test_one_address_gets_its_share_of_connections_and_the_others_are_served(self):
        self.start()
        held = []
        try:
            # Each holds a connection with a request head that never ends.
            for _ in range(PER_ADDRESS + 20):
                s = socket.socket()
                s.settimeout(5)
                s.bind(("127.0.0.1", 0))
                s.connect(("127.0.0.1", self.port))
                s.sendall(b"GET / HTTP/1.1\r\n")
                held.append(s)
            closed = 0
            for s in held[PER_ADDRESS:]:
                try:
                    closed += s.recv(200) == b""
                except ConnectionResetError:
                    closed += 1
                except socket.timeout:
                    pass
            self.assertEqual(closed, 20)
            # Another address meanwhile: served at once.
            visitor = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5, source_address=("127.0.0.2", 0))
            started = time.monotonic()
            visitor.request("GET", "/")
            self.assertEqual(visitor.getresponse().status, 200)
            self.assertLess(time.monotonic() - started, 1.0)
            visitor.close()
        finally:
            for s in held:
                s.close()
        status = None
        end = time.monotonic() + 10
        while status != 200 and time.monotonic() < end:
            try:
                status = self.get("/")[0]
            except OSError:
                time.sleep(0.2)
        self.assertEqual(status, 200)

    def test_a_taken_port_is_one_line_and_exit_status_1(self):
        self.start()
        result = subprocess.run([COMPANION, "anzeige", "wett.dat", "--port", str(self.port)], cwd=self.workdir,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, b"")
        self.assertEqual(result.stderr.decode(),
                         "malvetrin-daten anzeige: Port %d ist schon belegt (läuft die Anzeige schon?); "
                         "bitte mit --port eine andere Nummer wählen\n" % self.port)

    def test_sigint_and_sigterm_end_it_with_exit_status_0(self):
        for number in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=number):
                process = self.start()
                self.assertEqual(self.get("/")[0], 200)
                process.send_signal(number)
                self.assertEqual(process.wait(timeout=10), 0)
                self.assertTrue(process.stdout.read().decode().endswith("\nAnzeige beendet.\n"))

    def test_wrong_calls(self):
        for options, text in [(["--port", "80"], "--port „80“: erwartet wird eine Zahl von 1024 bis 65535"),
                              (["--wechsel", "x"], "--wechsel „x“"),
                              (["--adresse", "halle"], "ist keine IP-Adresse"),
                              (["--kategorie", "1"], "unbekannte Option")]:
            with self.subTest(options=options):
                result = subprocess.run([COMPANION, "anzeige", "wett.dat"] + options, cwd=self.workdir,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
                self.assertEqual(result.returncode, 2)
                self.assertIn(text, result.stderr.decode())
        result = subprocess.run([COMPANION, "anzeige", "fehlt.dat", "--port", str(self.port)], cwd=self.workdir,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
        self.assertEqual(result.returncode, 1)
        self.assertIn("fehlt.dat: kann nicht gelesen werden", result.stderr.decode())


if __name__ == "__main__":
    del sys.argv[1:2]  # the screen program's path, which this test does not need
    unittest.main(verbosity=2)
