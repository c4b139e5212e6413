"""Programs on a pty for the benchmarks: starting one on the slave of a new pty pair,
finding and killing every process below this one, what /proc says of a process's
memory, wake-ups and time on a CPU, and the time limit of a whole run.
bench/relay_bench.py and bench/popup_bench.py build on it."""

import ctypes
import fcntl
import os
import signal
import struct
import sys
import termios
import time

ROWS, COLS = 24, 80  # the size of a pty unless one is asked for
PR_SET_CHILD_SUBREAPER = 36


class Timeout(Exception):
    """A peer that did not answer in time: it drops out of the stage."""


class OutOfTime(Exception):
    """The whole run's time is up: the figures so far are reported."""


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


def take_charge_of_children():
    """Orphans of ours come back to us (as the subreaper), and a signal ends the run
    through its clean-up."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, lambda *_: sys.exit(1))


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


# --- /proc figures -----------------------------------------------------------------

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


def scheduling(pid):
    """Nanoseconds `pid` has run on a CPU and waited for one (its /proc schedstat)."""
    try:
        with open(f"/proc/{pid}/schedstat") as f:
            ran, waited, _ = f.read().split()
        return int(ran), int(waited)
    except (OSError, ValueError):
        return 0, 0
