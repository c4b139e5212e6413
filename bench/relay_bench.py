#!/usr/bin/env python3
"""The resident relay (`tallypop /R /Q`) against its peers, seen from the user's terminal.

The benchmark holds a pty pair for each peer: the master is the user's terminal, and
the peer runs as the program of the slave. Every peer runs the same
`bash --norc --noprofile`, started by a wrapper that fixes its prompt:

  direct    the shell straight on the slave (the floor: no relay at all)
  script    script -q -c WRAPPER /dev/null
  tmux      tmux on a socket of its own, no status line, running the shell
  tallypop  tallypop /R /Q with SHELL=WRAPPER
  before    with --baseline PATH: the tallypop at PATH (the build before a change),
            run as tallypop is, so that a change shows against it in the same run

For each terminal size (80x24, 200x60 and 400x120: the master's size, set before the
peers start) the four are started afresh, and it measures:

  throughput  `cat` of each workload's file (bench/relay_workloads.py says what each
              holds: made-up mixed text, an editor's redraws, random bytes, and what
              g++, grep, ls, git log -p and diff wrote here, forced to colour), from
              the first byte read after the command is typed to the end marker: the
              file's size over that time, in MB/s, best of --runs. The bytes received
              are counted and compared with what the shell wrote, so a relay that
              drops or changes output shows up (tmux redraws its screen instead of
              passing the output on, so it is never intact and is not checked)
  memory      private memory (Private_Clean + Private_Dirty, the USS) of the relay
              process (script, the tmux server, tallypop), idle after start, after the
              first workload's cats and after all of them, at each size
  wake-ups    context switches of the relay's threads over 5 s at an idle prompt
  echo        (at the first size only) one byte typed at a time into a raw echo
              program, until its echo reaches the master: median and p99 over the
              keys, and what the relay adds over the direct pty

The peers run side by side, each stage over all of them in turn (the keys of the echo
test interleaved, the runs of a cat alternated), so that a burst of load elsewhere
falls on all of them. It prints a table of throughput (a row for each workload and
size), one of memory and wake-ups, one of echo, and the goals with PASS or FAIL:

  a row's throughput  tallypop >= 0.9 x script and >= 2.5 x tmux, its output intact;
                      where even direct is short of 2.5 x tmux, 0.9 x script only
  idle USS            tallypop's <= the tmux server's at each size, < 1 MiB at 80x24
  USS after the cats  tallypop's after all of them no more than after the first
                      workload's + 64 KiB + 128 B a cell of the screen (room for an
                      alternate screen): it grows with the screen, not with the output
  wake-ups            none at an idle prompt
  echo                tallypop's added median <= 0.7 x tmux's, and <= script's

It always exits 0: it is a benchmark, not a test. Every child, and every tmux
server, is killed on every way out; every read has a time-out, and the whole run stops
at --time-limit seconds (the default run takes about 5 minutes on a quiet machine),
reporting what it has. A peer that stops answering during a cat (or the echo test) is
started again for the next workload.

Usage:
  python3 bench/relay_bench.py [--tallypop build/tallypop] [--sizes 80x24,200x60,400x120]
      [--workloads mixed,editor,random,g++,grep,ls,git-log,diff] [--runs 5] [--scale 1]
      [--keys 300] [--time-limit 600] [--baseline OLD-BUILD/tallypop]

--scale multiplies every workload's size (0.25 for a quick look). To profile one row:
  python3 bench/relay_bench.py --sizes 80x24 --workloads grep --runs 1 --keys 20

Run it on a quiet machine at normal priority, two or three times, and compare.
"""

import argparse
import ctypes
import dataclasses
import fcntl
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.dont_write_bytecode = True  # no __pycache__ left in the tree by the import below
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import relay_workloads  # noqa: E402  the files that are cat'ed
from relay_report import (BASELINE, Idle, Row, got_all_output, intact, percentile, report,  # noqa: E402,F401
                          size_name)

