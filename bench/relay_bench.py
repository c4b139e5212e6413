#!/usr/bin/env python3
"""The resident relay (`tallypop /R /Q`) against its peers, seen from the user's terminal.

The benchmark holds a pty pair for each peer: the master is the user's terminal
(80x24), and the peer runs as the program of the slave. Every peer runs the same
`bash --norc --noprofile`, started by a wrapper that fixes its prompt:

  direct    the shell straight on the slave (the floor)
  script    script -q -c WRAPPER /dev/null
  tmux      tmux on a socket of its own, no status line, running the shell
  tallypop  tallypop /R /Q with SHELL=WRAPPER

The peers run side by side, each stage over all of them in turn (the keys of the
echo test interleaved), so that a burst of load elsewhere falls on all of them.
For each it measures:
  throughput  `cat` of a 64 MiB file of text with SGR colours and UTF-8, from the
              first byte read after the command is typed to the end marker; the
              file's size over that time, best of 5; the bytes received are counted
              and compared with what the shell wrote, so a relay that drops or
              changes output shows up (tmux redraws its screen instead of passing
              the output on, so it is never intact and its count is no loss)
  echo        one byte typed at a time into a raw echo program, until its echo
              reaches the master: median and p99 over the keys, and what the relay
              adds over the direct pty
  memory      private memory (Private_Clean + Private_Dirty) of the relay process
              (script, the tmux server, tallypop) idle after start and after the cats
  wake-ups    context switches of the relay's threads over 5 s at an idle prompt

and prints one table and the goals with PASS or FAIL. It always exits 0: it is a
benchmark, not a test. Every child, and the tmux server, is killed on every way out;
every read has a time-out, and the whole run stops at about three minutes.

Usage:
  python3 bench/relay_bench.py [--tallypop build/tallypop] [--mib 64] [--keys 300]

Run it on a quiet machine at normal priority, two or three times, and compare.
"""

import argparse
import ctypes
import dataclasses
import fcntl
import math
import os
import random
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

ROWS, COLS = 24, 80
PROMPT = b"RB-PROMPT> "
# The shell computes the marker, so the echo of the typed command never matches it.
DONE_COMMAND = "echo DONE-$((6*7))-MARK"
DONE_MARK = b"DONE-42-MARK"
ECHO_READY = b"ECHO-READY"
ECHO_QUIT = b"Q"
KEY_BYTES = b"abcdefghijklmnopqrstuvwxyz"
THROUGHPUT_RUNS = 5  # the peers vary by up to 2x from run to run on a shared machine
IDLE_SECONDS = 5.0
TOTAL_SECONDS = 175.0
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
    """A peer that did not answer in time: it drops out of the run."""


class OutOfTime(Exception):
    """The whole run's time is up: the figures so far are reported."""


@dataclasses.dataclass
class Peer:
    name: str
    argv: list
    env: dict
    relays: bool = True  # false for the direct pty, which has no process between
    tmux_socket: str = ""  # set for tmux: its server is the relay


@dataclasses.dataclass
class Result:
    name: str
    mbps: float = None
    runs: list = dataclasses.field(default_factory=list)
    received: list = dataclasses.field(default_factory=list)  # of what the shell wrote, per run
    changes: list = dataclasses.field(default_factory=list)  # per run: "intact", or how not
    echo: list = dataclasses.field(default_factory=list)
    uss_idle: int = None
    uss_after: int = None
    wakeups: float = None
    notes: list = dataclasses.field(default_factory=list)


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


# --- the text that is cat'ed ----------------------------------------------------------

WORDS = ("the of and to in is that for it as was with be by on not he this are or his from "
         "at which but have an they you were her all she there would their we him been has "
         "when who will more no if out so said what up its about into than them can only "
         "other new some could time these two may then do first any my now such like our "
         "over man me even most made after also did many before must through back years "
         "where much your way well down should because each just those people how too").split()
UNICODE_WORDS = ["café", "naïve", "—", "漢字", "日本語", "Grüße", "€12", "façade", "…", "Ελλάδα"]
SGR_WRAPS = [("\x1b[31m", "\x1b[0m"), ("\x1b[32m", "\x1b[0m"), ("\x1b[33m", "\x1b[0m"),
             ("\x1b[34m", "\x1b[0m"), ("\x1b[1m", "\x1b[0m"), ("\x1b[38;5;208m", "\x1b[0m"),
             ("\x1b[1;36m", "\x1b[0m"), ("\x1b[7m", "\x1b[27m")]


