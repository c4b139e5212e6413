#!/usr/bin/env python3
"""The pop-up of the resident copy (`tallypop /R /Q`) over a running program, seen from
the user's terminal.

The benchmark holds a pty pair (the master is the user's terminal, 80x24) and runs
`tallypop /R /Q` with SHELL set to a wrapper that runs one of two programs, both with
echo off, both reading and dropping what is typed to them (so that the ESC after an
ESC ESC does not pile up):

  screen    draws a full screen of coloured blocks (bold, underline, UTF-8, wide
            characters across the window's left and right edges), leaves the cursor
            at row 20, column 30, and then waits quietly
  printing  clears the screen and prints "line N" every 5 ms, each line in one write

Every byte read from the master is kept and fed to a libvterm screen of its own, so
that what the terminal shows can be checked without tmux (an oracle apart from the
program's own screen model: `apt-get install libvterm0`, which nothing else needs). tallypop runs with
ESCDELAY=1: the ESC that closes the window is taken after 1 ms.

Over the screen program:
  pop-up    ESC '1' written, then read until the master has been quiet for 20 ms; the
            latency is the time of the last read before the quiet, from the write;
            the window must be at rows 5..15, columns 10..70, and nothing else changed
  restore   the same from the closing ESC; raw, and net of the 1 ms escape delay; the
            screen and the cursor must be exactly as before the pop-up; then the same
            again closed by ESC ESC, which is taken at once
  bytes     of one pop-up and one restore, against a floor computed from the cells:
            the UTF-8 bytes of the 671 cells, a cursor move to each of the 11 rows,
            and 8 bytes (ESC [ fg ; bg m) for each change of pen along them
  For each timed drawing it also takes, from /proc/PID/schedstat, how long the relay
  ran and how long it and the reader waited for a CPU: the slowest three pop-ups and
  restores are listed with them, so that an outlier shows whether the relay worked
  longer or a process was kept from running.

Over the printing program, in one session:
  memory    the relay's USS (Private_Clean + Private_Dirty) idle, after 100 and after
            10,000 pop-ups, each closed by ESC ESC as soon as the window is drawn
            (the end of a drawing is its "show the cursor", which the program never
            writes); the pop-up and restore times of these are reported too
  soak      1,000 pop-ups with random calculator keys (digits, + - * /, ENTER, TAB,
            ALT-F, ALT-M, ALT-2, ALT-3), each closed by ESC; every window must open
            and close. Then the program is stopped (by a "Q" typed to it) and the
            stream is checked: every "line N" followed by CR LF arrived, in order,
            none missing or twice; with every drawing (hide the cursor .. show it)
            taken out, what is left holds the program's output exactly; and the
            final screen is the one the program's output alone gives

It prints one table with PASS or FAIL against the goals and always exits 0: it is a
benchmark, not a test. Every child is killed on every way out; every read has a
time-out, and the whole run stops at about four minutes.

Usage:
  python3 bench/popup_bench.py [--tallypop build/tallypop] [--popups 100]
                               [--memory-popups 10000] [--soak 1000] [--seed 1]
"""

import argparse
import ctypes
import ctypes.util
import dataclasses
import gc
import os
import random
import re
import select
import shutil
import signal
import struct
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ left in the tree by the import below
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import relay_bench as rb  # noqa: E402  the pty pair, the peers' start, /proc figures, clean-up

ROWS, COLS = rb.ROWS, rb.COLS
TOTAL_SECONDS = 230.0
ESCDELAY_MS = 1
QUIET_S = 0.020  # the end of a drawing, when nothing else is written
KEY_QUIET_S = 0.002  # between soak keys: the window's answer to one key has come
WAIT_S = 2.0  # for a window to open or close before it counts as not done
HOT_KEY = b"\x1b1"
CLOSE = b"\x1b"
CLOSE_AT_ONCE = b"\x1b\x1b"
STOP_PROGRAM = b"Q"
DRAWING_START = b"\x1b[?25l"
DRAWING_END = b"\x1b[?25h"
DRAWING = re.compile(re.escape(DRAWING_START) + b".*?" + re.escape(DRAWING_END), re.S)
PROGRAM_LINE = re.compile(rb"line (\d+)\r\n")
LINES_END = re.compile(rb"lines-end (\d+)\r\n")
# The frame and shading glyphs of the window: box drawing and block elements.
WINDOW_GLYPH = re.compile("[\u2500-\u259f]")
FEW_PAGES_KIB = 16
PRINT_PERIOD_S = 0.005


