"""The entry stations over HTTP on loopback: malvetrin-daten stationen names each station's
address on start, keeps its codes across a restart (--neu makes new ones), writes the judges'
sheet, takes form posts of four swimming times into the inbox beside the data file (each line
checked by its CRC-32), refuses a wrong code and another station's field with 403, and turns
an address that sent ten wrong codes away with 429 while other addresses go on; the data file
is never written.

Usage: test_stations.py PATH_TO_MALVETRIN (malvetrin-daten from $MALVETRIN_DATEN)
"""

import http.client
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest
import urllib.parse
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from data_file_writer import Participant, data_file  # noqa: E402
from test_live_display import free_port  # noqa: E402

COMPANION = os.environ.get("MALVETRIN_DATEN", "")
STATIONS = ("Schwimmen", "Schießen", "Fechten", "Reiten", "Laufen")


def competition():
    """Jugend B männl. (category 5 as the companion counts): four swimmers, one with a time."""
    people = [
        Participant("Bäcker", "Jonas", "M", "B", 10, "SC Nord"),
        Participant("Özdemir", "Can", "M", "B", 11, "TV Süd"),
        Participant("Weiß", "Ben", "M", "B", 10, "SC Nord", swim_time=14060),
        Participant("Van Dyk", "Tim", "M", "B", 11, "TV Süd"),
        Participant("Klein", "Mia", "W", "m", 15, "SC Nord"),
    ]
    return data_file(people, title="Kreismeisterschaft", date="12.05.2025")


def inbox_lines(path):
    """The inbox's lines whose checksum holds, as lists of fields without the checksum."""
    lines = []
    with open(path, "rb") as f:
        for raw in f.read().split(b"\n")[:-1]:
            body, _, crc = raw.rpartition(b"\t")
            if crc == b"*%08x" % zlib.crc32(body):
                lines.append(body.decode("utf-8").split("\t"))
    return lines


