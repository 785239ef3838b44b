"""Checks that every include follows the layers: a file includes only headers of its own
folder or of the folders below it, in the order the libraries link.

    screen (toolkit) < competition (data) < scoring < entry < datafile < output < app

Usage: layers_check.py SRC_DIR [TESTS_DIR]. Prints every include that reaches up and exits 1
when there is one. Tests may also include tests/support from anywhere.
"""

import os
import re
import sys

LAYERS = ["screen", "competition", "scoring", "entry", "datafile", "output", "app"]
RANK = {name: index for index, name in enumerate(LAYERS)}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^/"]+)/[^"]+"', re.MULTILINE)


def upward_includes(root, allowed_everywhere=()):
    faults = []
    for folder in sorted(os.listdir(root)):
        if folder not in RANK:
            continue
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(directory, name)
                with open(path, encoding="utf-8") as source:
                    text = source.read()
                for included in INCLUDE.findall(text):
                    if included in allowed_everywhere:
                        continue
                    if included not in RANK or RANK[included] > RANK[folder]:
                        faults.append("%s includes %s/..." % (os.path.relpath(path, root), included))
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
