"""A save is a good save only when every step of it is: in the real program, traced by strace.

- The order of a save's calls: the temporary file is made, written and flushed, the old file
  kept as wett.bak, the temporary renamed over wett.dat, and then the directory flushed.
- The directory's flush failing (EIO) or the rename failing (EACCES): the screen says the save
  failed and the journal, the only other copy of what was typed, stays.

strace counts the calls of each thread on its own; the journal is written on a thread of its
own, so the save's calls are counted in the program's first thread alone. Skipped where strace
cannot trace.

Usage: test_save_flush.py PATH_TO_MALVETRIN
"""

import os
import re
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from data_file_writer import Participant, data_file  # noqa: E402
from test_journal import read_competition  # noqa: E402
from test_save_killed import strace_works  # noqa: E402
from tmux_driver import (ESC_PAUSE, TmuxSession, Typist, highlighted_rows, load_data_file, press,  # noqa: E402
                         save_over_offered_file, traced_start_script)

BINARY = None
CALLS = ["openat", "write", "fsync", "fdatasync", "link", "linkat", "rename", "renameat", "renameat2"]
SWIM = ("1-10,5", 7050)  # typed, stored
LINE = re.compile(r"^(\d+)\s+(\w+)\((.*)$")
TEMPORARY = r"\.wett\.dat\.[A-Za-z0-9]{6}"


