#!/usr/bin/env python3
"""Bytes that less sends to an xterm of 80 x 25 for the first page of a file, one line down, one
line up and one page down: the same moves as viewer_bench measures for the viewer.

Usage: less_scroll_bytes.py FILE   (viewer_bench FILE writes its sample text there)

less runs in a pseudo terminal of 80 x 25 with TERM=xterm and no LESS options; each count is
everything it writes after the key until it stays quiet for half a second. Not a test.
"""

import fcntl
import os
import pty
import select
import struct
import sys
import termios
import time

QUIET_SECONDS = 0.5

MOVES = [
    ("one line down", b"j"),
    ("one line up", b"k"),
    ("one page down", b" "),
]


def read_until_quiet(fd):
    data = b""
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], QUIET_SECONDS)
        if not ready:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        data += chunk
    return data


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = {"TERM": "xterm", "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
               "LESSHISTFILE": "-", "LANG": "C.UTF-8", "HOME": "/nonexistent"}
        os.execvpe("less", ["less", argv[1]], env)
    try:
        first = read_until_quiet(fd)
        print("%-14s %6d bytes" % ("first page", len(first)))
        for name, key in MOVES:
            os.write(fd, key)
            sent = read_until_quiet(fd)
            print("%-14s %6d bytes   %r" % (name, len(sent), sent[:120]))
        os.write(fd, b"q")
        read_until_quiet(fd)
    finally:
        os.waitpid(pid, 0)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