class Stations(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="mv-e2e-stations-")
        self.addCleanup(shutil.rmtree, self.workdir, True)
        self.path = os.path.join(self.workdir, "wett.dat")
        with open(self.path, "wb") as f:
            f.write(competition())
        self.port = free_port()

    def start(self, *options):
        process = subprocess.Popen([COMPANION, "stationen", "wett.dat", "--port", str(self.port)] + list(options),
                                   cwd=self.workdir, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.addCleanup(self.stop, process)
        urls = {}
        while len(urls) < 5:
            line = process.stdout.readline().decode()
            if not line:
                self.fail("the service ended: " + process.stderr.read().decode())
            match = re.match(r"^(\S+): (http://127\.0\.0\.1:%d/station/([a-z0-9]+))$" % self.port, line.strip())
            if match:
                urls[match.group(1)] = (match.group(2), match.group(3))
        return process, urls

    def stop(self, process):
        if process.poll() is None:
            process.terminate()
            process.wait(timeout=10)
        process.stdout.close()
        process.stderr.close()

    def data_file(self):
        with open(self.path, "rb") as f:
            return f.read()

    def post(self, code, fields, source="127.0.0.1", path_tail=""):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10, source_address=(source, 0))
        try:
            connection.request("POST", "/station/" + code + path_tail, urllib.parse.urlencode(fields),
                               {"Content-Type": "application/x-www-form-urlencoded"})
            response = connection.getresponse()
            return response.status, response.read().decode("utf-8").strip()
        finally:
            connection.close()

    def get(self, path, source="127.0.0.1"):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10, source_address=(source, 0))
        try:
            connection.request("GET", path)
            response = connection.getresponse()
            return response.status, response.read().decode("utf-8")
        finally:
            connection.close()

    def test_four_swimming_times_by_form_post_land_in_the_inbox(self):
        before = self.data_file()
        _, urls = self.start()
        self.assertEqual(sorted(urls), sorted(STATIONS))
        code = urls["Schwimmen"][1]
        for name, first_name, time in (("Bäcker", "Jonas", "2:15,4"), ("Özdemir", "Can", "2-20.1"),
                                       ("Weiß", "Ben", "2:30"), ("vandyk", "tim", "2:41,05")):
            status, body = self.post(code, {"name": name, "vorname": first_name, "kategorie": "5",
                                            "feld": "schwimmen", "wert": time})
            self.assertEqual((status, body), (200, "übernommen"), name)
        lines = inbox_lines(os.path.join(self.workdir, "wett.ein"))
        self.assertEqual([(l[0], l[2], l[3], l[4], l[5], l[7], l[8]) for l in lines], [
            ("E1", "schwimmen", "127.0.0.1", "5", "Bäcker", "schwimmen", "13540"),
            ("E1", "schwimmen", "127.0.0.1", "5", "Özdemir", "schwimmen", "14010"),
            ("E1", "schwimmen", "127.0.0.1", "5", "Weiß", "schwimmen", "15000"),
            ("E1", "schwimmen", "127.0.0.1", "5", "Van Dyk", "schwimmen", "16105"),
        ])
        self.assertRegex(lines[0][1], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d$")
        self.assertEqual(stat.S_IMODE(os.stat(os.path.join(self.workdir, "wett.ein")).st_mode), 0o600)
        self.assertEqual(self.data_file(), before)

        status, page = self.get("/station/%s/5" % code)
        self.assertEqual(status, 200)
        self.assertLess(page.index("Bäcker"), page.index("Özdemir"))
        self.assertIn("Gesendet: 02:15,40", page)

    def test_wrong_codes_other_fields_and_too_many_guesses_are_refused(self):
        _, urls = self.start()
        swim, shoot = urls["Schwimmen"][1], urls["Schießen"][1]
        entry = {"name": "Bäcker", "vorname": "Jonas", "kategorie": "5", "feld": "schwimmen", "wert": "2:15,4"}
        self.assertEqual(self.post("falschercode", entry)[0], 403)
        status, body = self.post(shoot, entry)
        self.assertEqual(status, 403)
        self.assertIn("gehört nicht zur Station Schießen", body)
        self.assertEqual(self.post(swim, dict(entry, wert="2:15,456"))[0], 400)
        self.assertEqual(self.post(swim, dict(entry, name="Niemand"))[0], 404)

        for guess in range(10):
            self.assertEqual(self.post("rate%08d" % guess, entry, source="127.0.0.7")[0], 403)
        status, body = self.post(swim, entry, source="127.0.0.7")
        self.assertEqual(status, 429, body)
        self.assertEqual(self.get("/station/" + swim, source="127.0.0.7")[0], 429)
        self.assertEqual(self.post(swim, entry)[0], 200)  # another address goes on
        self.assertFalse(os.path.exists(os.path.join(self.workdir, "wett.dat.bak")))

    def test_codes_last_across_a_restart_until_new_ones_are_made_and_the_sheet_names_them(self):
        process, urls = self.start("--blatt", "blatt.html")
        codes = os.path.join(self.workdir, "wett.stationen")
        self.assertEqual(stat.S_IMODE(os.stat(codes).st_mode), 0o600)
        with open(os.path.join(self.workdir, "blatt.html"), encoding="utf-8") as f:
            sheet = f.read()
        self.assertIn("@page { size: A4", sheet)
        for label, (url, code) in urls.items():
            self.assertIn("Station " + label, sheet)
            self.assertIn(url, sheet)
        self.stop(process)

        process, again = self.start()
        self.assertEqual(again, urls)
        self.stop(process)
        process, renewed = self.start("--neu")
        for label in STATIONS:
            self.assertNotEqual(renewed[label][1], urls[label][1])
        self.assertEqual(self.get("/station/" + urls["Laufen"][1])[0], 403)
        self.assertEqual(self.get("/station/" + renewed["Laufen"][1])[0], 200)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    sys.argv.pop(1)
    unittest.main(verbosity=2)
