"""The throughput of bench/relay_bench.py: `cat` of a workload's file by each peer in
turn, timed from the first byte read after the command to the end marker, the bytes
read straight into a buffer while timed, then counted and compared with what the
shell wrote."""

import time

from pty_processes import Timeout, log
from relay_peers import ESCAPE, PEER_FAULTS, PROMPT, restart
from relay_report import Row, got_all_output, intact

# The shell computes the marker, so neither the echo of the typed command nor this
# file (in git log -p) holds it.
DONE_COMMAND = "echo END-$((6*7))-$((7*11))-RB"
DONE_MARK = f"END-{6 * 7}-{7 * 11}-RB".encode()
RUN_SECONDS = 120.0  # one cat at most


def check_output(data, expected):
    """Whether `data` holds the shell's output unchanged, somewhere after the echo of
    the command: a relay that passes bytes through must pass them all, as they were.
    One that redraws the screen instead (tmux) fails this by design."""
    start = data.find(expected[:256], 0, (1 << 16) + 256)
    if start < 0:
        return "not found"
    got = data[start:start + len(expected)]
    if got == expected:
        return "intact"
    low, high = 0, min(len(got), len(expected))  # the first difference, by halves
    while low < high:
        middle = (low + high) // 2
        if got[low:middle + 1] == expected[low:middle + 1]:
            low = middle + 1
        else:
            high = middle
    return f"differs at byte {low}" if low < len(got) else f"cut short at byte {low}"


def find_mark(buffer, start, end):
    """Where the end marker ends in buffer[start:end], or -1. A multiplexer may draw
    it with sequences inside (a cursor move, a colour): near the last "-RB", those
    are taken out before it is looked for."""
    at = buffer.find(DONE_MARK, start, end)
    if at >= 0:
        return at + len(DONE_MARK)
    at = buffer.rfind(DONE_MARK[-3:], start, end)
    if at >= 0 and DONE_MARK in ESCAPE.sub(b"", bytes(buffer[max(0, at - 1024):at + 3])):
        return at + 3
    return -1


class Capture:
    """Where a run's bytes are read to, straight from the pty: no copy, no join while
    the run is timed. A segment that fills is followed by another, which starts with
    the end of the last so that a marker across the two is still seen."""
    OVERLAP = 1100

    def __init__(self, size):
        self.segments = [bytearray(size)]
        self.reset()

    def reset(self):
        del self.segments[1:]
        self.begin = 0  # where this segment's own bytes start (after the overlap)
        self.used = 0

    def space(self):
        segment = self.segments[-1]
        if self.used == len(segment):
            carried = segment[-self.OVERLAP:]
            segment = bytearray(max(len(segment), 16 << 20))
            segment[:len(carried)] = carried
            self.segments.append(segment)
            self.begin = self.used = len(carried)
        return memoryview(segment)[self.used:]

    def data(self):
        *full, last = self.segments
        parts = [memoryview(s)[self.OVERLAP if i else 0:] for i, s in enumerate(full)]
        return b"".join(parts + [memoryview(last)[self.begin:self.used]])


def throughput_run(term, path, expected, capture, check):
    """Seconds from the first byte after the command to the marker, the bytes read,
    and what check_output says of them (None when not `check`). The bytes are
    checked once the run is timed: the reader shares the machine with the peer, and
    checking as it reads made it, not the peer, what the run measured."""
    # ^C first: a peer that answers the queries in random bytes has typed the answers
    # to the shell, which took them as the start of a command line.
    term.drain(0.05)
    term.type(b"\x03")
    term.wait_for(PROMPT, 10.0)
    term.drain(0.05)
    term.type(f"cat {path}; {DONE_COMMAND}\r".encode())
    first = None
    received = 0
    end = time.monotonic() + RUN_SECONDS
    while True:
        view = capture.space()
        count = term.read_into(max(0.0, min(30.0, end - time.monotonic())), view)
        view.release()
        if not count:
            raise Timeout(f"no end marker after {received} of {len(expected)} bytes"
                          + (" (the program ended)" if count == 0 else ""))
        now = time.perf_counter()
        if first is None:
            first = now
        received += count
        segment, start = capture.segments[-1], capture.used
        capture.used += count
        at = find_mark(segment, max(0, start - Capture.OVERLAP), capture.used)
        if at >= 0:
            term.pending = bytes(segment[at:capture.used])
            term.wait_for(PROMPT, 10.0)
            return now - first, received, check_output(capture.data(), expected) if check else None


def measure_throughput(sessions, made, runs, deadline, rows):
    """Best of `runs` cats of one file by every peer in turn, into `rows`: a Row for
    each peer, filled as the runs go (the time may be up before the last)."""
    with open(made.path, "rb") as f:
        expected = f.read().replace(b"\n", b"\r\n")  # what the shell's pty makes of it
    rows.update({s.peer.name: Row() for s in sessions})
    capture = Capture(len(expected) + len(expected) // 4 + (4 << 20))  # tmux's redraw may be longer
    stopped = set()  # no more runs of this workload for these: the others go on
    try:
        cat_in_turn(sessions, made, runs, deadline, rows, expected, capture, stopped)
    finally:
        for row in rows.values():
            if not intact(row):
                row.notes.append("output as the shell wrote it: " + ", ".join(row.changes))
            if row.changes and not got_all_output(row):
                row.notes.append("received " + ", ".join(f"{share:.1%}" for share in row.received)
                                 + " of the bytes the shell wrote")


def cat_in_turn(sessions, made, runs, deadline, rows, expected, capture, stopped):
    for _ in range(runs):
        for i, session in enumerate(sessions):
            name, row = session.peer.name, rows[session.peer.name]
            if not session.live or name in stopped:
                continue
            try:
                capture.reset()
                seconds, received, output = throughput_run(session.term, made.path, expected, capture,
                                                           not session.peer.tmux_socket)
            except PEER_FAULTS as e:
                row.notes.append(f"stopped: {e}; started again")
                log(f"{name}: stopped: {e}")
                stopped.add(name)
                restart(sessions, i, deadline)
                continue
            row.runs.append(made.size / seconds / 1e6)
            row.received.append(received / len(expected))
            if output:
                row.changes.append(output)
            log(f"{name}: {row.runs[-1]:.1f} MB/s, {received} of {len(expected)} bytes")
