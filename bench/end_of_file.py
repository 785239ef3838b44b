#!/usr/bin/env python3
"""End on a small and a large file, in the text viewer through the program's terminal backend and
in less (G): the bytes sent to the terminal, the time from the key to the last byte, and the
peak memory of the process.

Usage: end_of_file.py build/bench/viewer_bench

Both run in a pseudo terminal of 80 x 25 with TERM=xterm. The samples (a result list as the spool
file holds it, 10,000 and 100,000,007 bytes) are written by viewer_bench --sample. After End the
viewer then gets 30 x PgUp, Home, End, Home, the moves of viewer_bench's own memory run. Each count is everything written after the key until the program stays quiet for
half a second; the time runs to the last byte of it, the median of 5 runs. Peak memory: VmHWM
of the process after its keys, the highest of the runs. Not a test.
"""

import fcntl
import os
import pty
import select
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

QUIET_SECONDS = 0.5
RUNS = 5
SIZES = [10_000, 100_000_007]

END = b"\x1b[F"
PAGE_UP = b"\x1b[5~"
HOME = b"\x1b[H"
ESC = b"\x1b"


def read_until_quiet(fd):
    """Everything the program writes until it stays quiet, however long the first byte takes;
    the bytes and when the last came."""
    data = b""
    last = time.monotonic()
    deadline = last + 30
    while time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], QUIET_SECONDS if data else deadline - time.monotonic())
        if not ready:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        last = time.monotonic()
        data += chunk
    return data, last


def spawn(argv):
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = {"TERM": "xterm", "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
               "LESSHISTFILE": "-", "LANG": "C.UTF-8", "HOME": "/nonexistent"}
        os.execvpe(argv[0], argv, env)
    return pid, fd


def press(fd, key):
    """The bytes and seconds from the key to the last byte it brought."""
    sent = time.monotonic()
    os.write(fd, key)
    data, last = read_until_quiet(fd)
    return len(data), last - sent


def peak_memory(pid):
    """VmHWM of the process in kB (exec starts it afresh)."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def finish(pid, fd, key):
    os.write(fd, key)
    read_until_quiet(fd)
    os.waitpid(pid, 0)
    os.close(fd)


def run_viewer(bench, name, report):
    pid, fd = spawn([bench, "--terminal", name, report])
    read_until_quiet(fd)
    end_bytes, end_seconds = press(fd, END)
    # The viewer takes keys typed ahead one after the other.
    press(fd, PAGE_UP * 30 + HOME + END + HOME)
    peak = peak_memory(pid)
    finish(pid, fd, ESC)
    with open(report) as f:
        _, after = (int(n) for n in f.read().split())
    return end_bytes, end_seconds, max(peak, after)


def run_less(name):
    pid, fd = spawn(["less", name])
    read_until_quiet(fd)
    end_bytes, end_seconds = press(fd, b"G")
    peak = peak_memory(pid)
    finish(pid, fd, b"q")
    return end_bytes, end_seconds, peak


def median_run(run):
    results = [run() for _ in range(RUNS)]
    return results[0][0], statistics.median(r[1] for r in results), max(r[2] for r in results)


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    bench = os.path.abspath(argv[1])
    directory = tempfile.mkdtemp(prefix="end-of-file-")
    report = os.path.join(directory, "report")
    print("| File | End: bytes | End: ms | Peak memory | less G: bytes | less G: ms | less: peak memory |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    try:
        for size in SIZES:
            name = os.path.join(directory, "sample-%d" % size)
            subprocess.run([bench, "--sample", name, str(size)], check=True)
            viewer = median_run(lambda: run_viewer(bench, name, report))
            less = median_run(lambda: run_less(name))
            print("| {:,} bytes | {} | {:.1f} | {} kB | {} | {:.1f} | {} kB |".format(
                os.path.getsize(name), viewer[0], viewer[1] * 1000, viewer[2], less[0], less[1] * 1000,
                less[2]))
            os.remove(name)
    finally:
        for entry in os.listdir(directory):
            os.remove(os.path.join(directory, entry))
        os.rmdir(directory)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
