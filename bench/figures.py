#!/usr/bin/env python3
"""The renderer figures of the README in one table.

Usage: bench/figures.py [build directory, default build]

Bytes per update come from build/bench/render_bench (the program's renderer, as for a terminal
that erases in the colours set and as for GNU screen without bce) and, where ncurses is
installed, build/bench/ncurses_bench (the same updates through ncurses, TERM=xterm and
TERM=screen). less runs in a pseudo terminal of 80 x 25 with TERM=xterm on the viewer's list
text: its first page, a line on ("j", averaged over 24) and a page on (the space bar).

The start is the time from starting the process to the last byte of its first frame (output
quiet for 300 ms after it); peak memory the process's peak resident set then (VmHWM). Both for the real
program on its main menu, for build/bench/ncurses_start drawing the same main menu with ncurses
(where ncurses is installed) and for less on a small file (20 lines), the median of 15 runs, the
three in turn. None of the terminals answers anything: the start must not wait for an answer.
The program's start may take at most 1.2 times ncurses'; the script ends with an error where
it takes longer. The processor time per key is that of 200 keys (menu highlight down and up, or "j" in less) less
that of a run without keys, per key, the median of 5 runs.

Python standard library only.
"""

import fcntl
import os
import select
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

COLS = 80
QUIET = 0.3
ENV = {"TERM": "xterm", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "LESSHISTFILE": "-", "PATH": "/usr/bin:/bin"}


class Pty:
    """A program on a pseudo terminal of 80 x 25, with the bytes it sends."""

    def __init__(self, argv, cwd, rows=25):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, COLS, 0, 0))
        env = dict(ENV, HOME=cwd)

        def controlling_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.started = time.monotonic()
        self.process = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave, cwd=cwd, env=env,
                                        preexec_fn=controlling_terminal, close_fds=True)
        os.close(slave)

    def read_until_quiet(self, quiet=QUIET):
        """The bytes until none come for quiet seconds, and when the last one came."""
        out = b""
        last = None
        while True:
            ready, _, _ = select.select([self.master], [], [], quiet)
            if not ready:
                return out, last
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return out, last
            if not data:
                return out, last
            out += data
            last = time.monotonic()

    def key(self, data, quiet=QUIET):
        os.write(self.master, data)
        return self.read_until_quiet(quiet)[0]

    def peak_memory(self):
        """The peak resident set of the program so far, in KiB. (The rusage of the ended process
        would count the Python process it was forked from as well.)"""
        with open("/proc/%d/status" % self.process.pid) as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0

    def finish(self, keys):
        """Sends the keys that end the program; its resource use."""
        for data, pause in keys:
            os.write(self.master, data)
            time.sleep(pause)
        self.read_until_quiet(0.1)
        _, _, usage = os.wait4(self.process.pid, 0)
        os.close(self.master)
        return usage


MALVETRIN_END = [(b"\x1b", 0.2), (b"\r", 0.2), (b"E", 0.1)]
LESS_END = [(b"q", 0.1)]
NCURSES_END = [(b"q", 0.1)]
MAIN_MENU = b" Dateiverwaltung (Laden/Speichern) "
# The program's start against ncurses' drawing the same first frame.
MOST_START_RATIO = 1.2


def start_figures(programs, cwd, runs=15):
    """The median start and peak memory of each program, (argv, end keys, a piece of its first
    frame), run in turn one after the other runs times, so that the load of the machine falls on
    all of them alike."""
    times = [[] for _ in programs]
    memory = [[] for _ in programs]
    for _ in range(runs):
        for i, (argv, end_keys, expected) in enumerate(programs):
            pty = Pty(argv, cwd)
            frame, last = pty.read_until_quiet()
            if expected not in frame:
                sys.exit("no first frame from %s: %r" % (argv[0], frame[-200:]))
            times[i].append((last - pty.started) * 1000)
            memory[i].append(pty.peak_memory())
            pty.finish(end_keys)
    return [(statistics.median(t), statistics.median(m)) for t, m in zip(times, memory)]


def cpu_per_key(argv, keys, end_keys, cwd, count=200, runs=5):
    def cpu(n):
        pty = Pty(argv, cwd)
        pty.read_until_quiet()
        for i in range(n):
            pty.key(keys[i % len(keys)], quiet=0.02)
        usage = pty.finish(end_keys)
        return usage.ru_utime + usage.ru_stime
    per_key = [(cpu(count) - cpu(0)) / count * 1e6 for _ in range(runs)]
    return statistics.median(per_key)


def less_figures(list_file, cwd, rows):
    pty = Pty(["less", list_file], cwd, rows)
    first, _ = pty.read_until_quiet()
    lines = [len(pty.key(b"j")) for _ in range(24)]
    page = len(pty.key(b" "))
    pty.finish(LESS_END)
    return {"Viewer first page": len(first), "Viewer one line on": round(statistics.mean(lines)),
            "Viewer page on": page}