def text_block(rng, size):
    lines, total = [], 0
    while total < size:
        width, words = 0, []
        limit = rng.randint(20, 78)
        while True:
            roll = rng.random()
            word = rng.choice(UNICODE_WORDS) if roll < 0.06 else rng.choice(WORDS)
            if width + len(word) + 1 > limit:
                break
            width += len(word) + 1
            if roll > 0.82:
                start, end = rng.choice(SGR_WRAPS)
                word = start + word + end
            words.append(word)
        line = (" ".join(words) + "\n").encode()
        lines.append(line)
        total += len(line)
    return b"".join(lines)


def write_text_file(path, size):
    """Writes about `size` bytes of whole lines; returns the file's size and what a
    shell's pty makes of it (each newline a CR LF)."""
    block = text_block(random.Random(1), 2 << 20)
    data = block * (size // len(block) + 1)
    data = data[:data.rindex(b"\n", 0, size) + 1]
    with open(path, "wb") as f:
        f.write(data)
    return len(data), data.replace(b"\n", b"\r\n")


# --- processes ---------------------------------------------------------------------

def descendants():
    """Every process below this one; orphans of ours come back to us as the subreaper."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                parents[int(entry)] = int(fields[1])
            except (OSError, IndexError, ValueError):
                pass
    found, frontier = set(), {os.getpid()}
    while frontier:
        frontier = {pid for pid, ppid in parents.items() if ppid in frontier and pid not in found}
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


def kill_all_descendants():
    for pid in descendants():
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    time.sleep(0.05)
    reap()


def spawn_on_slave(argv, env):
    master, slave = os.openpty()
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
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

    def type(self, data):
        os.write(self.fd, data)

    def read_into(self, timeout):
        """Bytes now in the buffer; 0 when the program has gone, None on a time-out."""
        ready, _, _ = select.select([self.fd], [], [], self.deadline.left(timeout))
        if not ready:
            return None
        try:
            return os.readv(self.fd, [self.buffer])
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


class OutputCheck:
    """Whether the bytes read hold the shell's output unchanged, somewhere after the
    echo of the command: a relay that passes bytes through must pass them all, as
    they were. One that redraws the screen instead (tmux) fails this by design."""

    def __init__(self, expected):
        self.expected = expected
        self.head = b""  # what came before the output was found
        self.matched = None  # bytes of the output matched, once its start was found
        self.first_difference = None

    def feed(self, chunk):
        if self.first_difference is not None or self.matched == len(self.expected):
            return
        if self.matched is None:
            self.head += chunk
            start = self.head.find(self.expected[:256])
            if start < 0:
                if len(self.head) > 1 << 16:
                    self.first_difference = 0
                return
            chunk, self.matched = self.head[start:], 0
        count = min(len(chunk), len(self.expected) - self.matched)
        if self.expected.startswith(chunk[:count], self.matched):
            self.matched += count
        else:
            part = bytes(chunk[:count])
            self.first_difference = self.matched + next(
                i for i in range(count) if part[i] != self.expected[self.matched + i])

    def intact(self):
        return self.matched == len(self.expected)

    def describe(self):
        if self.intact():
            return "intact"
        if self.first_difference is not None:
            return "not found" if self.matched is None else f"differs at byte {self.first_difference}"
        return "not found" if self.matched is None else f"cut short at byte {self.matched}"


def throughput_run(term, path, expected):
    """Seconds from the first byte after the command to the marker, the bytes read,
    and the check of their content. The bytes are checked once the run is timed:
    the reader shares the machine with the peer, and checking as it reads made it,
    not the peer, what the run measured."""
    term.drain()
    term.type(f"cat {path}; {DONE_COMMAND}\r".encode())
    chunks = []
    first = None
    received, tail = 0, b""
    while True:
        count = term.read_into(30.0)
        if not count:
            raise Timeout(f"no end marker after {received} of {len(expected)} bytes"
                          + (" (the program ended)" if count == 0 else ""))
        now = time.perf_counter()
        if first is None:
            first = now
        received += count
        chunk = bytes(term.view[:count])
        chunks.append(chunk)
        seen = tail + chunk
        if DONE_MARK in seen:
            term.pending = seen[seen.index(DONE_MARK) + len(DONE_MARK):]
            term.wait_for(PROMPT, 10.0)
            check = OutputCheck(expected)
            check.feed(b"".join(chunks))
            return now - first, received, check
        tail = seen[-len(DONE_MARK):]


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


def got_all_output(result):
    """Every run brought what the shell wrote, give or take its prompts and a redraw."""
    return all(0.97 <= share <= 1.03 for share in result.received)


def intact(result):
    return all(change == "intact" for change in result.changes)


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[max(0, math.ceil(fraction * len(ordered)) - 1)]


@dataclasses.dataclass
class Session:
    peer: Peer
    result: Result
    term: Terminal
    child: int
    relay: int = None  # the process that relays: none for the direct pty
    lost_keys: int = 0
    live: bool = True


def start_session(peer, deadline):
    master, child = spawn_on_slave(peer.argv, peer.env)
    return Session(peer, Result(peer.name), Terminal(master, deadline), child)


def wait_until_ready(session):
    session.term.wait_for(PROMPT, 10.0)
    peer = session.peer
    if peer.tmux_socket:
        session.relay = int(tmux_command(peer, "display-message", "-p", "#{pid}").stdout.strip())
    elif peer.relays:
        session.relay = session.child


def end_session(session):
    """Lets the shell exit so each peer tidies up after itself; the caller kills what is left."""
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
            session.live = False
            session.result.notes.append(f"stopped: {e}")
            log(f"{session.peer.name}: stopped: {e}")


def measure_idle(sessions, deadline):
    relays = [s for s in sessions if s.relay is not None]
    time.sleep(deadline.left(1.0))  # let each peer settle after its first prompt
    before = {}

    def first_look(session):
        session.result.uss_idle = private_kib(session.relay)
        before[session.relay] = context_switches(session.relay)

    def second_look(session):
        result = session.result
        result.wakeups = (context_switches(session.relay) - before[session.relay]) / IDLE_SECONDS
        log(f"{result.name}: idle USS {result.uss_idle} KiB, {result.wakeups:.1f} wake-ups/s")

    for_each_live(relays, first_look)
    time.sleep(deadline.left(IDLE_SECONDS))
    for_each_live(relays, second_look)


def measure_echo(sessions, echo_path, keys):
    for_each_live(sessions, lambda s: start_echo(s.term, echo_path))

    def one_key(session, key):
        latency = echo_once(session.term, key)
        if latency is None:
            session.lost_keys += 1
            if session.lost_keys > 5:
                raise Timeout(f"{session.lost_keys} keys never came back")
        else:
            session.result.echo.append(latency)

    for i in range(keys):
        key = KEY_BYTES[i % len(KEY_BYTES):][:1]
        for_each_live(sessions, lambda s: one_key(s, key))
        time.sleep(0.002)
    for_each_live(sessions, lambda s: stop_echo(s.term))
    for s in sessions:
        if s.lost_keys:
            s.result.notes.append(f"{s.lost_keys} of {keys} echoes never arrived")


def measure_throughput(sessions, text):
    path, size, expected = text

    def one_run(session):
        seconds, received, check = throughput_run(session.term, path, expected)
        result = session.result
        result.runs.append(size / seconds / 1e6)
        result.received.append(received / len(expected))
        log(f"{result.name}: {result.runs[-1]:.1f} MB/s, {received} of {len(expected)} bytes")
        result.changes.append(check.describe())

    for _ in range(THROUGHPUT_RUNS):
        for_each_live(sessions, one_run)
    for s in sessions:
        result = s.result
        if result.runs:
            result.mbps = max(result.runs)
        if not intact(result):
            result.notes.append("output as the shell wrote it: " + ", ".join(result.changes))
        if not got_all_output(result):
            result.notes.append("received " + ", ".join(f"{share:.1%}" for share in result.received)
                                + " of the bytes the shell wrote")

    def memory_after(session):
        if session.relay is not None and session.result.runs:
            session.result.uss_after = private_kib(session.relay)

    for_each_live(sessions, memory_after)


# --- the report ----------------------------------------------------------------------

def figure(value, form):
    return "n/a" if value is None else format(value, form)


def ratio(a, b):
    return a / b if a is not None and b else None


def echo_stats(result):
    if not result.echo:
        return None, None
    return percentile(result.echo, 0.5), percentile(result.echo, 0.99)


def added(result, direct):
    (med, p99), (dmed, dp99) = echo_stats(result), echo_stats(direct)
    if med is None or dmed is None:
        return None, None
    return med - dmed, p99 - dp99


def report(results):
    by_name = {r.name: r for r in results}
    tmux, script, direct, tally = (by_name[n] for n in ("tmux", "script", "direct", "tallypop"))
    header = ("peer", "MB/s", "x tmux", "x script", "recv %", "intact", "echo med us", "echo p99 us",
              "+med us", "+p99 us", "USS idle KiB", "USS after KiB", "wake/s")
    rows = []
    for r in results:
        med, p99 = echo_stats(r)
        add_med, add_p99 = added(r, direct)
        rows.append((r.name, figure(r.mbps, ".1f"), figure(ratio(r.mbps, tmux.mbps), ".2f"),
                     figure(ratio(r.mbps, script.mbps), ".2f"),
                     figure(100 * r.received[r.runs.index(r.mbps)] if r.runs else None, ".1f"),
                     "n/a" if not r.changes else "yes" if intact(r) else "no",
                     figure(med, ".0f"), figure(p99, ".0f"), figure(add_med, ".0f"), figure(add_p99, ".0f"),
                     figure(r.uss_idle, "d"), figure(r.uss_after, "d"), figure(r.wakeups, ".1f")))
    widths = [max(len(row[i]) for row in rows + [header]) for i in range(len(header))]
    print()
    for row in [header] + rows:
        print("  ".join(cell.rjust(w) if i else cell.ljust(w) for i, (cell, w) in enumerate(zip(row, widths))))
    print()
    for r in results:
        if r.runs:
            print(f"{r.name}: runs " + ", ".join(f"{x:.1f}" for x in r.runs) + " MB/s")
        for note in r.notes:
            print(f"{r.name}: {note}")
    print()

    def goal(text, ok):
        print(f"{'n/a ' if ok is None else 'PASS' if ok else 'FAIL'}  {text}")

    def compare(a, b, bound):
        return None if a is None or b is None else a >= bound * b

    whole = got_all_output(tally) and intact(tally)  # speed bought by losing output is no speed
    goal("tallypop throughput >= 2.5 x tmux", compare(tally.mbps, tmux.mbps, 2.5) and whole)
    goal("tallypop throughput >= 0.9 x script", compare(tally.mbps, script.mbps, 0.9) and whole)
    tally_added, tmux_added = added(tally, direct)[0], added(tmux, direct)[0]
    goal("tallypop added echo latency (median) <= 0.7 x tmux's",
         None if tally_added is None or tmux_added is None else tally_added <= 0.7 * tmux_added)
    goal("tallypop USS idle < 1024 KiB", None if tally.uss_idle is None else tally.uss_idle < 1024)
    goal("tallypop wake-ups 0/s when idle", None if tally.wakeups is None else tally.wakeups == 0)


# --- the run -------------------------------------------------------------------------

def peers(work, tallypop):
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
    socket = f"bench-{os.getpid()}"
    return [
        Peer("direct", [wrapper], base, relays=False),
        Peer("script", ["script", "-q", "-c", wrapper, "/dev/null"], base),
        Peer("tmux", ["tmux", "-L", socket, "-f", tmux_conf, "new-session", wrapper], base,
             tmux_socket=socket),
        Peer("tallypop", [tallypop, "/R", "/Q"], dict(base, SHELL=wrapper)),
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--tallypop", default=os.path.join(here, "..", "build", "tallypop"))
    parser.add_argument("--mib", type=int, default=64, help="size of the cat'ed file")
    parser.add_argument("--keys", type=int, default=300, help="keys typed for the echo latency")
    args = parser.parse_args()

    deadline = Deadline(TOTAL_SECONDS)
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, lambda *_: sys.exit(1))
    work = tempfile.mkdtemp(prefix="relay-bench-")
    sessions = []
    try:
        text_path = os.path.join(work, "text")
        size, expected = write_text_file(text_path, args.mib << 20)
        echo_path = os.path.join(work, "echo.py")
        with open(echo_path, "w") as f:
            f.write(ECHO_PROGRAM)
        log(f"text: {size} bytes, {len(expected) - size} lines")
        results = []
        for peer in peers(work, os.path.abspath(args.tallypop)):
            if shutil.which(peer.argv[0], path=peer.env["PATH"]) is None:
                results.append(Result(peer.name, notes=[f"{peer.argv[0]} not found"]))
                continue
            sessions.append(start_session(peer, deadline))
            results.append(sessions[-1].result)
        try:
            for_each_live(sessions, wait_until_ready)
            measure_idle(sessions, deadline)
            measure_echo(sessions, echo_path, args.keys)
            measure_throughput(sessions, (text_path, size, expected))
        except OutOfTime as e:
            for result in results:
                result.notes.append(f"incomplete: {e}")
        for session in sessions:
            end_session(session)
        report(results)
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
