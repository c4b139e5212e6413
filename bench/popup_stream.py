"""The check of the printing program's stream in bench/popup_bench.py, once it has
ended: every "line N" once and in order, the program's output intact once the
drawings are taken out, and the final screen the one its output alone gives."""

import re

from popup_screen import Screen, first_difference
from popup_session import DRAWING

PROGRAM_LINE = re.compile(rb"line (\d+)\r\n")
LINES_END = re.compile(rb"lines-end (\d+)\r\n")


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