class SaveFlushInTerminal(unittest.TestCase):
    def setUp(self):
        if not strace_works():
            self.skipTest("strace cannot trace here")
        self.scratch = tempfile.mkdtemp(prefix="mv-e2e-flush-")
        self.addCleanup(shutil.rmtree, self.scratch, True)
        self.old = data_file([Participant("Name00", "Vor0"), Participant("Name01", "Vor1")], title="Abendlauf")

    def workdir(self, label):
        path = os.path.join(self.scratch, label)
        os.mkdir(path)
        with open(os.path.join(path, "wett.dat"), "wb") as f:
            f.write(self.old)
        return path

    def traced(self, options):
        return traced_start_script(self.scratch, BINARY, ["-f", "-qq"] + options)

    def type_and_save(self, binary, workdir):
        """Loads wett.dat, types a swimming time (written to the journal), and saves over
        wett.dat; the session, with the save's answer on the screen."""
        session = TmuxSession(binary, workdir=workdir)
        session.start()
        self.addCleanup(session.stop)
        session.wait_for_text("Dateiverwaltung", row=6)
        session.wait_until(lambda: highlighted_rows(session) == [6], what="the file menu item")
        load_data_file(session, "wett.dat")
        press(session, "Down", "Down", "Enter")
        session.wait_for_text("Teilnehmernr.:    1", row=3)
        time.sleep(ESC_PAUSE)
        Typist(session).field(SWIM[0])
        journal = os.path.join(workdir, "wett.jnl")
        session.wait_until(lambda: os.path.exists(journal) and read_competition(journal)[2][0]["swim"] == SWIM[1],
                           what="the journal")
        session.send_keys("Escape")
        session.wait_for_text("Malvetrin", row=1)
        session.wait_until(lambda: highlighted_rows(session) == [6], what="the file menu item")
        save_over_offered_file(session)
        return session

    def save_calls(self):
        """The calls of a good save in the program's first thread, in order, as (call, arguments)
        with the paths of the descriptors shown."""
        workdir = self.workdir("order")
        log = os.path.join(self.scratch, "calls.log")
        session = self.type_and_save(self.traced(["-y", "-o", log, "-e", "trace=" + ",".join(CALLS)]), workdir)
        session.wait_until(lambda: highlighted_rows(session) == [16], what="the file menu after the save")
        session.stop()
        self.assertEqual(read_competition(os.path.join(workdir, "wett.dat"))[2][0]["swim"], SWIM[1])
        calls = []
        first = None
        with open(log) as f:
            for line in f:
                match = LINE.match(line)
                if not match:
                    continue
                pid, call, arguments = match.groups()
                first = first or pid
                if pid == first:
                    calls.append((call, arguments))
        return workdir, calls

    def position(self, calls, call_names, pattern, after=-1):
        for number in range(after + 1, len(calls)):
            call, arguments = calls[number]
            if call in call_names and re.search(pattern, arguments):
                return number
        self.fail("no %s matching %r after call %d" % ("/".join(call_names), pattern, after))

    def number_of_kind(self, calls, number, call_names):
        """The how-manieth call of its kind (strace's when=) the call at number is."""
        return sum(1 for call, _ in calls[:number + 1] if call in call_names)

    def test_a_save_writes_flushes_renames_and_flushes_the_directory_in_this_order(self):
        workdir, calls = self.save_calls()
        directory = re.escape(os.path.realpath(workdir))
        made = self.position(calls, ["openat"], r'"%s".*O_CREAT.*= \d+<' % TEMPORARY)
        written = self.position(calls, ["write"], r"^\d+<[^>]*/%s>" % TEMPORARY, made)
        flushed = self.position(calls, ["fsync", "fdatasync"], r"^\d+<[^>]*/%s>" % TEMPORARY, written)
        backup = self.position(calls, ["rename", "renameat", "renameat2"], r'"wett\.bak"', flushed)
        renamed = self.position(calls, ["rename", "renameat", "renameat2"], r'"%s", .*"wett\.dat"' % TEMPORARY,
                                backup)
        self.position(calls, ["fsync", "fdatasync"], r"^\d+<%s>\)" % directory, renamed)

    def test_a_failed_directory_flush_or_rename_is_a_failed_save_and_the_journal_stays(self):
        workdir, calls = self.save_calls()
        renames = ["rename", "renameat", "renameat2"]
        renamed = self.position(calls, renames, r'"%s", .*"wett\.dat"' % TEMPORARY)
        directory_flush = self.position(calls, ["fsync"], r"^\d+<%s>\)" % re.escape(os.path.realpath(workdir)),
                                        renamed)
        cases = [
            ("the directory's flush", "fsync", self.number_of_kind(calls, directory_flush, ["fsync"]), "EIO",
             "Fehler beim Schreiben der Datei: Ein-/Ausgabefehler des Datenträgers"),
            ("the rename", ",".join(renames), self.number_of_kind(calls, renamed, renames), "EACCES",
             "Datei konnte nicht angelegt werden"),
        ]
        for label, call, when, error, says in cases:
            with self.subTest(label):
                workdir = self.workdir(label.split()[-1].strip("'s"))
                # Only the program's first thread: the save's, never the journal's writer.
                options = ["-o", "/dev/null", "-e", "trace=" + call,
                           "-e", "inject=%s:error=%s:when=%d" % (call, error, when)]
                session = self.type_and_save(self.traced(options), workdir)
                session.wait_for_text(says)
                press(session, "Enter")
                session.wait_until(lambda: highlighted_rows(session) == [16], what="the file menu after the save")
                journal = os.path.join(workdir, "wett.jnl")
                self.assertTrue(os.path.exists(journal), "the journal stays")
                self.assertEqual(read_competition(journal)[2][0]["swim"], SWIM[1])
                # Ended through E: the journal is still named as the copy of what was not saved.
                session.send_keys("Escape")
                session.wait_for_text("Malvetrin", row=1)
                session.wait_until(lambda: highlighted_rows(session) == [8], what="the main menu")
                session.send_keys("Escape")
                session.wait_until(lambda: highlighted_rows(session) == [16], what="the end item")
                session.send_keys("Enter")
                session.wait_for_text("BEENDEN des Programms", row=1)
                session.send_text("E")
                self.assertEqual(session.wait_exit(), 0)
                self.assertTrue(os.path.exists(journal), "the journal stays after the end")
                session.stop()


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