@dataclasses.dataclass(frozen=True)
class Rect:
    top: int
    bottom: int  # inclusive
    left: int
    right: int  # inclusive

    def cells(self):
        return [(r, c) for r in range(self.top, self.bottom + 1) for c in range(self.left, self.right + 1)]


WINDOW = Rect(5, 15, 10, 70)  # where the first pop-up opens: 61 x 11 = 671 cells

# Both programs begin with echo off, and take what is typed a byte at a time.
ECHO_OFF = r"""
import os, select, termios, time
mode = termios.tcgetattr(0)
mode[3] &= ~(termios.ECHO | termios.ICANON)
termios.tcsetattr(0, termios.TCSANOW, mode)
"""

SCREEN_PROGRAM = ECHO_OFF + r"""
colours = [31, 32, 33, 34, 35, 36, 37, 91, 92, 93, 94, 95, 96]
styles = ["", "1;", "4;", "", "3;", "", "7;", ""]
screen = [b"\x1b[H\x1b[2J"]
for row in range(24):
    # Eight blocks of ten cells; two rows put a wide character across the window's
    # left edge (columns 9-10) and its right edge (columns 70-71).
    blocks = ["r%02dc%d caf\u00e9" % (row, b) for b in range(8)]
    if row in (7, 12):
        blocks[0], blocks[1] = "r%02dc0 xyz\u6f22" % row, "r%02dc1 ab" % row
        blocks[7] = "\u5b57r%02dc7 x" % row
    screen.append(b"\x1b[%d;1H" % (row + 1))
    for b, text in enumerate(blocks):
        screen.append(("\x1b[0;%s%d;%dm" % (styles[(row + b) % 8], colours[(row + b) % 13],
                                              40 + (3 * row + b) % 8) + text).encode())
screen.append(b"\x1b[0m\x1b[20;30H")
os.write(1, b"".join(screen))
while True:
    data = os.read(0, 4096)
    if not data or b"Q" in data:
        break
"""

PRINTING_PROGRAM = ECHO_OFF + r"""
os.write(1, b"\x1b[H\x1b[2J")
count, stop, due = 0, False, time.monotonic()
while not stop:
    count += 1
    os.write(1, b"line %d\n" % count)  # one write for each line
    due = max(due + PERIOD, time.monotonic() - PERIOD)
    while not stop:
        left = due - time.monotonic()
        if left <= 0:
            break
        if select.select([0], [], [], left)[0]:
            data = os.read(0, 4096)
            stop = not data or b"Q" in data
os.write(1, b"lines-end %d\n" % count)
""".replace("PERIOD", repr(PRINT_PERIOD_S))

# The soak's keys, ALT ones as ESC and the key in one write; digits come most often.
SOAK_KEYS = ([str(d).encode() for d in range(10)] * 3 + [b"+", b"-", b"*", b"/", b"\r", b"\r", b"\t"]
             + [b"\x1bf", b"\x1bm", b"\x1b2", b"\x1b3"])


def log(text):
    print(text, file=sys.stderr, flush=True)


# --- a screen of libvterm ----------------------------------------------------------

class VTermPos(ctypes.Structure):
    _fields_ = [("row", ctypes.c_int), ("col", ctypes.c_int)]


class VTermRect(ctypes.Structure):
    _fields_ = [("start_row", ctypes.c_int), ("end_row", ctypes.c_int),
                ("start_col", ctypes.c_int), ("end_col", ctypes.c_int)]


OUTPUT_CALLBACK = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_size_t, ctypes.c_void_p)
CELL_SIZE = 64  # more than a VTermScreenCell (40); what it leaves unwritten stays zero
CELL_WIDTH_AT = 24  # after chars[6]
CELL_PEN = slice(28, 40)  # attributes, foreground, background
WIDE_CONTINUATION = 0xFFFFFFFF


