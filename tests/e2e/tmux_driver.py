"""Drives the real program in tmux, as a user at an 80 x 25 terminal would.

Each session runs its own tmux server on a private socket (tmux -L), so tests can run side by
side and the user's own tmux is never touched. The program runs in a fresh working directory
under a small shell wrapper that records the terminal settings before and after it and its exit
status; the pane stays open afterwards so that the terminal it left behind can be inspected.

Python standard library only.
"""

import atexit
import os
import re
import shlex
import shutil
import signal
import subprocess
import tempfile
import time
import uuid

# The program takes a lone Esc after 50 ms without a following byte; wait well beyond that.
ESC_PAUSE = 0.15

# How long a wait may take before it fails. Every wait ends as soon as what it waits for
# holds, so this costs a normal run nothing; a loaded machine (two cores, builds beside) may
# take seconds for what takes milliseconds otherwise.
DEADLINE = float(os.environ.get("MALVETRIN_E2E_DEADLINE", "60"))

WRAPPER = """#!/bin/sh
# Starts only when the session is fully set up, so the program sees the final size.
while [ ! -e {control}/go ]; do sleep 0.01; done
stty -g > {control}/stty-before
TERM=xterm-256color; export TERM
XDG_STATE_HOME={state_home}; export XDG_STATE_HOME
cd {workdir}
{binary}
echo $? > {control}/status
stty -g > {control}/stty-after.part
mv {control}/stty-after.part {control}/stty-after
exec sleep 3600
"""


class WaitTimeout(AssertionError):
    pass


# The program records its rescue files and journals in the user's state directory. The tests'
# record goes to a directory of their own, one per working directory, so that a later start in
# the same directory finds it and no test sees another's (nor the user's).
_STATE_ROOT = None
_STATE_HOMES = {}


def state_home_for(workdir):
    """The state directory (XDG_STATE_HOME) the sessions in workdir share."""
    global _STATE_ROOT
    if _STATE_ROOT is None:
        _STATE_ROOT = tempfile.mkdtemp(prefix="mv-e2e-state-")
        atexit.register(shutil.rmtree, _STATE_ROOT, True)
    key = os.path.realpath(workdir)
    if key not in _STATE_HOMES:
        _STATE_HOMES[key] = tempfile.mkdtemp(dir=_STATE_ROOT)
    return _STATE_HOMES[key]


