"""Checks that every include follows the layers: a file includes only headers of its own
folder or of the folders below it, in the order the libraries link.

    screen (toolkit) < competition (data) < scoring < entry < datafile < output < app

Beside them stands companion, the command malvetrin-daten: it includes screen, competition,
scoring and, of datafile, only the data file itself (datafile/data_file.h), never a screen;
no other folder includes it.

Usage: layers_check.py SRC_DIR [TESTS_DIR]. Prints every include that reaches up and exits 1
when there is one. Tests may also include tests/support from anywhere.
"""

import os
import re
import sys

LAYERS = ["screen", "competition", "scoring", "entry", "datafile", "output", "app"]
RANK = {name: index for index, name in enumerate(LAYERS)}
# Folders beside the layers: the folders and single headers each may include.
BESIDE = {
    "companion": ({"screen", "competition", "scoring", "companion"}, {"datafile/data_file.h"}),
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"(([^/"]+)/[^"]+)"', re.MULTILINE)


def allowed(folder, header, included):
    if folder in BESIDE:
        folders, headers = BESIDE[folder]
        return included in folders or header in headers
    return included in RANK and RANK[included] <= RANK[folder]


def upward_includes(root, allowed_everywhere=()):
    faults = []
    for folder in sorted(os.listdir(root)):
        if folder not in RANK and folder not in BESIDE:
            continue
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(directory, name)
                with open(path, encoding="utf-8") as source:
                    text = source.read()
                for header, included in INCLUDE.findall(text):
                    if included in allowed_everywhere:
                        continue
                    if not allowed(folder, header, included):
                        faults.append("%s includes %s" % (os.path.relpath(path, root), header))
    return faults


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    faults = upward_includes(argv[1])
    if len(argv) > 2:
        faults += upward_includes(argv[2], allowed_everywhere=("support",))
    for fault in faults:
        print("reaches up: " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
