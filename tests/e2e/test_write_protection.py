"""A write-protected data file survives a save over it, through the real program: as the user
running the test, and where that is root, as root and as the ordinary user nobody (setpriv).
The file, its backup and their modes stay byte for byte as they were, the screen says why in
German, and a save under another name goes on.

Usage: test_write_protection.py PATH_TO_MALVETRIN
"""

import os
import shlex
import shutil
import stat
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from data_file_writer import Participant, data_file  # noqa: E402
from tmux_driver import TmuxSession, Typist, highlighted_rows  # noqa: E402

BINARY = None
PROTECTED = "Die Datei ist schreibgeschützt: zum Speichern einen anderen Namen eingeben"
OLD = data_file([Participant("Sieger", "Anna", "W", "C", 90)], title="Endstand", date="24.12.26")
OLDER = data_file([], title="Vorher", date="23.12.26")


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


class WriteProtectedDataFile(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="mv-e2e-protect-")
        self.addCleanup(shutil.rmtree, self.scratch, True)

    def check_as(self, label, uid=None, gid=None):
        workdir = os.path.join(self.scratch, label)
        state = os.path.join(self.scratch, label + "-state")
        os.mkdir(workdir)
        os.mkdir(state)
        for name, content, mode in (("wett.dat", OLD, 0o444), ("wett.bak", OLDER, 0o640)):
            path = os.path.join(workdir, name)
            with open(path, "wb") as f:
                f.write(content)
            os.chmod(path, mode)
        command = None
        if uid is not None:
            # The program runs as that user, in a directory of its own that it may write.
            binary = os.path.join(self.scratch, "malvetrin")
            if not os.path.exists(binary):
                shutil.copy(BINARY, binary)
            os.chmod(self.scratch, 0o755)
            for path in (workdir, state, *(os.path.join(workdir, n) for n in os.listdir(workdir))):
                os.chown(path, uid, gid)
            command = "setpriv --reuid=%d --regid=%d --clear-groups %s" % (uid, gid, shlex.quote(binary))
        before = {name: (read_bytes(os.path.join(workdir, name)), os.stat(os.path.join(workdir, name)))
                  for name in ("wett.dat", "wett.bak")}

        s = TmuxSession(BINARY, workdir=workdir, state_home=state, command=command)
        s.start()
        self.addCleanup(s.stop)
        s.wait_for_text("Dateiverwaltung", row=6)
        t = Typist(s)
        s.wait_until(lambda: highlighted_rows(s) == [6], what="the file menu item")
        s.send_keys("Enter")
        s.wait_for_text("Dateiverwaltung", row=1)
        s.wait_until(lambda: highlighted_rows(s) == [8], what="the load item")
        t.key("Down")
        s.send_keys("Enter")
        s.wait_for_text("Bitte den Dateinamen eingeben :")
        t.text("wett.dat")
        s.send_keys("Enter")
        s.wait_for_text(PROTECTED)
        for name, (content, info) in before.items():
            path = os.path.join(workdir, name)
            self.assertEqual(read_bytes(path), content, name)
            now = os.stat(path)
            self.assertEqual(stat.S_IMODE(now.st_mode), stat.S_IMODE(info.st_mode), name)
            self.assertEqual((now.st_ino, now.st_uid), (info.st_ino, info.st_uid), name)
        self.assertEqual(sorted(os.listdir(workdir)), ["wett.bak", "wett.dat"])

        # Another name saves as ever.
        s.send_keys("Enter")
        s.wait_for_text("Dateiverwaltung", row=1)
        s.wait_until(lambda: highlighted_rows(s) == [16], what="Zurück after the save")
        t.keys("Up", "Up", "Up")
        s.send_keys("Enter")
        s.wait_for_text("Bitte den Dateinamen eingeben :")
        lines = [line.rstrip() for line in s.screen()]
        prompt = next(n for n, line in enumerate(lines) if "Bitte den Dateinamen eingeben :" in line)
        self.assertEqual(lines[prompt + 1], " >", "the refused save did not rename the competition")
        t.text("neu.dat")
        s.send_keys("Enter")
        s.wait_for_text("  Datei : neu.dat", row=3)
        self.assertEqual(sorted(os.listdir(workdir)), ["neu.dat", "wett.bak", "wett.dat"])
        if uid is not None:
            self.assertEqual(os.stat(os.path.join(workdir, "neu.dat")).st_uid, uid)
        s.stop()

    def test_a_save_over_a_protected_file_leaves_it_and_its_backup(self):
        self.check_as("self")

    def test_as_an_ordinary_user_too(self):
        if os.geteuid() != 0 or shutil.which("setpriv") is None:
            self.skipTest("needs root and setpriv to run as another user")
        import pwd
        nobody = pwd.getpwnam("nobody")
        self.check_as("nobody", nobody.pw_uid, nobody.pw_gid)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BINARY = sys.argv.pop(1)
    unittest.main()