def vterm_library():
    lib = ctypes.CDLL(ctypes.util.find_library("vterm") or "libvterm.so.0")
    p, i = ctypes.c_void_p, ctypes.c_int
    for name, args, result in [
            ("vterm_new", [i, i], p), ("vterm_free", [p], None), ("vterm_set_utf8", [p, i], None),
            ("vterm_obtain_screen", [p], p), ("vterm_obtain_state", [p], p),
            ("vterm_screen_reset", [p, i], None), ("vterm_screen_enable_altscreen", [p, i], None),
            ("vterm_output_set_callback", [p, OUTPUT_CALLBACK, p], None),
            ("vterm_input_write", [p, ctypes.c_char_p, ctypes.c_size_t], ctypes.c_size_t),
            ("vterm_screen_get_chars", [p, ctypes.POINTER(ctypes.c_uint32), ctypes.c_size_t, VTermRect],
             ctypes.c_size_t),
            ("vterm_screen_get_cell", [p, VTermPos, p], i),
            ("vterm_state_get_cursorpos", [p, ctypes.POINTER(VTermPos)], None)]:
        function = getattr(lib, name)
        function.argtypes, function.restype = args, result
    return lib


class Screen:
    """What a terminal shows after the bytes fed to it: libvterm's screen, 80x24."""

    def __init__(self, lib):
        self.lib = lib
        self.vt = lib.vterm_new(ROWS, COLS)
        lib.vterm_set_utf8(self.vt, 1)
        self.discard = OUTPUT_CALLBACK(lambda *_: None)  # its answers to queries go nowhere
        lib.vterm_output_set_callback(self.vt, self.discard, None)
        self.screen = lib.vterm_obtain_screen(self.vt)
        lib.vterm_screen_enable_altscreen(self.screen, 1)
        lib.vterm_screen_reset(self.screen, 1)
        self.state = lib.vterm_obtain_state(self.vt)
        self.chars = (ctypes.c_uint32 * (ROWS * (COLS + 1)))()
        self.cell = ctypes.create_string_buffer(CELL_SIZE)

    def feed(self, data):
        self.lib.vterm_input_write(self.vt, data, len(data))

    def text(self, top=0, bottom=ROWS - 1):
        count = self.lib.vterm_screen_get_chars(self.screen, self.chars, len(self.chars),
                                                VTermRect(top, bottom + 1, 0, COLS))
        return "".join(map(chr, self.chars[:count]))

    def window_shown(self):
        return WINDOW_GLYPH.search(self.text()) is not None

    def cells(self):
        """Every cell as the bytes of its VTermScreenCell: text, width, attributes, colours."""
        found = []
        for row in range(ROWS):
            for column in range(COLS):
                ctypes.memset(self.cell, 0, CELL_SIZE)
                self.lib.vterm_screen_get_cell(self.screen, VTermPos(row, column), self.cell)
                found.append(self.cell.raw)
        return found

    def cursor(self):
        pos = VTermPos()
        self.lib.vterm_state_get_cursorpos(self.state, ctypes.byref(pos))
        return pos.row, pos.col

    def close(self):
        self.lib.vterm_free(self.vt)


def cell_char(cell):
    return struct.unpack_from("<I", cell)[0]


def cell_glyph(cell):
    code = cell_char(cell)
    return "" if code == WIDE_CONTINUATION else " " if code == 0 else chr(code)


def describe_cell(cells, row, column):
    return repr(cell_glyph(cells[row * COLS + column]))


def first_difference(cells, expected, skip=()):
    """Where two screens first differ, outside the cells `skip` holds: (row, column) or None.
    The right half of a wide character shows the left half's pen: its own is not compared."""
    for i, (a, b) in enumerate(zip(cells, expected)):
        if a != b and divmod(i, COLS) not in skip:
            if cell_char(a) == WIDE_CONTINUATION and cell_char(b) == WIDE_CONTINUATION:
                continue
            return divmod(i, COLS)
    return None


# --- the user's terminal -------------------------------------------------------------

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


# --- sessions -------------------------------------------------------------------------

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
    fd, pid = rb.spawn_on_slave([tallypop, "/R", "/Q"], env)
    return Session(name, Master(fd, deadline, lib), pid)


