"""A session of bench/popup_bench.py: `tallypop /R /Q` on a pty over one program, and
the user's terminal at its master, which keeps every byte read, counts the drawings
that have ended and shows the screen they make; every wait has a time-out."""

import dataclasses
import os
import re
import select
import sys
import time

from popup_screen import Screen
from pty_processes import OutOfTime, spawn_on_slave

ESCDELAY_MS = 1
WAIT_S = 2.0  # for a window to open or close before it counts as not done
STOP_PROGRAM = b"Q"
DRAWING_START = b"\x1b[?25l"
DRAWING_END = b"\x1b[?25h"
DRAWING = re.compile(re.escape(DRAWING_START) + b".*?" + re.escape(DRAWING_END), re.S)


# --- the user's terminal -----------------------------------------------------------

class Master:
    """The master side: every byte read is kept, and fed to a screen when the screen is
    looked at, so that no timed read waits for libvterm; every wait has a time-out. A
    drawing of the window ends with "show the cursor", which neither program writes,
    so that counting those tells drawings that have come whole."""

    def __init__(self, fd, deadline, lib):
        self.fd = fd
        self.deadline = deadline
        self.terminal = Screen(lib)
        self.fed = 0  # bytes of `data` the screen has had
        self.data = bytearray()
        self.drawings_ended = 0
        self.gone = False  # the relay has closed the terminal's side
        self.tail = b""
        self.buffer = bytearray(1 << 16)
        self.view = memoryview(self.buffer)

    def type(self, data):
        """Writes `data`; the time just before, in ns."""
        start = time.perf_counter_ns()
        os.write(self.fd, data)
        return start

    def read(self, timeout):
        """One read: the time it returned, in ns; None on a time-out or once the relay is gone."""
        if self.gone:
            return None
        if not select.select([self.fd], [], [], self.deadline.left(timeout))[0]:
            return None
        try:
            count = os.readv(self.fd, [self.buffer])
        except OSError:
            count = 0  # EIO: the relay has ended
        now = time.perf_counter_ns()
        if count == 0:
            self.gone = True
            return None
        chunk = bytes(self.view[:count])
        self.data += chunk
        seen = self.tail + chunk
        self.drawings_ended += seen.count(DRAWING_END)
        self.tail = seen[-(len(DRAWING_END) - 1):]
        return now

    @property
    def screen(self):
        """The screen, after every byte read so far."""
        if self.fed < len(self.data):
            self.terminal.feed(bytes(self.data[self.fed:]))
            self.fed = len(self.data)
        return self.terminal

    def until_quiet(self, quiet, longest=WAIT_S):
        """Reads until nothing came for `quiet` s: the times of the first and last reads
        (None when nothing came), how many reads and bytes."""
        first = last = None
        reads, size = 0, len(self.data)
        end = time.monotonic() + longest
        while time.monotonic() < end:
            now = self.read(quiet)
            if now is None:
                break
            first, last, reads = first or now, now, reads + 1
        return first, last, reads, len(self.data) - size

    def until(self, condition, timeout=WAIT_S):
        """Reads until `condition()` holds after a read: that read's time, or None."""
        end = time.monotonic() + timeout
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return None
            now = self.read(left)
            if now is None:
                return None
            if condition():
                return now

    def until_drawn(self, shown, timeout=WAIT_S):
        """Reads until a drawing has ended after which the window is shown (or gone)."""
        mark = self.drawings_ended
        return self.until(lambda: self.drawings_ended > mark and self.screen.window_shown() == shown, timeout)


# --- sessions ----------------------------------------------------------------------

@dataclasses.dataclass
class Session:
    name: str
    master: Master
    pid: int
    exit_status: str = "running"


def start_session(name, work, tallypop, program, deadline, lib):
    program_path = os.path.join(work, f"{name}.py")
    with open(program_path, "w") as f:
        f.write(program)
    wrapper = os.path.join(work, f"{name}-shell")
    with open(wrapper, "w") as f:
        f.write(f"#!/bin/sh\nexec {sys.executable} {program_path}\n")
    os.chmod(wrapper, 0o755)
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": work, "TERM": "xterm-256color",
           "LANG": "C.UTF-8", "XDG_RUNTIME_DIR": work, "SHELL": wrapper, "ESCDELAY": str(ESCDELAY_MS)}
    fd, pid = spawn_on_slave([tallypop, "/R", "/Q"], env)
    return Session(name, Master(fd, deadline, lib), pid)


def end_session(session):
    """Types the stop key; reads until the relay has gone, and waits for its status."""
    master = session.master
    try:
        master.type(STOP_PROGRAM)
        end = time.monotonic() + 5.0
        while not master.gone and time.monotonic() < end:
            master.read(0.2)
    except (OSError, OutOfTime):
        pass
    end = time.monotonic() + 3.0
    while time.monotonic() < end:
        try:
            pid, status = os.waitpid(session.pid, os.WNOHANG)
        except ChildProcessError:
            session.exit_status = "reaped elsewhere"
            return
        if pid == session.pid:
            session.exit_status = (f"exit {os.waitstatus_to_exitcode(status)}" if os.WIFEXITED(status)
                                   else f"signal {os.WTERMSIG(status)}")
            return
        time.sleep(0.02)
    session.exit_status = "did not end"
