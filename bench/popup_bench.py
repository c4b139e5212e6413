#!/usr/bin/env python3
"""The pop-up of the resident copy (`tallypop /R /Q`) over a running program, seen from
the user's terminal.

The benchmark holds a pty pair (the master is the user's terminal, 80x24) and runs
`tallypop /R /Q` with SHELL set to a wrapper that runs one of two programs, both with
echo off, both reading and dropping what is typed to them (so that the ESC after an
ESC ESC does not pile up):

  screen    draws a full screen of coloured blocks (bold, underline, UTF-8, wide
            characters across the window's left and right edges), leaves the cursor
            at row 20, column 30, and then waits quietly
  printing  clears the screen and prints "line N" every 5 ms, each line in one write

Every byte read from the master is kept and fed to a libvterm screen of its own, so
that what the terminal shows can be checked without tmux (an oracle apart from the
program's own screen model: `apt-get install libvterm0`, which nothing else needs). tallypop runs with
ESCDELAY=1: the ESC that closes the window is taken after 1 ms.

Over the screen program:
  pop-up    ESC '1' written, then read until the master has been quiet for 20 ms; the
            latency is the time of the last read before the quiet, from the write;
            the window must be at rows 5..15, columns 10..70, and nothing else changed
  restore   the same from the closing ESC; raw, and net of the 1 ms escape delay; the
            screen and the cursor must be exactly as before the pop-up; then the same
            again closed by ESC ESC, which is taken at once
  bytes     of one pop-up and one restore, against a floor computed from the cells:
            the UTF-8 bytes of the 671 cells, a cursor move to each of the 11 rows,
            and 8 bytes (ESC [ fg ; bg m) for each change of pen along them
  For each timed drawing it also takes, from /proc/PID/schedstat, how long the relay
  ran and how long it and the reader waited for a CPU: the slowest three pop-ups and
  restores are listed with them, so that an outlier shows whether the relay worked
  longer or a process was kept from running.

Over the printing program, in one session:
  memory    the relay's USS (Private_Clean + Private_Dirty) idle, after 100 and after
            10,000 pop-ups, each closed by ESC ESC as soon as the window is drawn
            (the end of a drawing is its "show the cursor", which the program never
            writes); the pop-up and restore times of these are reported too
  soak      1,000 pop-ups with random calculator keys (digits, + - * /, ENTER, TAB,
            ALT-F, ALT-M, ALT-2, ALT-3), each closed by ESC; every window must open
            and close. Then the program is stopped (by a "Q" typed to it) and the
            stream is checked: every "line N" followed by CR LF arrived, in order,
            none missing or twice; with every drawing (hide the cursor .. show it)
            taken out, what is left holds the program's output exactly; and the
            final screen is the one the program's output alone gives

It prints one table with PASS or FAIL against the goals and always exits 0: it is a
benchmark, not a test. Every child is killed on every way out; every read has a
time-out, and the whole run stops at about four minutes.

Usage:
  python3 bench/popup_bench.py [--tallypop build/tallypop] [--popups 100]
                               [--memory-popups 10000] [--soak 1000] [--seed 1]
"""

import argparse
import gc
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ left in the tree by the imports below
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from popup_figures import Figures  # noqa: E402
from popup_measures import measure_memory, measure_screen_program, soak  # noqa: E402
from popup_programs import PRINTING_PROGRAM, SCREEN_PROGRAM  # noqa: E402
from popup_report import report  # noqa: E402
from popup_screen import vterm_library  # noqa: E402
from popup_session import end_session, start_session  # noqa: E402
from popup_stream import check_stream  # noqa: E402
from pty_processes import (Deadline, OutOfTime, Timeout, kill_all_descendants, log, run_benchmark,  # noqa: E402
                           take_charge_of_children)

TOTAL_SECONDS = 230.0


# --- the run -----------------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--tallypop", default=os.path.join(here, "..", "build", "tallypop"))
    parser.add_argument("--popups", type=int, default=100, help="timed pop-ups over the screen program")
    parser.add_argument("--memory-popups", type=int, default=10000, help="pop-ups over the printing program")
    parser.add_argument("--soak", type=int, default=1000, help="pop-ups with random keys (0: none)")
    parser.add_argument("--seed", type=int, default=1, help="of the soak's keys")
    args = parser.parse_args()

    deadline = Deadline(TOTAL_SECONDS)
    take_charge_of_children()
    gc.disable()  # no collector pauses inside a timed read
    lib = vterm_library()
    tallypop = os.path.abspath(args.tallypop)
    work = tempfile.mkdtemp(prefix="popup-bench-")
    figures, sessions = Figures(), []
    log(f"load average at the start: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    def over_screen(session):
        measure_screen_program(session, figures, args.popups)

    def over_printing(session):
        measure_memory(session, figures, args.memory_popups)
        soak(session, figures, args.soak, args.seed)

    try:
        # Each program in a session of its own; one that fails leaves the other measured.
        for name, program, measure in [("screen", SCREEN_PROGRAM, over_screen),
                                       ("printing", PRINTING_PROGRAM, over_printing)]:
            try:
                session = start_session(name, work, tallypop, program, deadline, lib)
                sessions.append(session)
                measure(session)
                log(f"{name}: measured")
            except (Timeout, OSError) as e:
                figures.notes.append(f"{name}: stopped early: {type(e).__name__}: {e}")
                log(f"{name}: stopped early: {e}")
            except OutOfTime as e:
                figures.notes.append(f"{name}: stopped early: {e}")
                break
            finally:
                if sessions and sessions[-1].name == name:
                    end_session(sessions[-1])
        printing = next((s for s in sessions if s.name == "printing"), None)
        if printing is not None and printing.master.gone:
            check_stream(printing, figures, lib)
        report(figures, sessions)
    finally:
        kill_all_descendants()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    run_benchmark(main)
