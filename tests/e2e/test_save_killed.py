"""A save over wett.dat killed from outside before each of its file system calls, in the real
binary: the name always holds a complete competition, the old or the new one, the backup a
complete one too, and the next save leaves only wett.dat and wett.bak. Once on a file system
with hard links and once as on one without (every link refused), where the backup is a copy.

strace stops the program: it kills it on entry to the k-th call of one kind, before the call
does anything. Skipped where strace cannot trace.

Usage: test_save_killed.py PATH_TO_MALVETRIN
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_data_file import type_text  # noqa: E402
from tmux_driver import TmuxSession, highlighted_rows, traced_start_script  # noqa: E402

BINARY = None
# The calls that change what the directory holds, once the temporary file is open.
CALLS = ["fchmod", "fsync", "link", "linkat", "unlink", "unlinkat", "rename", "renameat", "renameat2"]
TEMPORARY = re.compile(r"^\.wett\.(dat|bak)\.[A-Za-z0-9]{6}$")


def data_file(title):
    """A data file of the current version without participants."""
    header = b"MALVETRIN".ljust(20, b"\0") + struct.pack("<dh", 2.0201, 0)
    return header + title.ljust(60, b"\0") + b"01.02.03".ljust(15, b"\0") + bytes(2 + 290)


OLDER = data_file(b"Vorletzte Fassung")
OLD = data_file(b"Letzte Fassung")


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def strace_works():
    if shutil.which("strace") is None:
        return False
    return subprocess.run(["strace", "-qq", "-o", "/dev/null", "true"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


class SaveKilledInTerminal(unittest.TestCase):
    def setUp(self):
        if not strace_works():
            self.skipTest("strace cannot trace here")
        self.scratch = tempfile.mkdtemp(prefix="mv-e2e-kill-")
        self.addCleanup(shutil.rmtree, self.scratch, True)

    def workdir(self, label):
        path = os.path.join(self.scratch, label)
        os.mkdir(path)
        with open(os.path.join(path, "wett.bak"), "wb") as f:
            f.write(OLDER)
        with open(os.path.join(path, "wett.dat"), "wb") as f:
            f.write(OLD)
        return path

    def traced(self, options):
        """A start script that runs the program under strace with the options."""
        return traced_start_script(self.scratch, BINARY, ["-qq"] + options)

    def save_wett_dat(self, binary, workdir):
        """Starts the program and saves over wett.dat, answering the notice; the session."""
        session = TmuxSession(binary, workdir=workdir)
        session.start()
        self.addCleanup(session.stop)
        session.wait_for_text("Dateiverwaltung", row=6)
        session.wait_until(lambda: highlighted_rows(session) == [6], what="the file menu item")
        session.send_keys("Enter")
        session.wait_for_text("Dateiverwaltung", row=1)
        session.wait_until(lambda: highlighted_rows(session) == [8], what="the load item")
        session.send_keys("Down")
        session.wait_until(lambda: highlighted_rows(session) == [10], what="the save item")
        session.send_keys("Enter")
        session.wait_for_text("Bitte den Dateinamen eingeben :")
        type_text(session, "wett.dat")
        session.send_keys("Enter")
        session.wait_for_text("Eine Datei dieses Namens existiert schon")
        session.send_keys("Enter")
        return session

    def saved(self, binary, workdir):
        session = self.save_wett_dat(binary, workdir)
        session.wait_for_text("Dateiverwaltung", row=1)
        session.stop()

    def calls_of_a_save(self, link_options):
        """The calls of CALLS a whole save makes, by kind, and the file it writes."""
        workdir = self.workdir("count%d" % len(link_options))
        log = os.path.join(self.scratch, "calls.log")
        self.saved(self.traced(["-o", log, "-e", "trace=" + ",".join(CALLS)] + link_options), workdir)
        counts = {}
        with open(log) as f:
            for line in f:
                match = re.match(r"^(\w+)\(", line)
                if match and match.group(1) in CALLS:
                    counts[match.group(1)] = counts.get(match.group(1), 0) + 1
        return counts, read_bytes(os.path.join(workdir, "wett.dat"))

    def check_every_kill(self, link_options, refused=()):
        counts, fresh = self.calls_of_a_save(link_options)
        for call in refused:
            counts.pop(call, None)
        self.assertNotEqual(fresh, OLD)
        self.assertGreaterEqual(counts.get("rename", 0) + counts.get("renameat2", 0), 2, counts)
        for call, count in sorted(counts.items()):
            for k in range(1, count + 1):
                with self.subTest(call=call, k=k):
                    workdir = self.workdir("%s-%d-%d" % (call, k, len(link_options)))
                    options = ["-o", "/dev/null", "-e", "trace=" + ",".join(CALLS),
                               "-e", "inject=%s:signal=KILL:when=%d" % (call, k)] + link_options
                    session = self.save_wett_dat(self.traced(options), workdir)
                    self.assertEqual(session.wait_exit(), 128 + 9)
                    session.stop()

                    name = read_bytes(os.path.join(workdir, "wett.dat"))
                    backup = read_bytes(os.path.join(workdir, "wett.bak"))
                    self.assertIn(name, (OLD, fresh))
                    self.assertIn(backup, (OLDER, OLD))
                    if name == fresh:
                        self.assertEqual(backup, OLD)
                    others = set(os.listdir(workdir)) - {"wett.dat", "wett.bak"}
                    self.assertTrue(all(TEMPORARY.match(other) for other in others), others)

                    self.saved(BINARY, workdir)
                    self.assertEqual(sorted(os.listdir(workdir)), ["wett.bak", "wett.dat"])
                    self.assertEqual(read_bytes(os.path.join(workdir, "wett.dat")), fresh)
                    self.assertEqual(read_bytes(os.path.join(workdir, "wett.bak")), name)

    def test_killed_before_any_call_with_hard_links(self):
        self.check_every_kill([])

    def test_killed_before_any_call_without_hard_links(self):
        self.check_every_kill(["-e", "inject=link,linkat:error=EPERM"], refused=("link", "linkat"))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
