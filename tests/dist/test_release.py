"""What a release carries beside the programs: debian/changelog's newest entry has the
program's version, so that dpkg-buildpackage builds a clone as it is, and its date is the one
the built manual pages carry; the pages pass mandoc's lint without a warning (a missing date is
one); and the guide, the README and the manual pages hold no control character, which a
backslash read as an escape on its way into them leaves behind (\\v, \\a, \\r, \\b, \\f ...).

Usage: test_release.py SOURCE_DIRECTORY BUILT_PAGES_DIRECTORY VERSION
(the checkout, the build's dist/ with the configured pages, the project's version)
"""

import email.utils
import glob
import os
import re
import shutil
import subprocess
import sys
import unittest

SOURCE = PAGES = VERSION = None


def changelog_entry():
    """The newest entry's version and date, as 2026-12-31."""
    with open(os.path.join(SOURCE, "debian", "changelog"), encoding="utf-8") as f:
        text = f.read()
    version = re.match(r"malvetrin \(([^)]+)\) ", text).group(1)
    trailer = re.search(r"^ -- .+ <[^>]+>  (.+)$", text, re.M).group(1)
    return version, email.utils.parsedate_to_datetime(trailer).date().isoformat()


def built_pages():
    pages = sorted(glob.glob(os.path.join(PAGES, "*.1")))
    assert pages, "no configured manual pages in " + PAGES
    return pages


class Release(unittest.TestCase):
    def test_the_changelog_carries_the_programs_version_and_the_pages_its_date(self):
        version, date = changelog_entry()
        self.assertEqual(version, VERSION, "debian/changelog needs an entry for %s (dch -v %s)" % (VERSION, VERSION))
        for page in built_pages():
            with open(page, encoding="utf-8") as f:
                heading = re.search(r'^\.TH \S+ 1 "([^"]*)" "Malvetrin ([^"]*)"', f.read(), re.M)
            self.assertEqual(heading.groups(), (date, version), page)

    def test_the_built_pages_pass_mandocs_lint(self):
        if shutil.which("mandoc") is None:
            self.skipTest("mandoc is missing (package mandoc)")
        for page in built_pages():
            result = subprocess.run(["mandoc", "-T", "lint", "-W", "warning", page], stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, universal_newlines=True, timeout=30)
            self.assertEqual((result.returncode, result.stdout), (0, ""), page)

    def test_the_texts_hold_no_control_characters(self):
        texts = [os.path.join(SOURCE, "README.md"), os.path.join(SOURCE, "docs", "anleitung.md")]
        texts += sorted(glob.glob(os.path.join(SOURCE, "docs", "man", "*.1.in")))
        found = []
        for path in texts:
            with open(path, encoding="utf-8", newline="") as f:
                for number, line in enumerate(f.read().split("\n"), start=1):
                    if re.search(r"[\x00-\x1f\x7f-\x9f]", line):
                        found.append("%s:%d: %r" % (os.path.relpath(path, SOURCE), number, line))
        self.assertEqual(found, [])

if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    SOURCE, PAGES, VERSION = sys.argv[1:4]
    del sys.argv[1:4]
    unittest.main()
