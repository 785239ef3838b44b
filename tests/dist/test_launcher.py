"""The desktop entry's launcher opens the program in the desktop's terminal at 80 x 25: for each
kind of terminal that x-terminal-emulator can be, the command it runs, with stand-in terminals
that record how they were called and where.

Usage: test_launcher.py LAUNCHER PROGRAM (the configured launcher, the program path it names)
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

LAUNCHER = PROGRAM = None
# A stand-in terminal: its name, the directory it started in, then one argument a line.
STAND_IN = '#!/bin/sh\n{ basename "$0"; pwd; printf "%s\\n" "$@"; } > "$RECORD"\n'


class Launcher(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="mv-launcher-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.bin = os.path.join(self.root, "bin")
        self.home = os.path.join(self.root, "home")
        os.mkdir(self.bin)
        os.mkdir(self.home)
        # Only the stand-ins and the tools the launcher needs are on its PATH.
        for tool in ("basename", "dirname", "readlink"):
            os.symlink(shutil.which(tool), os.path.join(self.bin, tool))

    def stand_in(self, name):
        path = os.path.join(self.bin, name)
        with open(path, "w") as f:
            f.write(STAND_IN)
        os.chmod(path, 0o755)
        return path

    def launch(self):
        record = os.path.join(self.root, "record")
        env = {"PATH": self.bin, "HOME": self.home, "RECORD": record}
        result = subprocess.run([LAUNCHER], env=env, cwd="/", stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                universal_newlines=True, timeout=30)
        if not os.path.exists(record):
            return result, None
        with open(record) as f:
            return result, f.read().splitlines()

    def test_each_terminal_opens_at_80_by_25(self):
        cases = [
            # what x-terminal-emulator leads to, the stand-ins beside it, the command that runs
            ("xterm", [], ["x-terminal-emulator", "-geometry", "80x25", "-T", "Malvetrin", "-e", PROGRAM]),
            ("lxterm", [], ["x-terminal-emulator", "-geometry", "80x25", "-T", "Malvetrin", "-e", PROGRAM]),
            ("urxvt", [], ["x-terminal-emulator", "-geometry", "80x25", "-T", "Malvetrin", "-e", PROGRAM]),
            ("zutty", [], ["x-terminal-emulator", "-geometry", "80x25", "-title", "Malvetrin", "-e", PROGRAM]),
            ("gnome-terminal.wrapper", ["gnome-terminal"], ["gnome-terminal", "--geometry=80x25", "--", PROGRAM]),
            ("xfce4-terminal.wrapper", ["xfce4-terminal"], ["xfce4-terminal", "--geometry=80x25", "-x", PROGRAM]),
            ("mate-terminal.wrapper", ["mate-terminal"], ["mate-terminal", "--geometry=80x25", "-x", PROGRAM]),
            ("lxterminal", [], ["lxterminal", "--geometry=80x25", "-e", PROGRAM]),
            ("tilix.wrapper", ["tilix"], ["tilix", "--geometry=80x25", "-e", PROGRAM]),
            ("konsole", [], ["konsole", "-p", "TerminalColumns=80", "-p", "TerminalRows=25", "-e", PROGRAM]),
            # A wrapper without its terminal beside it is called as the alternative.
            ("gnome-terminal.wrapper", [], ["x-terminal-emulator", "--geometry=80x25", "--", PROGRAM]),
            # One whose size option is not known here: the program asks for the size itself.
            ("terminator", [], ["x-terminal-emulator", "-e", PROGRAM]),
        ]
        for target, beside, expected in cases:
            with self.subTest(target=target, beside=beside):
                for name in os.listdir(self.bin):
                    if name not in ("basename", "dirname", "readlink"):
                        os.unlink(os.path.join(self.bin, name))
                real = self.stand_in(target)
                for name in beside:
                    self.stand_in(name)
                os.symlink(real, os.path.join(self.bin, "x-terminal-emulator"))
                result, record = self.launch()
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(record, [expected[0], self.home] + expected[1:])

    def test_without_x_terminal_emulator_xterm_opens_it(self):
        self.stand_in("xterm")
        result, record = self.launch()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(record, ["xterm", self.home, "-geometry", "80x25", "-T", "Malvetrin", "-e", PROGRAM])

    def test_without_any_terminal_it_says_what_to_install(self):
        result, record = self.launch()
        self.assertEqual(result.returncode, 1)
        self.assertIsNone(record)
        self.assertIn("kein Terminalprogramm gefunden", result.stderr)
        self.assertIn("apt install xterm", result.stderr)


if __name__ == "__main__":
    LAUNCHER, PROGRAM = os.path.abspath(sys.argv[1]), sys.argv[2]
    del sys.argv[1:3]
    unittest.main(verbosity=2)
