"""The stations' inbox in the real program: swimming times appended to wett.ein (lines as the
station service writes them, with their CRC-32) while wett.dat is loaded are in the results
table within 3 seconds and in the data file after a save; a time the desk had typed differently
stays the desk's and `malvetrin-daten stationen wett.dat --widersprueche` names it. After kill -9
the next start and load take the entries in, and a half last line is never taken.

Usage: test_station_inbox.py PATH_TO_MALVETRIN (MALVETRIN_DATEN names the companion command)
"""

import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from data_file_writer import Participant, data_file  # noqa: E402
from tmux_driver import ESC_PAUSE, TmuxSession, Typist, highlighted_rows, load_data_file, press  # noqa: E402

BINARY = None
SENIORS_MALE = 11  # the category as the companion counts: group S, sex M
PARTICIPANTS = [Participant("Aal", "Ida"), Participant("Bär", "Jan"), Participant("Cremer", "Kai"),
                Participant("Dorn", "Lutz"), Participant("Ernst", "Max")]
# What the stations send: participant index, hundredths, and the time as the table shows it.
SENT = [(0, 6530, "01:05,30"), (1, 7012, "01:10,12"), (2, 8199, "01:21,99"), (3, 9000, "01:30")]
DESK_TIME = ("1:11,11", 7111, "01:11,11")
TABLE_TOP = 6
SWIM_COLUMN = 17


def entry_line(name, first_name, hundredths):
    body = "\t".join(["E1", "2026-06-13T10:15:00", "schwimmen", "192.168.1.20", str(SENIORS_MALE), name,
                      first_name, "schwimmen", str(hundredths)]).encode("utf-8")
    return body + b"\t*%08x\n" % zlib.crc32(body)


def swim_times(path):
    with open(path, "rb") as f:
        data = f.read()
    count = struct.unpack_from("<h", data, 28)[0]
    return [struct.unpack_from("<i", data, 107 + 92 * i + 70)[0] for i in range(count)]


class StationInbox(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="mv-e2e-inbox-")
        self.addCleanup(shutil.rmtree, self.workdir, True)
        self.data = os.path.join(self.workdir, "wett.dat")
        self.inbox = os.path.join(self.workdir, "wett.ein")
        with open(self.data, "wb") as f:
            f.write(data_file(PARTICIPANTS, title="Kreismeisterschaft"))

    def append(self, data):
        with open(self.inbox, "ab") as f:
            f.write(data)

    def start_and_load(self):
        session = TmuxSession(BINARY, workdir=self.workdir)
        session.start()
        self.addCleanup(session.stop)
        session.wait_for_text("Dateiverwaltung", row=6)
        session.wait_until(lambda: highlighted_rows(session) == [6], what="the file menu item")
        load_data_file(session, "wett.dat")
        return session

    def open_results(self, s):
        press(s, "Down")
        press(s, "Down")
        s.wait_until(lambda: highlighted_rows(s) == [12], what="the results item")
        s.send_keys("Enter")
        s.wait_for_text("Eingabe der Ergebnisse", row=1)
        time.sleep(ESC_PAUSE)

    def swim_cell(self, s, index):
        return s.row(TABLE_TOP + index)[SWIM_COLUMN:SWIM_COLUMN + 8].strip()

    def test_times_appear_at_once_and_a_typed_time_stays_the_desks(self):
        s = self.start_and_load()
        self.open_results(s)
        # The desk types Aal's time and goes on to the shooting field before the station's comes.
        t = Typist(s)
        t.field(DESK_TIME[0], end="Right")
        for index, hundredths, _ in SENT:
            self.append(entry_line(PARTICIPANTS[index].name, PARTICIPANTS[index].first_name, hundredths))
        appended = time.monotonic()
        for index, _, shown in SENT[1:]:
            s.wait_until(lambda: self.swim_cell(s, index) == shown, what="the time of %d" % index)
        self.assertLess(time.monotonic() - appended, 3.0, "the times are in the table within 3 s")
        self.assertEqual(self.swim_cell(s, 0), DESK_TIME[2], "the desk's time stays")
        self.assertEqual(self.swim_cell(s, 4), "0", "nothing came for Ernst")

        listing = self.conflicts()
        self.assertIn("Aal Ida", listing)
        self.assertIn(DESK_TIME[2], listing)
        self.assertIn("01:05,30", listing)
        for index, _, shown in SENT[1:]:
            self.assertNotIn(PARTICIPANTS[index].name, listing)

        # The title screen counts them.
        s.send_keys("Escape")
        s.wait_for_text("Stationen: 3 Ergebnisse übernommen, 1 Widerspruch wartet", row=19)
        self.save(s)
        self.assertEqual(swim_times(self.data), [DESK_TIME[1], 7012, 8199, 9000, 0])
        self.assertIn("Aal Ida", self.conflicts(), "the saved bookkeeping keeps the conflict")

    def test_entries_sent_before_a_kill_are_taken_in_by_the_next_load(self):
        s = self.start_and_load()
        for index, hundredths, _ in SENT:
            self.append(entry_line(PARTICIPANTS[index].name, PARTICIPANTS[index].first_name, hundredths))
        # A service stopped in the middle of a line: half of Ernst's line, never an entry.
        self.append(entry_line("Ernst", "Max", 9999)[:40])
        s.send_signal(signal.SIGKILL)
        s.wait_exit()
        s.stop()
        self.assertEqual(swim_times(self.data), [0] * 5, "the data file was never written")

        s = self.start_and_load()
        s.wait_for_text("Stationen: 4 Ergebnisse übernommen", row=19)
        self.open_results(s)
        for index, _, shown in SENT:
            self.assertEqual(self.swim_cell(s, index), shown)
        self.assertEqual(self.swim_cell(s, 4), "0", "the half line is no entry")
        s.send_keys("Escape")
        s.wait_for_text("Malvetrin", row=1)
        self.save(s)
        self.assertEqual(swim_times(self.data), [6530, 7012, 8199, 9000, 0])

    def save(self, s):
        s.wait_until(lambda: highlighted_rows(s) == [6], what="the file menu item")
        s.send_keys("Enter")
        s.wait_for_text("Dateiverwaltung", row=1)
        # The menu comes back on the item chosen last.
        s.wait_until(lambda: len(highlighted_rows(s)) == 1, what="an item of the file menu")
        while highlighted_rows(s) != [10]:
            press(s, "Down" if highlighted_rows(s)[0] < 10 else "Up")
        s.send_keys("Enter")
        s.wait_for_text("Bitte den Dateinamen eingeben :")
        s.send_keys("Enter")
        s.wait_for_text("Eine Datei dieses Namens existiert schon")
        s.send_keys("Enter")
        s.wait_for_text("Dateiverwaltung", row=1)

    def conflicts(self):
        done = subprocess.run([os.environ["MALVETRIN_DATEN"], "stationen", self.data, "--widersprueche"],
                              capture_output=True, text=True, timeout=30)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main()
