#!/usr/bin/env python3
"""Typing at full speed while the journal is written: the program runs in a pseudo terminal of
80 x 25 in the directory given, the title field of the participant entry takes 400 keys at 10 ms
apart (a character, then Backspace, and again: every key changes the competition, so the journal
is written once a second all along), and for every key the time until the program's answer
arrives is measured. Prints the median, the 99th percentile and the slowest answer in ms.

Usage: bench/journal_typing.py PATH_TO_MALVETRIN DIRECTORY
"""

import fcntl
import os
import pty
import select
import shutil
import struct
import sys
import tempfile
import termios
import time

KEYS = 400
INTERVAL = 0.010


def read_for(fd, seconds):
    """Everything the program sends within seconds."""
    data = b""
    end = time.monotonic() + seconds
    while True:
        left = end - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            return data
        try:
            data += os.read(fd, 65536)
        except OSError:
            return data


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    binary, directory = os.path.abspath(sys.argv[1]), sys.argv[2]
    state = tempfile.mkdtemp(prefix="journal-typing-state-")
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(directory)
        os.environ["TERM"] = "xterm"
        os.environ["XDG_STATE_HOME"] = state
        os.execv(binary, [binary])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    read_for(fd, 0.5)
    for key in (b"\x1b[B", b"\x1b[B", b"\r"):  # the participant entry
        os.write(fd, key)
        read_for(fd, 0.2)
    answers = []
    for i in range(KEYS):
        key = b"\x7f" if i % 2 else b"x"
        sent = time.monotonic()
        os.write(fd, key)
        while not select.select([fd], [], [], 1.0)[0]:
            pass
        answers.append((time.monotonic() - sent) * 1000)
        read_for(fd, max(0.0, sent + INTERVAL - time.monotonic()))
    os.write(fd, b"\x03\r")  # Ctrl-C, "ja"
    read_for(fd, 0.5)
    os.waitpid(pid, 0)
    answers.sort()
    print("%d keys, answer median %.2f ms, 99 %% %.2f ms, slowest %.2f ms" % (
        len(answers), answers[len(answers) // 2], answers[len(answers) * 99 // 100], answers[-1]))
    for name in os.listdir(directory):
        if name.endswith(".jnl"):
            os.remove(os.path.join(directory, name))
    shutil.rmtree(state, True)


if __name__ == "__main__":
    main()
