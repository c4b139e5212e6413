#!/usr/bin/env python3
"""What a foreground run of tallypop costs while it waits, types and leaves, against
bc and python3 on the same pty, in one run.

  idle       context switches (voluntary + nonvoluntary, /proc/PID/status) over 5 s
             of a run left alone in a tmux window, and in a pty of our own
  burst      39 keys and ENTER written in one write: the time from the write to the
             last output before 30 ms of quiet, and the write(2) calls it took
             (syscw of /proc/PID/io); the best of several
  key        bytes written for a typed digit: the first after the start (the cursor
             then waits to wrap at the bottom right, so its place is not known), and
             the next one
  leave      bytes from ESC (tallypop, ESCDELAY=1) or the end of input (the peers)
             to the process's exit, and whether a clear or a full frame comes first
  USS        private memory (Private_Clean + Private_Dirty of /proc/PID/smaps_rollup)
             once started and quiet; the median of several starts, as the pages the
             kernel maps around each fault vary with where the program is loaded

tallypop runs as `tallypop /X` (the float calculator's formula line); bc as `bc -q`,
python3 as `python3 -q -i` (its interactive prompt). It prints one table and exits 0:
it is a benchmark, not a test. Needs tmux and bc (apt-get install tmux bc).

Usage: python3 bench/foreground_bench.py [--tallypop build/tallypop] [--repeats 7]
                                         [--baseline other/tallypop]
"""

import argparse
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import subprocess
import sys
import termios
import time

sys.dont_write_bytecode = True  # no __pycache__ left in the tree by the import below
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import relay_bench as rb  # noqa: E402  private_kib

COLUMNS, ROWS = 80, 25
BURST = "12345+67890*2-111/3+99999-12345+6789*22"  # 39 keys
assert len(BURST) == 39


def switches(pid):
    total = 0
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                total += int(line.split()[1])
    return total


def write_calls(pid):
    with open(f"/proc/{pid}/io") as f:
        for line in f:
            if line.startswith("syscw:"):
                return int(line.split()[1])
    return 0


