"""The journal survives kill -9: participants and then their results are typed in the real
program, which is killed with SIGKILL at 30 random moments (typing goes on after each, in the
journal loaded again). After each kill the next start names the journal, it holds every field
completed at least one second before the kill, loading it shows them, and no temporary file
stays beside it. At the end a save removes it.

Usage: test_journal.py PATH_TO_MALVETRIN
"""

import os
import random
import re
import shutil
import signal
import struct
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_driver import ESC_PAUSE, TmuxSession, Typist, highlighted_rows  # noqa: E402

BINARY = None
KILLS = 30
JOURNAL = "journal.jnl"
HINT = "Gerettete Daten in %s: laden mit Dateiverwaltung, Laden der Daten" % JOURNAL
TEMPORARY = re.compile(r"^\..*\.[A-Za-z0-9]{6}$")
SEED = int(os.environ.get("MALVETRIN_JOURNAL_SEED", "1"))

PARTICIPANTS = 8
TITLE = "Nachtlauf"


def hundredths(typed):
    minutes, _, rest = typed.replace("-", ":").partition(":")
    seconds, _, fraction = rest.partition(",")
    return (int(minutes) * 60 + int(seconds)) * 100 + int(fraction.ljust(2, "0") if fraction else 0)


def participant_fields(i):
    """The typed fields of participant i, each with how the record holds it."""
    name = "Name%02d" % i
    return [
        ("name", name, name),
        ("first", "Vor%d" % i, "Vor%d" % i),
        ("sex", "w" if i % 2 else "m", "W" if i % 2 else "M"),
        ("year", str(80 + i), 80 + i),
        ("group", "CBAJS"[i % 5], "CBAJS"[i % 5]),
        ("best", "4:%02d" % (10 + i), hundredths("4:%02d" % (10 + i))),
        ("club", "SV%d" % i, "SV%d" % i),
    ]


def result_fields(i):
    return [
        ("swim", "1-%02d,5" % (10 + i), hundredths("1-%02d,5" % (10 + i))),
        ("rings", str(150 + i), 150 + i),
        ("wins", str(i + 1), i + 1),
        ("points", str(1000 + i), 1000 + i),
        ("ride", "1:%02d" % (20 + i), hundredths("1:%02d" % (20 + i))),
        ("horse", "Gaul%d" % i, "Gaul%d" % i),
        ("run", "4-%02d" % (30 + i), hundredths("4-%02d" % (30 + i))),
    ]


# Every field of the evening in typing order: (phase, participant, index in its row, key, typed, stored).
FIELDS = [("participants", i, k) + f for i in range(PARTICIPANTS) for k, f in enumerate(participant_fields(i))]
FIELDS += [("results", i, k) + f for i in range(PARTICIPANTS) for k, f in enumerate(result_fields(i))]
LETTER_FIELDS = ("sex", "group")
TEXT_FIELDS = ("name", "first", "club", "horse")


def cp437(data):
    return data.split(b"\0")[0].decode("cp437")


def read_competition(path):
    """Title, count and the records' fields of a data file, by the keys of FIELDS."""
    with open(path, "rb") as f:
        data = f.read()
    count = struct.unpack_from("<h", data, 28)[0]
    title = cp437(data[30:90])
    records = []
    for i in range(count):
        r = data[107 + 92 * i:107 + 92 * (i + 1)]
        best, run, swim, ride = struct.unpack_from("<iiii", r, 62)
        rings, wins, points = struct.unpack_from("<hhh", r, 78)
        records.append({
            "name": cp437(r[0:14]), "first": cp437(r[14:28]), "year": struct.unpack_from("<h", r, 28)[0],
            "sex": chr(r[32]), "group": chr(r[33]), "club": cp437(r[34:48]), "horse": cp437(r[48:62]),
            "best": best, "run": run, "swim": swim, "ride": ride, "rings": rings, "wins": wins, "points": points,
        })
    return title, count, records


