"""What bench/popup_bench.py measures and checks, kept as it goes: the window's
place, each timed drawing, the faults and notes; and the floor of the bytes that
draw a part of the screen."""

import dataclasses

from popup_screen import CELL_PEN, cell_glyph
from pty_processes import COLS


@dataclasses.dataclass(frozen=True)
class Rect:
    top: int
    bottom: int  # inclusive
    left: int
    right: int  # inclusive

    def cells(self):
        return [(r, c) for r in range(self.top, self.bottom + 1) for c in range(self.left, self.right + 1)]


WINDOW = Rect(5, 15, 10, 70)  # where the first pop-up opens: 61 x 11 = 671 cells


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