class Session:
    """A program on a pty of its own: the master is its terminal."""

    def __init__(self, argv, env=None):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.execvpe(argv[0], argv, {**os.environ, "TERM": "xterm-256color", **(env or {})})
            finally:
                os._exit(127)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        os.kill(self.pid, signal.SIGWINCH)

    def read_until_quiet(self, quiet_s=0.03, longest_s=5.0):
        """Bytes until the terminal has been quiet for quiet_s; and the time of the last read."""
        data, last = b"", time.monotonic()
        end = last + longest_s
        while time.monotonic() < end:
            ready, _, _ = select.select([self.fd], [], [], quiet_s)
            if not ready:
                break
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            data += chunk
            last = time.monotonic()
        return data, last

    def close(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        try:
            os.waitpid(self.pid, 0)
        except ChildProcessError:
            pass
        os.close(self.fd)

    def exited(self, timeout_s=2.0):
        end = time.monotonic() + timeout_s
        while time.monotonic() < end:
            pid, _ = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                return True
            time.sleep(0.002)
        return False


def programs(tallypop, baseline):
    runs = [("tallypop", [tallypop, "/X"], {"ESCDELAY": "1"})]
    if baseline:
        runs.append(("baseline", [baseline, "/X"], {"ESCDELAY": "1"}))
    return runs + [
        ("bc", ["bc", "-q"], {}),
        ("python3", [sys.executable, "-q", "-i"], {"PYTHONSTARTUP": ""}),
    ]


def idle_in_tmux(argv, env):
    server = f"fgbench{os.getpid()}"
    command = " ".join(f"{k}={v}" for k, v in env.items()) + " " + " ".join(argv)
    subprocess.run(["tmux", "-L", server, "new-session", "-d", "-x", str(COLUMNS), "-y", str(ROWS),
                    f"exec env {command}"], check=True)
    try:
        time.sleep(1.0)
        pid = int(subprocess.run(["tmux", "-L", server, "list-panes", "-F", "#{pane_pid}"],
                                 capture_output=True, text=True, check=True).stdout.split()[0])
        before = switches(pid)
        time.sleep(5.0)
        return switches(pid) - before
    finally:
        subprocess.run(["tmux", "-L", server, "kill-server"], capture_output=True)


def idle_in_pty(argv, env):
    s = Session(argv, env)
    try:
        s.read_until_quiet(0.3)
        before = switches(s.pid)
        end = time.monotonic() + 5.0
        while time.monotonic() < end:  # keep reading so that output never blocks it
            select.select([s.fd], [], [], 0.5)
            s.read_until_quiet(0.01, 0.5)
        return switches(s.pid) - before
    finally:
        s.close()


def burst(argv, env, repeats):
    best = None
    for _ in range(repeats):
        s = Session(argv, env)
        try:
            s.read_until_quiet(0.3)
            writes = write_calls(s.pid)
            start = time.monotonic()
            os.write(s.fd, (BURST + "\r").encode())
            data, last = s.read_until_quiet()
            run = ((last - start) * 1000, write_calls(s.pid) - writes, len(data))
            if best is None or run[0] < best[0]:
                best = run
        finally:
            s.close()
    return best


def key_bytes(argv, env):
    s = Session(argv, env)
    try:
        s.read_until_quiet(0.3)
        sizes = []
        for key in (b"7", b"8"):
            os.write(s.fd, key)
            data, _ = s.read_until_quiet(0.1)
            sizes.append(len(data))
        return sizes
    finally:
        s.close()


def memory(argv, env, repeats):
    sizes = []
    for _ in range(repeats):
        s = Session(argv, env)
        try:
            s.read_until_quiet(0.3)
            sizes.append(rb.private_kib(s.pid))
        finally:
            s.close()
    return sorted(sizes)[len(sizes) // 2]


def leave(name, argv, env):
    s = Session(argv, env)
    try:
        s.read_until_quiet(0.3)
        os.write(s.fd, b"\x1b" if name in ("tallypop", "baseline") else b"\x04")
        data, _ = s.read_until_quiet(0.1, 2.0)
        cleared = b"\x1b[2J" in data
        return len(data), cleared, s.exited()
    finally:
        s.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tallypop", default="build/tallypop")
    parser.add_argument("--repeats", type=int, default=7)
    parser.add_argument("--baseline", help="another tallypop binary, measured as a row of its own")
    args = parser.parse_args()
    tallypop = os.path.abspath(args.tallypop)
    for tool in ("tmux", "bc"):
        if shutil.which(tool) is None:
            sys.exit(f"foreground_bench: {tool} is not installed (apt-get install {tool})")

    rows = []
    baseline = os.path.abspath(args.baseline) if args.baseline else None
    for name, argv, env in programs(tallypop, baseline):
        rows.append((name, idle_in_tmux(argv, env), idle_in_pty(argv, env), burst(argv, env, args.repeats),
                     key_bytes(argv, env), leave(name, argv, env), memory(argv, env, args.repeats)))

    print(f"{'':10} {'idle 5 s':>17} {'burst of 40 keys':>26} {'key bytes':>13} {'leave':>20} {'USS':>7}")
    print(f"{'':10} {'tmux':>8} {'pty':>8} {'ms':>8} {'writes':>8} {'bytes':>8} {'first':>6} {'next':>6} "
          f"{'bytes':>7} {'clear':>6} {'exit':>5} {'KiB':>7}")
    for name, idle_tmux, idle_pty, (ms, writes, out), (first, second), (left, cleared, exited), uss in rows:
        print(f"{name:10} {idle_tmux:8d} {idle_pty:8d} {ms:8.2f} {writes:8d} {out:8d} {first:6d} {second:6d} "
              f"{left:7d} {'yes' if cleared else 'no':>6} {'yes' if exited else 'no':>5} {uss:7d}")
    ours, bc = rows[0], next(r for r in rows if r[0] == "bc")
    print()
    print(f"idle wake-ups in 5 s: tallypop {ours[1]} in tmux, bc {bc[1]} (goal 0)")
    print(f"burst: {ours[3][0]:.2f} ms in {ours[3][1]} write(s), {ours[3][0] / bc[3][0]:.2f} x bc's "
          f"{bc[3][0]:.2f} ms (goal: one write, at most 1.1 x)")
    print(f"a typed key: {ours[4][0]} bytes the first, {ours[4][1]} the next (goal at most 20)")
    print(f"leaving: {ours[5][0]} bytes, {'a clear first' if ours[5][1] else 'no frame first'}")
    print(f"memory: {ours[6]} KiB private, bc {bc[6]} KiB (goal under 600)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
