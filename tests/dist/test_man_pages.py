"""The companion's manual page keeps up with the command: every command that
`malvetrin-daten --help` names has its line under ÜBERSICHT and its own .SS under BEFEHLE, the
page describes no command the program no longer knows, and every option of a command's own help
has its entry (.TP with .BI, or .B for an option without a value) in that command's .SS. And
both pages render without a warning of groff, which would otherwise show a broken request as
text or drop it.

Usage: test_man_pages.py MALVETRIN_DATEN MAN_DIRECTORY (docs/man, the pages' sources)
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import unittest

COMPANION = MAN_DIRECTORY = None


def help_text(*arguments):
    result = subprocess.run([COMPANION, *arguments, "--help"], stdout=subprocess.PIPE,
                            universal_newlines=True, timeout=30)
    assert result.returncode == 0, (arguments, result.returncode)
    return result.stdout


def commands():
    """The commands of the overview, each once (a command may have more than one call line)."""
    return list(dict.fromkeys(re.findall(r"^  malvetrin-daten (\S+)", help_text(), re.M)))


def options(command):
    """The options a command's help names as its own: in its call line and at the start of a
    line of its option list (not those it names of other commands in its text)."""
    lines = help_text(command).splitlines()
    found = set(re.findall(r"--[a-z][a-z-]*", lines[0]))
    found.update(re.findall(r"^\s+(--[a-z][a-z-]*)", "\n".join(lines[1:]), re.M))
    return found


def roff(text):
    return text.replace("-", r"\-")


class ManPages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(os.path.join(MAN_DIRECTORY, "malvetrin-daten.1.in"), encoding="utf-8") as f:
            cls.page = f.read()
        # Each .SS of BEFEHLE up to the next heading: the command's name, its text.
        befehle = cls.page.split("\n.SH BEFEHLE\n", 1)[1].split("\n.SH ", 1)[0]
        cls.sections = {match.group(1): match.group(2)
                        for match in re.finditer(r'^\.SS "(\S+) (.*?)(?=^\.SS |\Z)', befehle, re.M | re.S)}
        cls.synopsis = cls.page.split("\n.SH ÜBERSICHT\n", 1)[1].split("\n.SH ", 1)[0]

    def test_the_page_has_the_commands_of_the_help_and_no_others(self):
        named = commands()
        self.assertIn("import", named)
        self.assertEqual(sorted(self.sections), sorted(named))
        for command in named:
            line = r"(?m)^\.B malvetrin\\-daten %s$" % re.escape(command)
            self.assertTrue(re.search(line, self.synopsis), "no line for %s under ÜBERSICHT" % command)

    def test_every_option_of_a_command_has_its_entry_in_the_commands_section(self):
        for command in commands():
            section = self.sections.get(command, "")
            for option in sorted(options(command)):
                with self.subTest(command=command, option=option):
                    # .BI with its value, or .B alone for an option without one.
                    entry = r'(?m)^\.TP\n\.(BI {0} "|B {0}$)'.format(re.escape(roff(option)))
                    self.assertTrue(re.search(entry, section), "no .TP/.BI entry in the .SS of " + command)

    def test_the_pages_render_without_warnings(self):
        if shutil.which("groff") is None:
            self.skipTest("groff is missing (package groff-base)")
        for source in sorted(glob.glob(os.path.join(MAN_DIRECTORY, "*.1.in"))):
            result = subprocess.run(["groff", "-man", "-ww", "-z", "-K", "utf8", source], stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, universal_newlines=True, timeout=30,
                                    env=dict(os.environ, LC_ALL="C.UTF-8"))
            self.assertEqual((result.returncode, result.stdout), (0, ""), source)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    COMPANION, MAN_DIRECTORY = sys.argv[1:3]
    del sys.argv[1:3]
    unittest.main()
