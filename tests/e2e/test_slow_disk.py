"""The journal never costs a key: on a disk that takes 200 ms and 2 s over every flush (strace
delays every fsync and fdatasync of the real program), 14 result fields are typed at 80 ms a
key, saved, and each is stored as typed; every key shows its effect on the screen within 50 ms
(99th percentile). The figures measured are printed.

Skipped where strace cannot trace.

Usage: test_slow_disk.py PATH_TO_MALVETRIN
"""

import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from data_file_writer import Participant, data_file  # noqa: E402
from test_journal import read_competition, result_fields  # noqa: E402
from test_save_killed import strace_works  # noqa: E402
from tmux_driver import (ESC_PAUSE, TmuxSession, highlighted_rows, load_data_file, press,  # noqa: E402
                         save_over_offered_file, traced_start_script)

BINARY = None
PARTICIPANTS = 2  # 7 result fields each
KEY_INTERVAL = 0.080
MOST_ANSWER = 0.050  # 99th percentile


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(fraction * (len(ordered) - 1))))]


class SlowDiskInTerminal(unittest.TestCase):
    def setUp(self):
        if not strace_works():
            self.skipTest("strace cannot trace here")
        self.scratch = tempfile.mkdtemp(prefix="mv-e2e-slow-")
        self.addCleanup(shutil.rmtree, self.scratch, True)

    def traced(self, delay_us):
        """A start script that runs the program with every flush delayed (in microseconds)."""
        return traced_start_script(self.scratch, BINARY,
                                   ["-f", "-qq", "--seccomp-bpf", "-o", "/dev/null", "-e", "trace=fsync,fdatasync",
                                    "-e", "inject=fsync,fdatasync:delay_enter=%d" % delay_us])

    def state(self, session):
        """The screen with its attributes and the cursor, in one call to tmux."""
        return session.tmux("capture-pane", "-p", "-e", "-N", ";", "display", "-p", "#{cursor_x},#{cursor_y}")

    def type_at_pace(self, session, keys):
        """Sends every key KEY_INTERVAL after the one before, as a quick typist does, whether or
        not the program has shown the one before; the time each took to show its effect (the
        interval itself for a key not shown before the next was due)."""
        answers = []
        due = time.monotonic()
        for key in keys:
            time.sleep(max(0.0, due - time.monotonic()))
            before = self.state(session)
            sent = time.monotonic()
            if key == "Enter":
                session.tmux("send-keys", "Enter")
            else:
                session.tmux("send-keys", "-l", key)
            due = sent + KEY_INTERVAL
            answer = KEY_INTERVAL
            while time.monotonic() < due:
                if self.state(session) != before:
                    answer = time.monotonic() - sent
                    break
            answers.append(answer)
        return answers

    def check_slow_disk(self, delay_us):
        workdir = os.path.join(self.scratch, "work-%d" % delay_us)
        os.mkdir(workdir)
        people = [Participant("Name%02d" % i, "Vor%d" % i) for i in range(PARTICIPANTS)]
        with open(os.path.join(workdir, "wett.dat"), "wb") as f:
            f.write(data_file(people, title="Abendlauf"))
        session = TmuxSession(self.traced(delay_us), workdir=workdir)
        session.start()
        self.addCleanup(session.stop)
        session.wait_for_text("Dateiverwaltung", row=6)
        session.wait_until(lambda: highlighted_rows(session) == [6], what="the file menu item")
        load_data_file(session, "wett.dat")
        press(session, "Down", "Down", "Enter")
        session.wait_for_text("Eingabe der Ergebnisse", row=1)
        session.wait_for_text("Teilnehmernr.:    1", row=3)
        time.sleep(ESC_PAUSE)

        keys = []
        for i in range(PARTICIPANTS):
            for _, typed, _ in result_fields(i):
                keys += list(typed) + ["Enter"]
        answers = self.type_at_pace(session, keys)

        # Saved over wett.dat: the file holds every field as typed.
        # Enter in the last field of the table leaves it; Esc where it has not (a key lost).
        for _ in range(3):
            session.wait_until(lambda: session.program_activity() is None or session.program_activity()[1],
                               what="the program waiting for a key")
            if "Malvetrin" in session.screen()[1]:
                break
            session.send_keys("Escape")
            time.sleep(ESC_PAUSE)
        session.wait_for_text("Malvetrin", row=1)
        session.wait_until(lambda: highlighted_rows(session) == [6], what="the file menu item")
        save_over_offered_file(session)
        session.wait_until(lambda: highlighted_rows(session) == [16], what="the file menu after the save")
        _, count, records = read_competition(os.path.join(workdir, "wett.dat"))
        self.assertEqual(count, PARTICIPANTS)
        for i in range(PARTICIPANTS):
            for key, typed, stored in result_fields(i):
                with self.subTest(participant=i, field=key):
                    self.assertEqual(records[i][key], stored, "%r typed" % typed)
        self.assertFalse(os.path.exists(os.path.join(workdir, "wett.jnl")), "the save removes the journal")

        p50, p99, most = percentile(answers, 0.5), percentile(answers, 0.99), max(answers)
        slowest = answers.index(most)
        print("\nflush delayed %d ms: %d keys, answer median %.1f ms, 99th percentile %.1f ms, "
              "longest %.1f ms (key %d, %r)"
              % (delay_us // 1000, len(answers), p50 * 1000, p99 * 1000, most * 1000, slowest, keys[slowest]))
        self.assertLessEqual(p99, MOST_ANSWER)

    def test_flush_delayed_200_ms(self):
        self.check_slow_disk(200 * 1000)

    def test_flush_delayed_2_s(self):
        self.check_slow_disk(2 * 1000 * 1000)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
