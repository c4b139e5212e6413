"""Key echo of bench/relay_bench.py: a raw echo program started in each peer's shell,
then one byte typed at a time into every peer in turn, timed until its echo reaches
the master."""

import sys
import time

from pty_processes import Timeout
from relay_peers import ESCAPE, PROMPT, for_each_live

ECHO_READY = b"ECHO-READY"
ECHO_QUIT = b"Q"
KEY_BYTES = b"abcdefghijklmnopqrstuvwxyz"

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