def averaged(rows):
    """Rows of (name, numbers...) averaged over rows of the same name, in order of first use."""
    order, sums, counts = [], {}, {}
    for name, *numbers in rows:
        if name not in sums:
            order.append(name)
            sums[name] = [0.0] * len(numbers)
            counts[name] = 0
        sums[name] = [s + float(n) for s, n in zip(sums[name], numbers)]
        counts[name] += 1
    return [(name, [s / counts[name] for s in sums[name]]) for name in order]


def tsv(command):
    output = subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True).stdout
    return [line.split("\t") for line in output.splitlines() if line]


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    bench = os.path.join(build, "bench")
    ours = averaged(tsv([os.path.join(bench, "render_bench"), "--tsv"]))
    ncurses = {}
    ncurses_bench = os.path.join(bench, "ncurses_bench")
    if os.path.exists(ncurses_bench):
        for term in ("xterm", "screen"):
            ncurses[term] = dict(averaged(tsv([ncurses_bench, term])))

    work = tempfile.mkdtemp(prefix="mv-figures-")
    list_file = os.path.join(work, "liste.txt")
    subprocess.run([os.path.join(bench, "render_bench"), "--list", list_file], check=True)
    with open(list_file, encoding="utf-8") as f:
        lines = f.readlines()
    small_file = os.path.join(work, "kurz.txt")
    with open(small_file, "w", encoding="utf-8") as f:
        f.writelines(lines[:20])
    less = less_figures(list_file, work, 25)
    # One row more, and less shows the same 25 lines as the viewer, above its prompt.
    less_same = less_figures(list_file, work, 26)

    def number(value):
        return "%d" % round(value)

    def ncurses_of(term, name):
        values = ncurses.get(term, {}).get(name)
        return number(values[0]) if values else "–"

    print("| Update | Bytes | Minimum | Ratio | ncurses | less 80 x 25 | less 80 x 26 | Bytes, GNU screen "
          "| Minimum, GNU screen | Ratio, GNU screen | ncurses, TERM=screen | Renderer µs |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for name, (bytes_erase, min_erase, bytes_blank, min_blank, micro) in ours:
        print("| %s | %s | %s | %.2f | %s | %s | %s | %s | %s | %.2f | %s | %.1f |" % (
            name, number(bytes_erase), number(min_erase), bytes_erase / min_erase, ncurses_of("xterm", name),
            number(less[name]) if name in less else "–", number(less_same[name]) if name in less_same else "–",
            number(bytes_blank), number(min_blank), bytes_blank / min_blank, ncurses_of("screen", name), micro))

    malvetrin = os.path.join(build, "malvetrin")
    programs = [([malvetrin], MALVETRIN_END, MAIN_MENU), (["less", small_file], LESS_END, b"(END)")]
    ncurses_start = os.path.join(bench, "ncurses_start")
    if os.path.exists(ncurses_start):
        menu_file = os.path.join(work, "hauptmenue.bin")
        subprocess.run([os.path.join(bench, "render_bench"), "--main-menu", menu_file], check=True)
        programs.append(([ncurses_start, menu_file], NCURSES_END, b"Dateiverwaltung (Laden/Speichern)"))
    starts = start_figures(programs, work)
    (start, memory), (less_start, less_memory) = starts[0], starts[1]
    ncurses_start_ms, ncurses_memory = starts[2] if len(starts) > 2 else (None, None)
    cpu = cpu_per_key([malvetrin], [b"\x1b[B", b"\x1b[A"], MALVETRIN_END, work)
    less_cpu = cpu_per_key(["less", list_file], [b"j"], LESS_END, work)

    def optional(value, form):
        return form % value if value is not None else "–"

    print("| Start to the first complete frame, ms | %.1f | | | %s | %.1f | | | | | | |" % (
        start, optional(ncurses_start_ms, "%.1f"), less_start))
    print("| Peak memory, KiB | %d | | | %s | %d | | | | | | |" % (
        memory, optional(ncurses_memory, "%d"), less_memory))
    print("| Processor time per key, µs (highlight move; less: a line on) | %.0f | | | | %.0f | | | | | | |" % (
        cpu, less_cpu))
    if ncurses_start_ms is not None:
        ratio = start / ncurses_start_ms
        print()
        print("Start: %.2f times ncurses' (at most %.1f)" % (ratio, MOST_START_RATIO))
        if ratio > MOST_START_RATIO:
            sys.exit("the start takes more than %.1f times ncurses'" % MOST_START_RATIO)


if __name__ == "__main__":
    main()
