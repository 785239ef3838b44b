"""The Debian package as a club laptop gets it: scripts/build-package.sh builds
malvetrin_<version>_amd64.deb from this checkout, lintian reports neither error nor warning,
apt-get installs it, the installed program started in another directory shows the main menu with
the package's version and E ends it, malvetrin-daten answers --help with the licence in its last
line, man finds both pages, and after dpkg --purge none of the package's files is left.

And the tree as Debian's own tools take it: `dpkg-buildpackage -us -uc` in a copy of the tracked
files alone (what a clone holds) builds the source package (.dsc and its tarball) and the binary
package, lintian finds neither error nor warning in them, and the .dsc unpacks again.

Usage: test_package.py PATH_TO_MALVETRIN (the checkout is $MALVETRIN_SOURCE_DIR)
Exits with 77 (skipped), saying why, when not run as root, when a Debian tool is missing, or when
a malvetrin package is installed already (the test would remove it).
"""

import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_driver import TmuxSession, highlighted_rows  # noqa: E402

SOURCE = os.path.abspath(os.environ.get("MALVETRIN_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", "..")))
TOOLS = {
    "dpkg-buildpackage": "dpkg-dev",
    "dh": "debhelper",
    "lintian": "lintian",
    "man": "man-db",
    "apt-get": "apt",
    "tmux": "tmux",
    "git": "git",
    "dpkg-source": "dpkg-dev",
    "cmake": "cmake",
}
INSTALLED_FILES = [
    "/usr/bin/malvetrin",
    "/usr/bin/malvetrin-daten",
    "/usr/share/man/man1/malvetrin.1.gz",
    "/usr/share/man/man1/malvetrin-daten.1.gz",
    "/usr/share/doc/malvetrin/anleitung.md.gz",
    "/usr/share/doc/malvetrin/README.md.gz",
    "/usr/share/doc/malvetrin/copyright",
    "/usr/share/applications/malvetrin.desktop",
]


def run(*command, cwd=None, timeout=120):
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive", LC_ALL="C.UTF-8")
    return subprocess.run(command, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          universal_newlines=True, timeout=timeout)


def package_state():
    result = run("dpkg-query", "-W", "-f=${db:Status-Status}", "malvetrin")
    return result.stdout.strip() if result.returncode == 0 else "not-installed"


def reason_to_skip():
    if os.geteuid() != 0:
        return "needs root: it installs the package with apt-get and removes it with dpkg --purge"
    missing = sorted({package for tool, package in TOOLS.items() if shutil.which(tool) is None})
    if missing:
        return "the Debian tools are missing: apt-get install " + " ".join(missing)
    if package_state() not in ("not-installed", "unknown"):
        return "a malvetrin package is installed (%s); this test would remove it" % package_state()
    return None