class JournalAfterKill(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="mv-e2e-journal-")
        self.addCleanup(shutil.rmtree, self.workdir, True)
        self.random = random.Random(SEED)
        self.done = {}  # field number -> when the program had taken it
        self.title_done = None
        self.shown = []  # participants whose names the journal surely holds

    def start(self):
        session = TmuxSession(BINARY, workdir=self.workdir)
        session.start()
        self.addCleanup(session.stop)
        session.wait_for_text("Dateiverwaltung", row=6)
        return session

    def open_item(self, s, t, moves, heading):
        t.keys(*moves)
        s.send_keys("Enter")
        s.wait_for_text(heading, row=1)
        time.sleep(ESC_PAUSE)

    def temporaries(self):
        return [name for name in os.listdir(self.workdir) if TEMPORARY.match(name)]

    def load_journal(self, s):
        """The journal the start names, checked, loaded; the session in the main menu."""
        s.wait_for_text(HINT, row=21)
        self.assertEqual(self.temporaries(), [], "the start removes stale temporary files")
        s.wait_until(lambda: highlighted_rows(s) == [6], what="the first item")
        s.send_keys("Enter")
        s.wait_for_text("Dateiverwaltung", row=1)
        s.wait_until(lambda: highlighted_rows(s) == [8], what="the load item")
        s.send_keys("Enter")
        s.wait_for_text("Bitte den Dateinamen eingeben :")
        t = Typist(s)
        t.text(JOURNAL)
        s.send_keys("Enter")
        # A journal of a competition never saved offers no name to save it under.
        s.wait_until(lambda: highlighted_rows(s) == [8], what="the main menu after loading")
        self.assertEqual(s.row(3), "  Datei :")

    def check_journal(self, kill_time):
        """Every field completed a second before the kill is in the journal."""
        title, count, records = read_competition(os.path.join(self.workdir, JOURNAL))
        for number, when in self.done.items():
            if when > kill_time - 1.0:
                continue
            phase, i, _, key, typed, stored = FIELDS[number]
            with self.subTest(field=number, key=key, participant=i):
                self.assertLess(i, count)
                self.assertEqual(records[i][key], stored, "%s of participant %d" % (key, i))
        if self.title_done <= kill_time - 1.0:
            self.assertEqual(title, TITLE)
        self.shown = [FIELDS[n][1] for n, when in self.done.items()
                      if FIELDS[n][3] == "name" and when <= kill_time - 1.0]
        # Typing goes on at the first field the journal lacks: one of the last second may be lost.
        for number in sorted(self.done):
            i, key, stored = FIELDS[number][1], FIELDS[number][3], FIELDS[number][5]
            if i >= count or records[i][key] != stored:
                for later in [n for n in self.done if n >= number]:
                    del self.done[later]
                return number
        return len(self.done)

    def go_to(self, s, t, number):
        """Opens the table of the field's phase with the cursor in that field."""
        phase, i, k = FIELDS[number][:3]
        if phase == "participants":
            self.open_item(s, t, ["Down"], "Eingabe der Teilnehmer")
            s.wait_for_text("Titel des Wettkampfes               : ", row=3)
            t.keys("Enter", "Enter", "Enter")
        else:
            self.open_item(s, t, ["Down", "Down"], "Eingabe der Ergebnisse")
        s.wait_for_text("Teilnehmernr.:    1", row=3)
        # Loaded, the table shows what was typed: one page, its rows from row 6 on.
        rows = s.screen()
        for participant in self.shown:
            self.assertIn("Name%02d" % participant, rows[6 + participant])
        t.keys(*["Down"] * i)
        t.keys(*["Enter"] * k)
        # A text is typed straight into the record, so the journal may hold a text begun before
        # the kill: it goes before the field is typed again.
        key = FIELDS[number][3]
        if key in TEXT_FIELDS:
            _, count, records = read_competition(os.path.join(self.workdir, JOURNAL))
            t.keys(*["BSpace"] * len(records[i][key] if i < count else ""))

    def type_from(self, s, t, number, count):
        """Types count fields from number on, within one phase; the next number."""
        phase = FIELDS[number][0]
        while count > 0 and number < len(FIELDS) and FIELDS[number][0] == phase:
            t.field(FIELDS[number][4])
            self.done[number] = time.monotonic()
            number += 1
            count -= 1
        return number

    def test_kill_at_random_moments_loses_at_most_the_last_second(self):
        s = self.start()
        t = Typist(s)
        self.open_item(s, t, ["Down", "Down"], "Eingabe der Teilnehmer")
        s.wait_for_text("Titel des Wettkampfes               : ", row=3)
        t.field(TITLE)
        self.title_done = time.monotonic()
        t.key("Enter")
        t.field(str(PARTICIPANTS))
        s.wait_for_text("Name         Vorname", row=5)
        number = 0
        for kill in range(KILLS):
            if kill > 0:
                s = self.start()
                t = Typist(s)
                self.load_journal(s)
                if number < len(FIELDS):
                    self.go_to(s, t, number)
            phase = FIELDS[min(number, len(FIELDS) - 1)][0]
            number = self.type_from(s, t, number, self.random.randint(1, 6))
            # Now and then a field begun at the kill; the last of a table left it already.
            if (number < len(FIELDS) and FIELDS[number][0] == phase and FIELDS[number][3] not in LETTER_FIELDS
                    and self.random.random() < 0.5):
                t.text(FIELDS[number][4][:2])  # a field begun: not completed
            time.sleep(self.random.uniform(0.0, 1.6))
            kill_time = time.monotonic()
            s.send_signal(signal.SIGKILL)
            self.assertEqual(s.wait_exit(), 128 + 9)
            s.stop()
            number = self.check_journal(kill_time)

        # The whole evening, saved: the journal goes with the save.
        s = self.start()
        t = Typist(s)
        self.load_journal(s)
        s.send_keys("Up")
        s.wait_until(lambda: highlighted_rows(s) == [6], what="the file menu item")
        s.send_keys("Enter")
        s.wait_for_text("Dateiverwaltung", row=1)
        s.wait_until(lambda: highlighted_rows(s) == [10], what="the save item")
        s.send_keys("Enter")
        s.wait_for_text("Bitte den Dateinamen eingeben :")
        t.text("wett.dat")
        s.send_keys("Enter")
        s.wait_for_text("  Datei : wett.dat", row=3)
        self.assertEqual(sorted(os.listdir(self.workdir)), ["wett.dat"])
        _, count, records = read_competition(os.path.join(self.workdir, "wett.dat"))
        self.assertEqual(count, PARTICIPANTS)
        s.send_keys("Escape")
        s.wait_for_text("Malvetrin", row=1)
        s.send_keys("Escape")
        time.sleep(ESC_PAUSE)
        s.send_keys("Enter")
        s.wait_for_text("BEENDEN des Programms", row=1)
        s.send_text("E")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(sorted(os.listdir(self.workdir)), ["wett.dat"])


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BINARY = sys.argv.pop(1)
    unittest.main()