class TmuxSession:
    """One tmux server with one pane running the program."""

    def __init__(self, binary, cols=80, rows=25, workdir=None, record=False, state_home=None, command=None):
        self.binary = os.path.abspath(binary)
        # A command line to run instead of the binary alone (a wrapper such as setpriv).
        self.command = command
        self.cols = cols
        self.rows = rows
        self.socket = "malvetrin-e2e-%d-%s" % (os.getpid(), uuid.uuid4().hex[:8])
        self.control = tempfile.mkdtemp(prefix="mv-e2e-control-")
        self.workdir = workdir or tempfile.mkdtemp(prefix="mv-e2e-work-")
        self._own_workdir = workdir is None
        self.state_home = state_home or state_home_for(self.workdir)
        self.record = record
        self.output_file = None
        self.started = False

    # -- lifecycle ---------------------------------------------------------------------------

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def start(self):
        wrapper = os.path.join(self.control, "run.sh")
        with open(wrapper, "w") as f:
            command = self.command or shlex.quote(self.binary)
            f.write(WRAPPER.format(control=shlex.quote(self.control), workdir=shlex.quote(self.workdir),
                                   binary=command, state_home=shlex.quote(self.state_home)))
        os.chmod(wrapper, 0o755)
        self.tmux("-f", "/dev/null", "new-session", "-d", "-x", str(self.cols), "-y", str(self.rows),
                  wrapper, ";", "set", "-s", "escape-time", "0", ";", "set", "-g", "status", "off")
        self.started = True
        # Without the status line the pane is the whole window.
        self.resize(self.cols, self.rows)
        self.wait_until(lambda: self.pane_size() == (self.cols, self.rows), what="pane size")
        if self.record:
            self.record_output()
        open(os.path.join(self.control, "go"), "w").close()

    def stop(self):
        if self.started:
            # Only this session's own server.
            subprocess.run(["tmux", "-L", self.socket, "kill-server"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            self.started = False
        shutil.rmtree(self.control, ignore_errors=True)
        if self._own_workdir:
            shutil.rmtree(self.workdir, ignore_errors=True)

    def tmux(self, *args):
        result = subprocess.run(["tmux", "-L", self.socket] + list(args), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, check=False)
        if result.returncode != 0:
            raise RuntimeError("tmux %s failed: %s" % (" ".join(args), result.stderr.decode(errors="replace")))
        return result.stdout.decode("utf-8", errors="replace")

    # -- keys --------------------------------------------------------------------------------

    def send_text(self, text):
        """Types text literally."""
        self.tmux("send-keys", "-l", text)

    def send_keys(self, *names):
        """Named keys one after the other (Up, Down, Enter, Escape, C-c, F1, ...); each after the
        program has taken the one before, since menus discard keys typed ahead."""
        for number, name in enumerate(names):
            if number > 0:
                self.wait_key_taken(before)
            before = self.program_activity()
            self.tmux("send-keys", name)
            if name in ("Escape", "Esc"):
                time.sleep(ESC_PAUSE)

    def program_activity(self):
        """How often the program has gone to sleep so far, and whether it sleeps now in its wait
        for input; None when it cannot be seen (it has ended, runs below a start command, or one
        of its commands has the terminal)."""
        pid = self.program_pid()
        if pid is None:
            return None
        try:
            with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                if f.read().split():
                    return None  # a command of the program has the terminal
            with open("/proc/%d/status" % pid) as f:
                switches = next(int(line.split()[1]) for line in f if line.startswith("voluntary_ctxt_switches"))
            with open("/proc/%d/stat" % pid) as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
            with open("/proc/%d/wchan" % pid) as f:
                channel = f.read()
        except (OSError, StopIteration, ValueError, IndexError):
            return None
        return switches, state == "S" and "poll" in channel

    def wait_key_taken(self, before):
        """Waits until the program has taken the key sent after before (program_activity() just
        before sending it): it has woken since, waits for input again, and its screen has settled.
        Where the program cannot be seen, the screen settling alone counts."""
        deadline = time.monotonic() + DEADLINE
        last = None
        while time.monotonic() < deadline:
            now = self.program_activity()
            if before is not None and now is None:
                return  # ended, or handed the terminal to a command
            taken = before is None or now is None or (now[0] != before[0] and now[1])
            state = (self.screen(attributes=True), self.display("#{cursor_x},#{cursor_y}"))
            if taken and state == last:
                return
            last = state if taken else None
            time.sleep(0.01 if taken else 0.005)
        raise WaitTimeout("the program did not take the key; screen:\n%s" % "\n".join(self.screen()))

    # -- screen ------------------------------------------------------------------------------

    def screen(self, attributes=False):
        """The pane's rows as text (with -e: with the escape sequences of the attributes)."""
        args = ["capture-pane", "-p", "-N"]
        if attributes:
            args.append("-e")
        text = self.tmux(*args)
        lines = text.split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        return lines

    def row(self, number):
        lines = self.screen()
        return lines[number].rstrip() if number < len(lines) else ""

    def record_output(self):
        """From now on, copies every byte the pane's program sends to the terminal into a file
        (record=True starts this before the program starts)."""
        self.output_file = os.path.join(self.control, "output")
        self.tmux("pipe-pane", "-O", "cat >> %s" % shlex.quote(self.output_file))

    def recorded_output(self):
        """The bytes sent since record_output()."""
        with open(self.output_file, "rb") as f:
            return f.read()

    def display(self, fmt):
        """A tmux format of the pane, e.g. #{alternate_on}."""
        return self.tmux("display-message", "-p", fmt).strip()

    def pane_size(self):
        cols, rows = self.display("#{pane_width} #{pane_height}").split()
        return int(cols), int(rows)

    def resize(self, cols, rows):
        self.tmux("resize-window", "-x", str(cols), "-y", str(rows))

    def wait_until(self, condition, timeout=None, what="condition"):
        deadline = time.monotonic() + (DEADLINE if timeout is None else timeout)
        while True:
            if condition():
                return
            if time.monotonic() > deadline:
                raise WaitTimeout("timed out waiting for %s; screen:\n%s" % (what, "\n".join(self.screen())))
            time.sleep(0.02)

    def wait_for_text(self, text, row=None, timeout=None):
        """Waits until text shows (in the given row, or anywhere); returns the screen."""
        def found():
            lines = self.screen()
            if row is not None:
                return row < len(lines) and text in lines[row]
            return any(text in line for line in lines)
        self.wait_until(found, timeout, "%r%s" % (text, "" if row is None else " in row %d" % row))
        return self.screen()

    def wait_for_screen(self, expected, timeout=None):
        """Waits until the pane shows exactly the rows given (trailing blanks aside)."""
        want = [line.rstrip() for line in expected]
        self.wait_until(lambda: [line.rstrip() for line in self.screen()] == want, timeout, "the expected screen")

    # -- the program -------------------------------------------------------------------------

    def program_pid(self):
        """The program's process id: the first process under the pane that runs the binary (the
        wrapper's child where it cannot be told, as under a tracer)."""
        def children(pid):
            try:
                with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                    return [int(child) for child in f.read().split()]
            except OSError:
                return []

        def runs_binary(pid):
            try:
                return os.path.realpath("/proc/%d/exe" % pid) == os.path.realpath(self.binary)
            except OSError:
                return False

        pane_pid = int(self.display("#{pane_pid}"))
        waiting = [pane_pid]
        while waiting:
            pid = waiting.pop(0)
            if runs_binary(pid):
                return pid
            waiting.extend(children(pid))
        first = children(pane_pid)
        return first[0] if first else None

    def send_signal(self, signal_number=signal.SIGTERM):
        pid = self.program_pid()
        if pid is None:
            raise RuntimeError("the program is not running")
        os.kill(pid, signal_number)

    def wait_exit(self, timeout=None):
        """The program's exit status once it has ended (128 + n when signal n ended it)."""
        status_file = os.path.join(self.control, "status")
        self.wait_until(lambda: os.path.exists(os.path.join(self.control, "stty-after")), timeout, "the end")
        with open(status_file) as f:
            return int(f.read().strip())

    def terminal_settings(self):
        """The stty settings before the program started and after it ended."""
        with open(os.path.join(self.control, "stty-before")) as f:
            before = f.read().strip()
        with open(os.path.join(self.control, "stty-after")) as f:
            after = f.read().strip()
        return before, after


class Typist:
    """Types one key at a time and waits until the program has taken it.

    Field entry discards keys typed ahead, so a key sent before the program has drawn the
    effect of the previous one could be lost; every key here changes the screen or the cursor.
    """

    def __init__(self, session):
        self.session = session

    def state(self):
        return self.session.screen(attributes=True), self.session.display("#{cursor_x},#{cursor_y}")

    def _settle(self, before, what):
        deadline = time.monotonic() + DEADLINE
        while self.state() == before:
            if time.monotonic() > deadline:
                raise WaitTimeout("no reaction to %r; screen:\n%s" % (what, "\n".join(self.session.screen())))
            time.sleep(0.005)

    def key(self, name):
        before = self.state()
        self.session.send_keys(name)
        self._settle(before, name)

    def keys(self, *names):
        for name in names:
            self.key(name)

    def text(self, text):
        for ch in text:
            before = self.state()
            self.session.send_text(ch)
            self._settle(before, ch)

    def field(self, text, end="Enter"):
        self.text(text)
        self.key(end)


def type_text(session, text):
    """Types text one character at a time, each once the previous one shows: the program's
    editors discard keys typed ahead."""
    def state():
        return session.screen(), session.display("#{cursor_x} #{cursor_y}")

    for ch in text:
        before = state()
        session.send_text(ch)
        session.wait_until(lambda: state() != before, what="%r to show" % ch)


def press(session, *names):
    """Named keys, each once the program has taken the one before, and the last taken too."""
    for name in names:
        before = session.program_activity()
        session.send_keys(name)
        session.wait_key_taken(before)


def load_data_file(session, name, timeout=None):
    """From the main menu with its file menu item highlighted: loads the data file name through
    "Laden der Daten" and waits for the main menu after it, the next item highlighted."""
    press(session, "Enter")
    session.wait_for_text("Dateiverwaltung", row=1, timeout=timeout)
    press(session, "Enter")
    session.wait_for_text("Bitte den Dateinamen eingeben :", timeout=timeout)
    type_text(session, name)
    press(session, "Enter")
    session.wait_for_text("  Datei : %s" % name, row=3, timeout=timeout)
    session.wait_until(lambda: highlighted_rows(session) == [8], timeout=timeout,
                       what="the main menu after loading")


def save_over_offered_file(session, offered=None, timeout=None):
    """From the main menu with its file menu item highlighted: saves under the name the prompt
    offers (which must be offered, where given) over the file of that name and answers its notice;
    what the save says comes next."""
    press(session, "Enter")
    session.wait_for_text("Dateiverwaltung", row=1, timeout=timeout)
    session.wait_until(lambda: highlighted_rows(session) == [10], timeout=timeout, what="the save item")
    press(session, "Enter")
    session.wait_for_text("Bitte den Dateinamen eingeben :", timeout=timeout)
    if offered is not None:
        session.wait_for_text(" >" + offered, timeout=timeout)
    press(session, "Enter")
    session.wait_for_text("Eine Datei dieses Namens existiert schon", timeout=timeout)
    press(session, "Enter")


def traced_start_script(directory, binary, strace_options):
    """A start script in directory that runs binary under strace with the options, for a
    TmuxSession; a new file each time."""
    script = os.path.join(directory, "traced-%s.sh" % uuid.uuid4().hex[:8])
    with open(script, "w") as f:
        f.write("#!/bin/sh\nexec strace %s %s\n" % (" ".join(shlex.quote(o) for o in strace_options),
                                                   shlex.quote(os.path.abspath(binary))))
    os.chmod(script, 0o755)
    return script


SGR = re.compile(r"\x1b\[([0-9;]*)m")


def appearance(session):
    """The pane as it looks: for every row, its cells as (character, foreground, background,
    blink), with the foreground and blink of a blank left out, since they do not show.

    tmux reports no cells behind the last one written in a row, so the blanks an erase to the
    end of the row made (in whatever background) come back as None: they match any blank.
    """
    rows = []
    foreground, background, blink = None, None, False
    for line in session.screen(attributes=True):
        cells = []
        position = 0
        for match in SGR.finditer(line + "\x1b[m"):
            for ch in line[position:match.start()]:
                blank = ch == " "
                cells.append((ch, None if blank else foreground, background, False if blank else blink))
            if match.start() >= len(line):
                break
            position = match.end()
            codes = [int(code) if code else 0 for code in match.group(1).split(";")]
            while codes:
                code = codes.pop(0)
                if code == 0:
                    foreground, background, blink = None, None, False
                elif code in (5, 25):
                    blink = code == 5
                elif code in (38, 48) and len(codes) >= 2 and codes[0] == 5:
                    colour = codes[1]
                    codes = codes[2:]
                    if code == 38:
                        foreground = colour
                    else:
                        background = colour
                elif 30 <= code <= 37 or 90 <= code <= 97:
                    foreground = code
                elif code == 39:
                    foreground = None
                elif 40 <= code <= 47:
                    background = code
                elif code == 49:
                    background = None
        rows.append(cells + [None] * (session.cols - len(cells)))
    return rows


def same_appearance(first, second):
    """Whether two appearances show the same, an unreported blank matching any blank."""
    for row_a, row_b in zip(first, second):
        for a, b in zip(row_a, row_b):
            if a is None or b is None:
                if (a or b) is not None and (a or b)[0] != " ":
                    return False
            elif a != b:
                return False
    return len(first) == len(second)


def highlighted_rows(session):
    """The rows that hold text on a light grey background (a menu's highlight bar)."""
    rows = []
    for number, line in enumerate(session.screen(attributes=True)):
        for match in SGR.finditer(line):
            if "47" in match.group(1).split(";"):
                rows.append(number)
                break
    return rows