class Package(unittest.TestCase):
    def setUp(self):
        self.out = tempfile.mkdtemp(prefix="mv-package-")
        self.addCleanup(shutil.rmtree, self.out, True)
        # apt reads the package as its own unprivileged user.
        os.chmod(self.out, 0o755)

    def purge(self):
        if package_state() not in ("not-installed", "unknown"):
            run("dpkg", "--purge", "malvetrin")

    def test_build_install_start_and_purge(self):
        built = run(os.path.join(SOURCE, "scripts", "build-package.sh"), self.out, timeout=900)
        self.assertEqual(built.returncode, 0, built.stdout)
        debs = [name for name in os.listdir(self.out) if name.endswith(".deb")]
        self.assertEqual(len(debs), 1, debs)
        match = re.fullmatch(r"malvetrin_([0-9.]+)_amd64\.deb", debs[0])
        self.assertIsNotNone(match, debs[0])
        version = match.group(1)
        deb = os.path.join(self.out, debs[0])

        fields = run("dpkg-deb", "-f", deb, "Depends", "Recommends").stdout
        self.assertRegex(fields, r"Depends: .*libc6 \(>=.*libstdc\+\+6 \(>=")
        # lp for printing, a terminal for the desktop entry's launcher.
        self.assertRegex(fields, r"(?m)^Recommends: cups-client, x-terminal-emulator \| xterm$")

        lint = run("lintian", "--no-tag-display-limit", deb, timeout=300)
        findings = [line for line in lint.stdout.splitlines() if line.startswith(("E:", "W:"))]
        # A warning that must stay is named with its reason in debian/malvetrin.lintian-overrides.
        self.assertEqual(findings, [], lint.stdout)

        self.addCleanup(self.purge)
        installed = run("apt-get", "install", "-y", "--no-install-recommends", "-o", "DPkg::Lock::Timeout=300",
                        "./" + debs[0], cwd=self.out, timeout=600)
        self.assertEqual(installed.returncode, 0, installed.stdout)
        owned = run("dpkg", "-L", "malvetrin").stdout.split("\n")
        for path in INSTALLED_FILES:
            self.assertIn(path, owned)
            self.assertTrue(os.path.isfile(path), path)
        for program in ("/usr/bin/malvetrin", "/usr/bin/malvetrin-daten"):
            self.assertTrue(os.stat(program).st_mode & stat.S_IXOTH, program)
        with open("/usr/share/applications/malvetrin.desktop", encoding="utf-8") as entry:
            launcher = re.search(r"^Exec=(\S+)$", entry.read(), re.M).group(1)
        self.assertTrue(os.access(launcher, os.X_OK), launcher)

        # Started from a directory of its own, as an organiser does for an event.
        session = TmuxSession("/usr/bin/malvetrin")
        session.start()
        self.addCleanup(session.stop)
        session.wait_for_text("Version " + version, row=1, timeout=10)
        session.wait_for_text("Dateiverwaltung", row=6)
        session.wait_until(lambda: highlighted_rows(session) == [6], what="the first item highlighted")
        session.send_keys("Escape", "Enter")
        session.wait_for_text("BEENDEN des Programms", row=1)
        session.send_text("E")
        self.assertEqual(session.wait_exit(), 0)

        helped = run("/usr/bin/malvetrin-daten", "--help")
        self.assertEqual(helped.returncode, 0, helped.stdout)
        self.assertIn("malvetrin-daten import", helped.stdout)
        self.assertIn("(GPL-3+)", helped.stdout.splitlines()[-1])
        with open("/usr/share/doc/malvetrin/copyright", encoding="utf-8") as f:
            self.assertRegex(f.read(), r"(?m)^Files: \*\nCopyright: .+\nLicense: GPL-3\+$")
        for page in ("malvetrin", "malvetrin-daten"):
            found = run("man", "-w", page)
            self.assertEqual((found.returncode, found.stdout.strip()), (0, "/usr/share/man/man1/%s.1.gz" % page))
            shown = run("man", page)
            self.assertIn("EXIT-STATUS", shown.stdout)

        purged = run("dpkg", "--purge", "malvetrin", timeout=300)
        self.assertEqual(purged.returncode, 0, purged.stdout)
        self.assertIn(package_state(), ("not-installed", "unknown"))
        # Directories other packages share (/usr/bin ...) stay; the package's own go.
        left = [path for path in owned
                if path and os.path.lexists(path) and not (os.path.isdir(path) and "malvetrin" not in path)]
        self.assertEqual(left, [])

    def test_dpkg_buildpackage_builds_source_and_binary_from_the_tracked_files(self):
        version = run("cmake", "-P", os.path.join(SOURCE, "cmake", "version.cmake")).stdout.strip()
        tree = os.path.join(self.out, "malvetrin-" + version)
        os.mkdir(tree)
        # The tracked files with what is not committed yet (git stash create touches nothing).
        snapshot = run("git", "-C", SOURCE, "stash", "create").stdout.strip() or "HEAD"
        archive = subprocess.run(["git", "-C", SOURCE, "archive", "--format=tar", snapshot], stdout=subprocess.PIPE,
                                 check=True, timeout=120).stdout
        subprocess.run(["tar", "-x", "-C", tree], input=archive, check=True, timeout=120)
        env_options = "nocheck parallel=%d" % min(os.cpu_count() or 2, 4)
        built = subprocess.run(["dpkg-buildpackage", "-us", "-uc"], cwd=tree, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, universal_newlines=True, timeout=900,
                               env=dict(os.environ, DEB_BUILD_OPTIONS=env_options, LC_ALL="C.UTF-8"))
        self.assertEqual(built.returncode, 0, built.stdout[-4000:])
        made = sorted(name for name in os.listdir(self.out) if name != os.path.basename(tree))
        for name in ("malvetrin_%s.dsc" % version, "malvetrin_%s.tar.xz" % version,
                     "malvetrin_%s_amd64.deb" % version, "malvetrin_%s_amd64.changes" % version):
            self.assertIn(name, made)

        lint = run("lintian", "--no-tag-display-limit", os.path.join(self.out, "malvetrin_%s_amd64.changes" % version),
                   timeout=300)
        findings = [line for line in lint.stdout.splitlines() if line.startswith(("E:", "W:"))]
        self.assertEqual(findings, [], lint.stdout)

        unpacked = run("dpkg-source", "-x", "malvetrin_%s.dsc" % version, "unpacked", cwd=self.out)
        self.assertEqual(unpacked.returncode, 0, unpacked.stdout)
        for path in ("debian/changelog", "COPYING", "CMakeLists.txt"):
            self.assertTrue(os.path.isfile(os.path.join(self.out, "unpacked", path)), path)


if __name__ == "__main__":
    reason = reason_to_skip()
    if reason:
        print("skipped: " + reason)
        sys.exit(77)
    del sys.argv[1:2]  # the build's program: this test builds and installs its own
    unittest.main(verbosity=2)