ROWS, COLS = 24, 80  # the size that the other benchmarks, which import this one, use
SIZES = "80x24,200x60,400x120"
PROMPT = b"RB-PROMPT> "
# The shell computes the marker, so neither the echo of the typed command nor this
# file (in git log -p) holds it.
DONE_COMMAND = "echo END-$((6*7))-$((7*11))-RB"
DONE_MARK = f"END-{6 * 7}-{7 * 11}-RB".encode()
ECHO_READY = b"ECHO-READY"
ECHO_QUIT = b"Q"
KEY_BYTES = b"abcdefghijklmnopqrstuvwxyz"
THROUGHPUT_RUNS = 5  # the peers vary by up to 2x from run to run on a shared machine
IDLE_SECONDS = 5.0
TOTAL_SECONDS = 600.0
RUN_SECONDS = 120.0  # one cat at most
PR_SET_CHILD_SUBREAPER = 36

# CSI, OSC, charset designations and two-byte escapes: what a multiplexer puts
# around the echoed character when it redraws it.
ESCAPE = re.compile(rb"\x1b\[[0-?]*[ -/]*[@-~]|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)|\x1b[()][0-~]|\x1b[^\[\]()]")

ECHO_PROGRAM = r"""
import os, termios, tty
old = termios.tcgetattr(0)
tty.setraw(0)
try:
    os.write(1, b"ECHO-" + b"READY")
    while True:
        b = os.read(0, 1)
        if not b or b == b"Q":
            break
        os.write(1, b)
finally:
    termios.tcsetattr(0, termios.TCSAFLUSH, old)
    os.write(1, b"\r\n")
"""


class Timeout(Exception):
    """A peer that did not answer in time: it drops out of the stage."""


class OutOfTime(Exception):
    """The whole run's time is up: the figures so far are reported."""


@dataclasses.dataclass
class Peer:
    name: str
    argv: list
    env: dict
    relays: bool = True  # false for the direct pty, which has no process between
    tmux_socket: str = ""  # set for tmux: its server is the relay


class Deadline:
    def __init__(self, seconds):
        self.end = time.monotonic() + seconds

    def left(self, wanted):
        left = self.end - time.monotonic()
        if left <= 0:
            raise OutOfTime("the run's time is up")
        return min(wanted, left)


def log(text):
    print(text, file=sys.stderr, flush=True)


# --- processes ---------------------------------------------------------------------

def parents():
    found = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                found[int(entry)] = int(fields[1])
            except (OSError, IndexError, ValueError):
                pass
    return found


def descendants(root=None):
    """Every process below `root` (this one by default); orphans of ours come back to
    us as the subreaper."""
    table = parents()
    found, frontier = set(), {os.getpid() if root is None else root}
    while frontier:
        frontier = {pid for pid, ppid in table.items() if ppid in frontier and pid not in found}
        found |= frontier
    return found


def reap():
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def kill(pids):
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    time.sleep(0.05)
    reap()


def kill_all_descendants():
    kill(descendants())


def spawn_on_slave(argv, env, rows=ROWS, cols=COLS):
    master, slave = os.openpty()
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
    pid = os.fork()
    if pid == 0:
        try:
            os.close(master)
            os.login_tty(slave)
            os.execvpe(argv[0], argv, env)
        finally:
            os._exit(127)
    os.close(slave)
    return master, pid


def process_exited(pid):
    try:
        done, _ = os.waitpid(pid, os.WNOHANG)
        return done == pid
    except ChildProcessError:
        return True


def tmux_command(peer, *args):
    return subprocess.run(["tmux", "-L", peer.tmux_socket, *args], env=peer.env, capture_output=True,
                          text=True, timeout=5)


# --- /proc figures -------------------------------------------------------------------

def private_kib(pid):
    total = 0
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith(("Private_Clean:", "Private_Dirty:")):
                total += int(line.split()[1])
    return total


