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
              file's size over that time, in MB/s, best of --runs (and, for a
              second look, tallypop's median run over script's). The bytes received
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
at --time-limit seconds (the default run takes about 15 minutes on a quiet machine),
reporting what it has. A peer that stops answering during a cat (or the echo test) is
started again for the next workload.

Usage:
  python3 bench/relay_bench.py [--tallypop build/tallypop] [--sizes 80x24,200x60,400x120]
      [--workloads mixed,editor,random,g++,grep,ls,git-log,diff] [--runs 15] [--scale 1]
      [--keys 300] [--time-limit 1800] [--baseline OLD-BUILD/tallypop]

--scale multiplies every workload's size (0.25 for a quick look). To profile one row:
  python3 bench/relay_bench.py --sizes 80x24 --workloads grep --runs 1 --keys 20

Run it on a quiet machine at normal priority, two or three times, and compare.
"""

import argparse
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ left in the tree by the imports below
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import relay_workloads  # noqa: E402  the files that are cat'ed
from pty_processes import (Deadline, OutOfTime, kill_all_descendants, log, run_benchmark,  # noqa: E402
                           take_charge_of_children)
from pty_processes import private_kib  # noqa: E402,F401  bench/foreground_bench.py takes it from here
from relay_echo import ECHO_PROGRAM, measure_echo  # noqa: E402  the key echo
from relay_idle import measure_idle, memory_after  # noqa: E402  memory and wake-ups
from relay_peers import (PROMPT, end_session, for_each_live, peers, restart,  # noqa: E402  the peers on their ptys
                         start_session, wait_until_ready)
from relay_report import Idle, report, size_name  # noqa: E402
from relay_throughput import DONE_MARK, measure_throughput  # noqa: E402  the cats

SIZES = "80x24,200x60,400x120"
# A cat of short lines runs in one of two states of the kernel's pty pipeline, about
# 2x apart, for the direct pty and every relay alike, and a state lasts for seconds.
# Best of 15 alternated runs finds each peer's faster state: with 5, a peer missed it
# in some row of most runs, by chance.
THROUGHPUT_RUNS = 15
TOTAL_SECONDS = 1800.0


# --- the run -----------------------------------------------------------------------

def parse_sizes(text):
    sizes = []
    for part in text.split(","):
        cols, rows = (int(n) for n in part.lower().split("x"))
        sizes.append((rows, cols))
    return sizes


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
    take_charge_of_children()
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


if __name__ == "__main__":
    run_benchmark(main)