def end_session(session):
    """Types the stop key; reads until the relay has gone, and waits for its status."""
    master = session.master
    try:
        master.type(STOP_PROGRAM)
        end = time.monotonic() + 5.0
        while not master.gone and time.monotonic() < end:
            master.read(0.2)
    except (OSError, rb.OutOfTime):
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


def scheduling(pid):
    """Nanoseconds `pid` has run on a CPU and waited for one (its /proc schedstat)."""
    try:
        with open(f"/proc/{pid}/schedstat") as f:
            ran, waited, _ = f.read().split()
        return int(ran), int(waited)
    except (OSError, ValueError):
        return 0, 0


# --- figures --------------------------------------------------------------------------

@dataclasses.dataclass
class Sample:
    """One timed drawing: ms from the write to its first and last byte, reads, bytes;
    and meanwhile the ms the relay ran and waited for a CPU, and the reader waited."""
    index: int
    last_ms: float
    first_ms: float
    reads: int
    size: int
    relay_ran_ms: float
    relay_waited_ms: float
    reader_waited_ms: float


@dataclasses.dataclass
class Figures:
    popups: list = dataclasses.field(default_factory=list)
    restores: list = dataclasses.field(default_factory=list)
    restores_at_once: list = dataclasses.field(default_factory=list)
    popup_floor: tuple = None  # (glyph bytes, move bytes, pen changes)
    restore_floor: tuple = None
    printing_popups: list = dataclasses.field(default_factory=list)  # ms
    printing_restores: list = dataclasses.field(default_factory=list)
    uss: dict = dataclasses.field(default_factory=dict)  # when -> KiB
    threads: int = None
    soak_popups: int = 0
    soak_keys: int = 0
    lines: tuple = None  # the check of "line N": (figure, detail)
    lines_ok: bool = None
    stream: tuple = None  # the check of the stream without its drawings
    stream_ok: bool = None
    final_screen: tuple = None
    final_screen_ok: bool = None
    notes: list = dataclasses.field(default_factory=list)
    faults: dict = dataclasses.field(default_factory=dict)  # kind -> count

    def fault(self, kind, detail):
        self.faults[kind] = self.faults.get(kind, 0) + 1
        if self.faults[kind] <= 3:
            self.notes.append(f"{kind}: {detail}")


def floor_of(cells, rect):
    """The least bytes that put `rect` of `cells` on a terminal: the UTF-8 of each cell,
    a cursor move to the start of each row, and the changes of pen along them."""
    glyphs = sum(len(cell_glyph(cells[r * COLS + c]).encode()) for r, c in rect.cells())
    moves = sum(len(b"\x1b[%d;%dH" % (r + 1, rect.left + 1)) for r in range(rect.top, rect.bottom + 1))
    pens, pen = 0, None
    for r, c in rect.cells():
        cell_pen = cells[r * COLS + c][CELL_PEN]
        pens, pen = pens + (cell_pen != pen), cell_pen
    return glyphs, moves, pens


def floor_bytes(floor):
    glyphs, moves, pens = floor
    return glyphs + moves + 8 * pens


def timed(master, pid, index, data):
    """Writes `data` and reads until the master has been quiet for 20 ms."""
    relay, reader = scheduling(pid), scheduling(os.getpid())
    start = master.type(data)
    first, last, reads, size = master.until_quiet(QUIET_S)
    relay_after, reader_after = scheduling(pid), scheduling(os.getpid())
    if last is None:
        return None
    return Sample(index, (last - start) / 1e6, (first - start) / 1e6, reads, size,
                  (relay_after[0] - relay[0]) / 1e6, (relay_after[1] - relay[1]) / 1e6,
                  (reader_after[1] - reader[1]) / 1e6)


