"""Checks every include of src/ and tests/ against the one map of the layers, src/layers.txt,
from which CMake also links the libraries:

- a library links only libraries of the layers its layer may stand on;
- a file includes headers of its own folder and of the libraries its library links, a header
  only of those linked PUBLIC (whoever includes it gets no others);
- every library a folder links is included by its code, every PUBLIC one by one of its
  headers, so a library links exactly what its code uses;
- every folder of src/ is a library of the map;
- a test includes its folder's library, what that stands on, and tests/support (whose helpers
  every test executable shares).

Usage: layers_check.py SRC_DIR [TESTS_DIR]; the map is SRC_DIR/layers.txt. Prints every fault
and exits 1 when there is one.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"(([^/"]+)/[^"]+)"', re.MULTILINE)


class Library:
    def __init__(self, folder, layer, public, private):
        self.folder = folder
        self.layer = layer
        self.public = public
        self.private = private

    @property
    def links(self):
        return self.public | self.private


def read_map(path):
    """The layers (name -> the layers it may stand on) and the libraries (folder -> Library)."""
    layers, libraries = {}, {}
    with open(path, encoding="utf-8") as text:
        for line in text:
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if words[0] == "layer":
                layers[words[1]] = set(words[2:])
            elif words[0] == "library":
                scopes = {"PUBLIC": set(), "PRIVATE": set()}
                scope = None
                for word in words[3:]:
                    if word in scopes:
                        scope = word
                    else:
                        scopes[scope].add(word)
                libraries[words[1]] = Library(words[1], words[2], scopes["PUBLIC"], scopes["PRIVATE"])
    return layers, libraries


def closure(libraries, folder):
    seen, todo = set(), [folder]
    while todo:
        current = todo.pop()
        if current in seen:
            continue
        seen.add(current)
        todo.extend(libraries[current].links)
    return seen


def includes_of(root, folder):
    """(path relative to root, is a header, header included, folder included) of every include."""
    found = []
    for directory, _, files in os.walk(os.path.join(root, folder)):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(directory, name)
            with open(path, encoding="utf-8") as source:
                text = source.read()
            for header, included in INCLUDE.findall(text):
                found.append((os.path.relpath(path, root), name.endswith(".h"), header, included))
    return found


def map_faults(layers, libraries):
    faults = []
    for library in libraries.values():
        if library.layer not in layers:
            faults.append("%s: unknown layer %s" % (library.folder, library.layer))
            continue
        for link in sorted(library.links):
            if link not in libraries:
                faults.append("%s links %s, which is no library" % (library.folder, link))
            elif libraries[link].layer not in layers[library.layer]:
                faults.append("%s (%s) may not stand on %s (%s)"
                              % (library.folder, library.layer, link, libraries[link].layer))
    return faults


def source_faults(libraries, root):
    faults = []
    for folder in sorted(os.listdir(root)):
        if not os.path.isdir(os.path.join(root, folder)):
            continue
        if folder not in libraries:
            faults.append("src/%s is no library of the map" % folder)
            continue
        library = libraries[folder]
        used, used_by_headers = set(), set()
        for path, is_header, header, included in includes_of(root, folder):
            if included == folder:
                continue
            used.add(included)
            if is_header:
                used_by_headers.add(included)
            visible = library.public if is_header else library.links
            if included not in visible:
                how = "links it PRIVATE" if included in library.links else "does not link it"
                faults.append("%s includes %s, but %s %s" % (path, header, folder, how))
        for link in sorted(library.links - used):
            faults.append("%s links %s without including it" % (folder, link))
        for link in sorted(library.public - used_by_headers):
            faults.append("%s links %s PUBLIC, but no header of it includes it" % (folder, link))
    return faults


def test_faults(libraries, root):
    faults = []
    for folder in sorted(os.listdir(root)):
        if folder not in libraries:
            continue
        allowed = closure(libraries, folder) | {"support"}
        for path, _, header, included in includes_of(root, folder):
            if included not in allowed:
                faults.append("tests/%s includes %s, which %s does not stand on" % (path, header, folder))
    return faults


def main(argv):
    if len(argv) < 2 or not os.path.isdir(argv[1]):
        sys.exit(__doc__)
    layers, libraries = read_map(os.path.join(argv[1], "layers.txt"))
    faults = map_faults(layers, libraries) + source_faults(libraries, argv[1])
    if len(argv) > 2:
        faults += test_faults(libraries, argv[2])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
