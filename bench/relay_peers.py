"""The peers of bench/relay_bench.py and the user's terminal they run on: each peer's
command line and environment, starting one on a pty at a size until its first
prompt, typing and reading at the master with a time-out on every wait, starting
one again after a fault, and ending it with all it started."""

import dataclasses
import os
import re
import select
import subprocess
import time

from pty_processes import Timeout, descendants, kill, log, process_exited, spawn_on_slave
from relay_report import BASELINE, size_name

PROMPT = b"RB-PROMPT> "

# CSI, OSC, charset designations and two-byte escapes: what a multiplexer puts
# around the echoed character when it redraws it.
ESCAPE = re.compile(rb"\x1b\[[0-?]*[ -/]*[@-~]|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)|\x1b[()][0-~]|\x1b[^\[\]()]")


@dataclasses.dataclass
class Peer:
    name: str
    argv: list
    env: dict
    relays: bool = True  # false for the direct pty, which has no process between
    tmux_socket: str = ""  # set for tmux: its server is the relay


def tmux_command(peer, *args):
    return subprocess.run(["tmux", "-L", peer.tmux_socket, *args], env=peer.env, capture_output=True,
                          text=True, timeout=5)


# --- the user's terminal -----------------------------------------------------------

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


# --- sessions ----------------------------------------------------------------------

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