def window_fault(screen, before):
    """What is wrong with the screen while the window is open; '' when it is at its place
    and nothing outside it changed (but the other half of a wide character it cut)."""
    cells = screen.cells()
    cut = {(r, WINDOW.left - 1) for r in range(ROWS) if before[r * COLS + WINDOW.left - 1][CELL_WIDTH_AT] == 2}
    cut |= {(r, WINDOW.right + 1) for r in range(ROWS)
            if cell_char(before[r * COLS + WINDOW.right + 1]) == WIDE_CONTINUATION}
    changed = first_difference(cells, before, skip=cut | set(WINDOW.cells()))
    if changed:
        return f"row {changed[0]} column {changed[1]} outside the window changed to {describe_cell(cells, *changed)}"
    title = screen.text(WINDOW.top, WINDOW.top)
    if "CALCULATOR" not in title[WINDOW.left:WINDOW.right + 1]:
        return f"no title on row {WINDOW.top}: {title.strip()!r}"
    for r, c in [(WINDOW.top, WINDOW.left), (WINDOW.top, WINDOW.right), (WINDOW.bottom, WINDOW.left),
                 (WINDOW.bottom, WINDOW.right)]:
        if not WINDOW_GLYPH.match(cell_glyph(cells[r * COLS + c]) or " "):
            return f"no frame at row {r} column {c}: {describe_cell(cells, r, c)}"
    return ""


def restore_fault(screen, before, cursor):
    cells = screen.cells()
    changed = first_difference(cells, before)
    if changed:
        return (f"row {changed[0]} column {changed[1]} is {describe_cell(cells, *changed)}, "
                f"was {describe_cell(before, *changed)}")
    if screen.cursor() != cursor:
        return f"cursor at {screen.cursor()}, was at {cursor}"
    return ""


def measure_screen_program(session, figures, popups):
    """Pop-up and restore times, bytes and exactness over the quiet full screen: pop-ups
    closed by ESC, then as many closed by ESC ESC."""
    master = session.master
    if master.until(lambda: "r23c7" in master.screen.text(ROWS - 1), 10.0) is None:
        raise rb.Timeout("the screen program's screen never came")
    master.until_quiet(0.2)
    before, cursor = master.screen.cells(), master.screen.cursor()
    figures.restore_floor = floor_of(before, WINDOW)
    for close, openings, restores in [(CLOSE, figures.popups, figures.restores),
                                      (CLOSE_AT_ONCE, [], figures.restores_at_once)]:
        name = "ESC" if close == CLOSE else "ESC ESC"
        for i in range(popups):
            opened = timed(master, session.pid, i, HOT_KEY)
            if opened is not None:
                openings.append(opened)
                if fault := window_fault(master.screen, before):
                    figures.fault("window wrong (screen)", f"pop-up {i}: {fault}")
                if figures.popup_floor is None:
                    figures.popup_floor = floor_of(master.screen.cells(), WINDOW)
                closed = timed(master, session.pid, i, close)
                if closed is not None:
                    restores.append(closed)
            if opened is None or closed is None:
                figures.fault("window never drawn or closed (screen)", f"pop-up {i} closed by {name}")
                master.type(CLOSE_AT_ONCE)
                master.until_quiet(QUIET_S)
            if fault := restore_fault(master.screen, before, cursor):
                figures.fault(f"screen not given back ({name})", f"pop-up {i}: {fault}")


def one_popup(master, figures, where, record=None):
    """ALT-1, until the window is drawn: True when it was."""
    start = master.type(HOT_KEY)
    drawn = master.until_drawn(True)
    if drawn is None:
        figures.fault(f"window never opened ({where})", f"after {len(master.data)} bytes")
        return False
    if record is not None:
        record.append((drawn - start) / 1e6)
    return True


def close_popup(master, figures, where, keys, record=None):
    """Closes the window with `keys`; ESC ESC once more if it did not close."""
    start = master.type(keys)
    closed = master.until_drawn(False)
    if closed is None:
        figures.fault(f"window never closed ({where})", f"after {len(master.data)} bytes")
        master.type(CLOSE_AT_ONCE)
        return master.until_drawn(False) is not None
    if record is not None:
        record.append((closed - start) / 1e6)
    return True