def context_switches(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass  # a thread that ended between the listing and the read
    return total


# --- the user's terminal -------------------------------------------------------------

class Terminal:
    """The master side: typing and reading with a time-out on every wait."""

    def __init__(self, fd, deadline):
        self.fd = fd
        self.deadline = deadline
        self.pending = b""
        # One buffer for every read: os.read(1 MiB) would map and unmap a fresh
        # megabyte per call, and a pty hands over a few KiB at a time, which made
        # the reader the bottleneck.
        self.buffer = bytearray(1 << 20)
        self.view = memoryview(self.buffer)
        self.poll = select.poll()
        self.poll.register(fd, select.POLLIN)

    def type(self, data):
        os.write(self.fd, data)

    def read_into(self, timeout, view=None):
        """Bytes now in the buffer (or `view`); 0 when the program has gone, None on a
        time-out."""
        if not self.poll.poll(1000 * self.deadline.left(timeout)):
            return None
        try:
            return os.readv(self.fd, [self.buffer if view is None else view])
        except OSError:
            return 0  # EIO: the program on the slave has gone

    def read_chunk(self, timeout):
        count = self.read_into(timeout)
        return None if count is None else bytes(self.view[:count])

    def wait_for(self, mark, timeout):
        """Reads until `mark`; keeps what follows it for the next wait."""
        end = time.monotonic() + timeout
        data = self.pending
        while mark not in data:
            chunk = self.read_chunk(max(0.0, end - time.monotonic()))
            if not chunk:
                self.pending = b""
                raise Timeout(f"no {mark.decode()!r} within {timeout:g} s"
                              + (" (the program ended)" if chunk == b"" else ""))
            data = data[-len(mark):] + chunk if len(data) > 1 << 16 else data + chunk
        self.pending = data[data.index(mark) + len(mark):]

    def drain(self, quiet_for=0.2):
        while self.read_chunk(quiet_for):
            pass
        self.pending = b""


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


def start_echo(term, echo_path):
    term.drain()
    term.type(f"{sys.executable} {echo_path}\r".encode())
    term.wait_for(ECHO_READY, 10.0)
    term.drain(0.1)


def echo_once(term, key):
    """Microseconds from typing `key` to its echo at the master; None if it never came."""
    start = time.perf_counter_ns()
    term.type(key)
    seen = b""
    while True:
        chunk = term.read_chunk(1.0)
        if not chunk:
            return None
        seen += chunk
        if key in ESCAPE.sub(b"", seen):
            return (time.perf_counter_ns() - start) / 1000.0


def stop_echo(term):
    term.type(ECHO_QUIT)
    term.wait_for(PROMPT, 10.0)


@dataclasses.dataclass
class Session:
    peer: Peer
    rows: int
    cols: int
    term: Terminal
    child: int
    relay: int = None  # the process that relays: none for the direct pty
    live: bool = True
    fault: str = ""  # why it stopped answering
    ready: bool = False  # it came to its first prompt
    restarted: bool = False


def start_session(peer, rows, cols, deadline):
    master, child = spawn_on_slave(peer.argv, peer.env, rows, cols)
    return Session(peer, rows, cols, Terminal(master, deadline), child)


def wait_until_ready(session):
    session.term.wait_for(PROMPT, 10.0)
    session.ready = True
    peer = session.peer
    if peer.tmux_socket:
        session.relay = int(tmux_command(peer, "display-message", "-p", "#{pid}").stdout.strip())
    elif peer.relays:
        session.relay = session.child


def end_session(session):
    """Lets the shell exit so each peer tidies up after itself, then kills what is left."""
    term, peer = session.term, session.peer
    try:
        term.type(b"\x03exit\r")
    except OSError:
        pass
    end = time.monotonic() + 2.0
    while not process_exited(session.child) and time.monotonic() < end:
        try:
            if select.select([term.fd], [], [], 0.05)[0]:
                os.read(term.fd, 1 << 16)  # keep the peer from blocking on its output
        except OSError:
            time.sleep(0.05)
    if peer.tmux_socket:
        try:
            tmux_command(peer, "kill-server")
        except (OSError, subprocess.SubprocessError):
            pass
    left = descendants(session.child) | ({session.child} if not process_exited(session.child) else set())
    if session.relay and session.relay != session.child and os.path.exists(f"/proc/{session.relay}"):
        left |= {session.relay} | descendants(session.relay)
    kill(left)
    os.close(term.fd)


PEER_FAULTS = (Timeout, OSError, ValueError, subprocess.SubprocessError)


def for_each_live(sessions, step):
    """Runs `step` on every session still measured; a peer that fails drops out."""
    for session in sessions:
        if not session.live:
            continue
        try:
            step(session)
        except PEER_FAULTS as e:
            session.live, session.fault = False, str(e)
            log(f"{session.peer.name}: stopped: {e}")


def restart(sessions, i, deadline):
    """Starts the peer of sessions[i] again at the same size, after a fault."""
    old = sessions[i]
    end_session(old)
    new = start_session(old.peer, old.rows, old.cols, deadline)
    new.restarted = True
    sessions[i] = new
    try:
        wait_until_ready(new)
    except PEER_FAULTS as e:
        new.live, new.fault = False, f"did not start again: {e}"
        log(f"{new.peer.name}: {new.fault}")


def measure_idle(sessions, idle, deadline):
    relays = [s for s in sessions if s.relay is not None]
    time.sleep(deadline.left(1.0))  # let each peer settle after its first prompt
    before = {}

    def first_look(session):
        idle[session.peer.name].uss_idle = private_kib(session.relay)
        before[session.relay] = context_switches(session.relay)

    def second_look(session):
        figures = idle[session.peer.name]
        figures.wakeups = (context_switches(session.relay) - before[session.relay]) / IDLE_SECONDS
        log(f"{session.peer.name}: idle USS {figures.uss_idle} KiB, {figures.wakeups:.1f} wake-ups/s")

    for_each_live(relays, first_look)
    time.sleep(deadline.left(IDLE_SECONDS))
    for_each_live(relays, second_look)


def measure_echo(sessions, echo_path, keys, echo):
    for_each_live(sessions, lambda s: start_echo(s.term, echo_path))
    lost = {}

    def one_key(session, key):
        latency = echo_once(session.term, key)
        name = session.peer.name
        if latency is None:
            lost[name] = lost.get(name, 0) + 1
            if lost[name] > 5:
                raise Timeout(f"{lost[name]} keys never came back")
        else:
            echo.setdefault(name, []).append(latency)

    for i in range(keys):
        key = KEY_BYTES[i % len(KEY_BYTES):][:1]
        for_each_live(sessions, lambda s: one_key(s, key))
        time.sleep(0.002)
    for_each_live(sessions, lambda s: stop_echo(s.term))
    return {name: f"{count} of {keys} echoes never arrived" for name, count in lost.items()}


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


# --- the run -------------------------------------------------------------------------

def peers(work, tallypop, size, baseline=None):
    # Every peer runs the same bash through this wrapper. It sets the prompt itself:
    # a non-interactive bash (script's and tmux's `$SHELL -c`) drops PS1 from the
    # environment it passes on.
    wrapper = os.path.join(work, "shell")
    with open(wrapper, "w") as f:
        f.write(f"#!/bin/sh\nexport PS1='{PROMPT.decode()}'\nexec bash --norc --noprofile\n")
    os.chmod(wrapper, 0o755)
    tmux_conf = os.path.join(work, "tmux.conf")
    with open(tmux_conf, "w") as f:
        f.write("set -g status off\n")
    # A private runtime directory keeps tallypop's and tmux's sockets out of the user's.
    base = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": work, "TERM": "xterm-256color",
            "LANG": "C.UTF-8", "HISTFILE": "", "SHELL": "/bin/bash",
            "XDG_RUNTIME_DIR": work, "TMUX_TMPDIR": work}
    socket = f"bench-{os.getpid()}-{size_name(size)}"
    return [
        Peer("direct", [wrapper], base, relays=False),
        Peer("script", ["script", "-q", "-c", wrapper, "/dev/null"], base),
        Peer("tmux", ["tmux", "-L", socket, "-f", tmux_conf, "new-session", wrapper], base,
             tmux_socket=socket),
        Peer("tallypop", [tallypop, "/R", "/Q"], dict(base, SHELL=wrapper)),
    ] + ([Peer(BASELINE, [baseline, "/R", "/Q"], dict(base, SHELL=wrapper))] if baseline else [])


