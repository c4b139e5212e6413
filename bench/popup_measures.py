"""The measurements of bench/popup_bench.py: timed pop-ups and restores over the
screen program, each window and restored screen checked against the oracle; pop-ups
closed at once over the printing program with the relay's memory; and the soak of
pop-ups with random keys."""

import os
import random

from popup_figures import WINDOW, Sample, floor_of
from popup_screen import (CELL_WIDTH_AT, WIDE_CONTINUATION, WINDOW_GLYPH, cell_char, cell_glyph, describe_cell,
                          first_difference)
from pty_processes import COLS, ROWS, Timeout, log, private_kib, scheduling

QUIET_S = 0.020  # the end of a drawing, when nothing else is written
KEY_QUIET_S = 0.002  # between soak keys: the window's answer to one key has come
HOT_KEY = b"\x1b1"
CLOSE = b"\x1b"
CLOSE_AT_ONCE = b"\x1b\x1b"

# The soak's keys, ALT ones as ESC and the key in one write; digits come most often.
SOAK_KEYS = ([str(d).encode() for d in range(10)] * 3 + [b"+", b"-", b"*", b"/", b"\r", b"\r", b"\t"]
             + [b"\x1bf", b"\x1bm", b"\x1b2", b"\x1b3"])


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
        raise Timeout("the screen program's screen never came")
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
        raise Timeout("the printing program's lines never came")
    figures.threads = len(os.listdir(f"/proc/{session.pid}/task"))
    figures.uss["idle"] = private_kib(session.pid)
    for i in range(count):
        if one_popup(master, figures, "memory", figures.printing_popups):
            if not close_popup(master, figures, "memory", CLOSE_AT_ONCE, figures.printing_restores):
                raise Timeout(f"the window stayed open after pop-up {i}")
        if i + 1 == 100 or i + 1 == count:
            figures.uss[f"after {i + 1}"] = private_kib(session.pid)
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
            raise Timeout(f"the window stayed open after soak pop-up {i}")
    figures.uss["after soak"] = private_kib(session.pid)