def measure_memory(session, figures, count):
    """USS of the relay idle, after 100 and after `count` pop-ups closed by ESC ESC."""
    master = session.master
    if master.until(lambda: b"line 20\r\n" in master.data, 10.0) is None:
        raise rb.Timeout("the printing program's lines never came")
    figures.threads = len(os.listdir(f"/proc/{session.pid}/task"))
    figures.uss["idle"] = rb.private_kib(session.pid)
    for i in range(count):
        if one_popup(master, figures, "memory", figures.printing_popups):
            if not close_popup(master, figures, "memory", CLOSE_AT_ONCE, figures.printing_restores):
                raise rb.Timeout(f"the window stayed open after pop-up {i}")
        if i + 1 == 100 or i + 1 == count:
            figures.uss[f"after {i + 1}"] = rb.private_kib(session.pid)
            log(f"USS after {i + 1} pop-ups: {figures.uss[f'after {i + 1}']} KiB")


def soak(session, figures, count, seed):
    """Pop-ups with random keys, each closed by ESC."""
    master = session.master
    rng = random.Random(seed)
    for i in range(count):
        if not one_popup(master, figures, "soak"):
            master.type(CLOSE_AT_ONCE)
            master.until_quiet(QUIET_S)
            continue
        figures.soak_popups += 1
        for _ in range(rng.randint(0, 8)):
            master.type(rng.choice(SOAK_KEYS))
            master.until_quiet(KEY_QUIET_S, 0.2)
            figures.soak_keys += 1
        if not close_popup(master, figures, "soak", CLOSE):
            raise rb.Timeout(f"the window stayed open after soak pop-up {i}")
    figures.uss["after soak"] = rb.private_kib(session.pid)


def check_stream(session, figures, lib):
    """Once the printing program has ended: its lines, its output, the final screen."""
    data = bytes(session.master.data)
    ends = LINES_END.findall(data)
    if not ends:
        figures.lines = ("its last line never came", "")
        figures.lines_ok = figures.stream_ok = figures.final_screen_ok = False
        return
    printed = int(ends[-1])
    numbers = [int(n) for n in PROGRAM_LINE.findall(data)]
    seen = set(numbers)
    missing = [n for n in range(1, printed + 1) if n not in seen]
    twice = len(numbers) - len(seen)
    out_of_order = sum(1 for a, b in zip(numbers, numbers[1:]) if b <= a)
    figures.lines_ok = not missing and not twice and not out_of_order and numbers == list(range(1, printed + 1))
    figures.lines = (f"{len(numbers)} of {printed}",
                     f"lines: {printed} printed, {len(numbers)} arrived; {len(missing)} missing, "
                     f"{twice} twice, {out_of_order} out of order")
    for n in missing[:3]:
        at = data.find(b"line %d" % n)
        context = data[max(0, at - 40):at + 60] if at >= 0 else b"(not found at all)"
        figures.notes.append(f"line {n} missing; the stream there: {context!r}")

    # With every drawing taken out, the program's output must be there to the byte.
    expected = (b"\x1b[H\x1b[2J" + b"".join(b"line %d\r\n" % n for n in range(1, printed + 1))
                + b"lines-end %d\r\n" % printed)
    rest = DRAWING.sub(b"", data)
    at = rest.find(expected)
    figures.stream_ok = at >= 0
    if at >= 0:
        figures.stream = ("intact", f"the output without the drawings: the program's {len(expected)} bytes "
                          f"intact, {len(data) - len(rest)} bytes of drawings taken out; before it "
                          f"{rest[:at]!r}, after it {rest[at + len(expected):]!r}")
    else:
        start = rest.find(expected[:8])
        part = rest[start:] if start >= 0 else b""
        differ = next((i for i in range(min(len(part), len(expected))) if part[i] != expected[i]),
                      min(len(part), len(expected)))
        figures.stream = (f"differs at byte {differ}", f"the output without the drawings differs at byte "
                          f"{differ} of the program's {len(expected)}: {part[max(0, differ - 30):differ + 50]!r}")

    # The final screen against the one the program's output alone gives.
    reference = Screen(lib)
    reference.feed(expected)
    actual = session.master.screen
    changed = first_difference(actual.cells(), reference.cells())
    figures.final_screen_ok = changed is None and actual.cursor() == reference.cursor()
    if changed:
        row = changed[0]
        figures.final_screen = (f"row {row} differs", f"final screen: row {row} is "
                                f"{actual.text(row, row).rstrip()!r}, expected {reference.text(row, row).rstrip()!r}")
    elif actual.cursor() != reference.cursor():
        figures.final_screen = ("cursor differs", f"final screen: cursor at {actual.cursor()}, "
                                f"expected {reference.cursor()}")
    else:
        figures.final_screen = ("the program's", "")
    reference.close()