def parse_sizes(text):
    sizes = []
    for part in text.split(","):
        cols, rows = (int(n) for n in part.lower().split("x"))
        sizes.append((rows, cols))
    return sizes


def memory_after(session, figures):
    """The relay's USS once a workload is done: the first such, and the last."""
    if session.relay is not None and not session.restarted:
        figures.uss_after = private_kib(session.relay)
        if figures.uss_first is None:
            figures.uss_first = figures.uss_after


def one_size(size, work, args, files, workloads, deadline, state, with_echo, echo_path):
    """Every stage at one terminal size, with the peers started afresh at it."""
    throughput, idle, echo, notes = state
    rows, cols = size
    sessions = []
    try:
        baseline = os.path.abspath(args.baseline) if args.baseline else None
        for peer in peers(work, os.path.abspath(args.tallypop), size, baseline):
            if shutil.which(peer.argv[0], path=peer.env["PATH"]) is None:
                notes.append(f"{peer.name}: {peer.argv[0]} not found")
                continue
            sessions.append(start_session(peer, rows, cols, deadline))
            idle[peer.name, size] = Idle()
        for_each_live(sessions, wait_until_ready)
        measure_idle(sessions, {s.peer.name: idle[s.peer.name, size] for s in sessions}, deadline)
        if with_echo:
            for name, note in measure_echo(sessions, echo_path, args.keys, echo).items():
                notes.append(f"{name}: {note}")
            for i, session in enumerate(sessions):
                if not session.live and session.ready:  # it did start: once more for the cats
                    notes.append(f"{session.peer.name}: stopped in the echo test: {session.fault}")
                    restart(sessions, i, deadline)
        for w in workloads:
            if w.skipped:
                continue
            made = files.file(w, rows, cols)
            log(f"-- {w.name} at {size_name(size)}: {made.size} bytes")
            measure_throughput(sessions, made, args.runs, deadline, throughput.setdefault((w.name, size), {}))
            files.drop(w, rows, cols)
            for_each_live(sessions, lambda s: memory_after(s, idle[s.peer.name, size]))
        for session in sessions:
            if session.restarted:
                idle[session.peer.name, size].notes.append("started again after a fault: USS after from before it")
    finally:
        for session in sessions:
            end_session(session)
        for session in sessions:
            if not session.live:
                idle[session.peer.name, size].notes.append(f"stopped answering: {session.fault}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--tallypop", default=os.path.join(here, "..", "build", "tallypop"))
    parser.add_argument("--sizes", default=SIZES, help="terminal sizes, COLSxROWS, comma-separated")
    parser.add_argument("--workloads", default=",".join(w.name for w in relay_workloads.WORKLOADS),
                        help="which to cat, comma-separated")
    parser.add_argument("--runs", type=int, default=THROUGHPUT_RUNS, help="cats of each file by each peer")
    parser.add_argument("--scale", type=float, default=1.0, help="multiplies every workload's size")
    parser.add_argument("--keys", type=int, default=300, help="keys typed for the echo latency")
    parser.add_argument("--time-limit", type=float, default=TOTAL_SECONDS, help="seconds for the whole run")
    parser.add_argument("--baseline", help="a second tallypop, measured as one more peer (\"before\")")
    args = parser.parse_args()
    sizes = parse_sizes(args.sizes)
    chosen = args.workloads.split(",")
    unknown = set(chosen) - {w.name for w in relay_workloads.WORKLOADS}
    if unknown:
        parser.error(f"no workload {', '.join(sorted(unknown))}")

    deadline = Deadline(args.time_limit)
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, lambda *_: sys.exit(1))
    work = tempfile.mkdtemp(prefix="relay-bench-")
    try:
        echo_path = os.path.join(work, "echo.py")
        with open(echo_path, "w") as f:
            f.write(ECHO_PROGRAM)
        files = relay_workloads.Files(work, chosen, args.scale, os.path.join(here, ".."),
                                      (DONE_MARK, PROMPT), log)
        workloads = files.workloads
        state = {}, {}, {}, []
        try:
            for i, size in enumerate(sizes):
                one_size(size, work, args, files, workloads, deadline, state, i == 0, echo_path)
        except OutOfTime as e:
            state[3].append(f"incomplete: {e}")
        report(workloads, files, sizes, *state)
    finally:
        kill_all_descendants()
        shutil.rmtree(work, ignore_errors=True)


def run_benchmark(main):
    """Runs main as a benchmark: it always exits 0, a fault of the benchmark itself
    shown, yet still not a failed test."""
    try:
        main()
    except SystemExit:
        pass
    except Exception:
        import traceback
        traceback.print_exc()
    sys.exit(0)


if __name__ == "__main__":
    run_benchmark(main)