# --- the report ----------------------------------------------------------------------

def stats(values):
    if not values:
        return None, None, None
    return rb.percentile(values, 0.5), rb.percentile(values, 0.99), max(values)


def ms(value):
    return "n/a" if value is None else f"{value:.3f} ms"


def outliers(samples, what, offset=0.0):
    worst = sorted(samples, key=lambda s: s.last_ms, reverse=True)[:3]
    return [f"{what} #{s.index}: {s.last_ms - offset:.3f} ms (first byte at {s.first_ms:.3f} ms, "
            f"{s.reads} reads, {s.size} bytes; the relay ran {s.relay_ran_ms:.3f} ms and waited "
            f"{s.relay_waited_ms:.3f} ms for a CPU, the reader waited {s.reader_waited_ms:.3f} ms)" for s in worst]


def report(figures, sessions):
    rows, details = [], []

    def row(measure, value, goal="", ok=None):
        verdict = "" if not goal else "n/a" if ok is None else "PASS" if ok else "FAIL"
        rows.append((measure, value, goal, verdict))

    def pair(values):
        return "n/a" if values[0] is None else f"{values[0]:.3f} / {values[1]:.3f} ms"

    pop = stats([s.last_ms for s in figures.popups])
    row(f"pop-up latency median ({len(figures.popups)})", ms(pop[0]), "< 1 ms",
        None if pop[0] is None else pop[0] < 1.0)
    row("pop-up latency p99 / max", pair(pop[1:]))
    raw = stats([s.last_ms for s in figures.restores])
    net = stats([s.last_ms - ESCDELAY_MS for s in figures.restores])
    row(f"restore latency raw median / p99 ({len(figures.restores)})", pair(raw))
    row("restore: first byte, median", ms(stats([s.first_ms for s in figures.restores])[0]))
    row(f"restore latency net of {ESCDELAY_MS} ms, median", ms(net[0]), "< 1 ms",
        None if net[0] is None else net[0] < 1.0)
    row("restore latency net p99 / max", pair(net[1:]))
    row("relay CPU time for one pop-up / restore, median",
        pair((stats([s.relay_ran_ms for s in figures.popups])[0], stats([s.relay_ran_ms for s in figures.restores])[0])))
    row(f"restore by ESC ESC median / p99 ({len(figures.restores_at_once)})",
        pair(stats([s.last_ms for s in figures.restores_at_once])))
    row("restore by ESC ESC: first byte, median", ms(stats([s.first_ms for s in figures.restores_at_once])[0]))
    row(f"over printing: pop-up median / p99 ({len(figures.printing_popups)})", pair(stats(figures.printing_popups)))
    row("over printing: ESC ESC restore median / p99", pair(stats(figures.printing_restores)))

    for what, samples, floor in [("pop-up", figures.popups, figures.popup_floor),
                                 ("restore", figures.restores, figures.restore_floor)]:
        if not samples or floor is None:
            row(f"bytes of one {what}", "n/a")
            continue
        sizes = sorted({s.size for s in samples})
        least, size = floor_bytes(floor), sizes[-1]
        row(f"bytes of one {what} / floor", f"{size} / {least}: {size / least:.2f}x, +{size - least}")
        if len(sizes) > 1:
            details.append(f"bytes of one {what} varied: {sizes[0]} to {sizes[-1]}")
        details.append(f"floor of one {what}: {floor[0]} bytes of glyphs in the 671 cells, {floor[1]} of cursor "
                       f"moves to the 11 rows, {floor[2]} changes of pen x 8 bytes")

    uss = figures.uss
    row("relay USS KiB: " + " / ".join(uss), " / ".join(str(v) for v in uss.values()))
    counted = [k for k in uss if k.startswith("after") and k != "after soak"]
    growth = uss[counted[-1]] - uss["after 100"] if "after 100" in uss else None
    row(f"USS growth from 100 to {counted[-1][6:] if counted else '?'} pop-ups",
        "n/a" if growth is None else f"{growth} KiB", f"<= {FEW_PAGES_KIB} KiB",
        None if growth is None else growth <= FEW_PAGES_KIB)
    faults = sum(figures.faults.values())
    row("windows wrong, never drawn, never closed", str(faults), "0",
        faults == 0 if figures.popups or figures.printing_popups else None)
    for kind, count in figures.faults.items():
        details.append(f"{kind}: {count}")
    row("soak: pop-ups, keys", f"{figures.soak_popups}, {figures.soak_keys}")
    row("soak: every line N, once, in order", figures.lines[0] if figures.lines else "n/a", "all", figures.lines_ok)
    row("soak: the output without the drawings", figures.stream[0] if figures.stream else "n/a", "intact",
        figures.stream_ok)
    row("soak: final screen", figures.final_screen[0] if figures.final_screen else "n/a", "the program's",
        figures.final_screen_ok)
    for check in (figures.lines, figures.stream, figures.final_screen):
        if check and check[1]:
            details.append(check[1])

    widths = [max(len(r[i]) for r in rows) for i in range(4)]
    print()
    for r in [("measure", "figure", "goal", "result")] + rows:
        print("  ".join(cell.ljust(w) for cell, w in zip(r, widths)).rstrip())
    print()
    details += outliers(figures.popups, "slowest pop-up")
    details += outliers(figures.restores, "slowest restore (net)", ESCDELAY_MS)
    for session in sessions:
        details.append(f"{session.name} session: tallypop {'closed the terminal' if session.master.gone else 'still open'}"
                       f", {session.exit_status}; {len(session.master.data)} bytes read")
    if figures.threads is not None:
        details.append(f"relay threads: {figures.threads}")
    details.append(f"load average at the end: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    for line in details + figures.notes:
        print(line)


# --- the run -------------------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--tallypop", default=os.path.join(here, "..", "build", "tallypop"))
    parser.add_argument("--popups", type=int, default=100, help="timed pop-ups over the screen program")
    parser.add_argument("--memory-popups", type=int, default=10000, help="pop-ups over the printing program")
    parser.add_argument("--soak", type=int, default=1000, help="pop-ups with random keys (0: none)")
    parser.add_argument("--seed", type=int, default=1, help="of the soak's keys")
    args = parser.parse_args()

    deadline = rb.Deadline(TOTAL_SECONDS)
    ctypes.CDLL(None, use_errno=True).prctl(rb.PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, lambda *_: sys.exit(1))
    gc.disable()  # no collector pauses inside a timed read
    lib = vterm_library()
    tallypop = os.path.abspath(args.tallypop)
    work = tempfile.mkdtemp(prefix="popup-bench-")
    figures, sessions = Figures(), []
    log(f"load average at the start: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    def over_screen(session):
        measure_screen_program(session, figures, args.popups)

    def over_printing(session):
        measure_memory(session, figures, args.memory_popups)
        soak(session, figures, args.soak, args.seed)

    try:
        # Each program in a session of its own; one that fails leaves the other measured.
        for name, program, measure in [("screen", SCREEN_PROGRAM, over_screen),
                                       ("printing", PRINTING_PROGRAM, over_printing)]:
            try:
                session = start_session(name, work, tallypop, program, deadline, lib)
                sessions.append(session)
                measure(session)
                log(f"{name}: measured")
            except (rb.Timeout, OSError) as e:
                figures.notes.append(f"{name}: stopped early: {type(e).__name__}: {e}")
                log(f"{name}: stopped early: {e}")
            except rb.OutOfTime as e:
                figures.notes.append(f"{name}: stopped early: {e}")
                break
            finally:
                if sessions and sessions[-1].name == name:
                    end_session(sessions[-1])
        printing = next((s for s in sessions if s.name == "printing"), None)
        if printing is not None and printing.master.gone:
            check_stream(printing, figures, lib)
        report(figures, sessions)
    finally:
        rb.kill_all_descendants()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    rb.run_benchmark(main)
