"""The report of bench/relay_bench.py: its tables and its goals, from the figures it
took (a Row for each workload, size and peer; an Idle for each relay and size).
With --baseline, a second tallypop ("before") has a column of its own in every
table, and tallypop's figure over its own; the goals are tallypop's alone."""

import dataclasses
import math
import statistics
import sys

NAMES = ("direct", "script", "tmux", "tallypop")
RELAYS = ("script", "tmux", "tallypop")
BASELINE = "before"  # the peer of --baseline


def names_in(figures):
    """The peers to show: the four, and the baseline where it was measured."""
    return NAMES + ((BASELINE,) if figures.get(BASELINE) else ())


@dataclasses.dataclass
class Row:
    """One peer's cats of one workload at one size."""
    runs: list = dataclasses.field(default_factory=list)  # MB/s
    received: list = dataclasses.field(default_factory=list)  # of what the shell wrote, per run
    changes: list = dataclasses.field(default_factory=list)  # per run: "intact", or how not
    notes: list = dataclasses.field(default_factory=list)

    @property
    def mbps(self):
        return max(self.runs) if self.runs else None

    @property
    def median(self):
        return statistics.median(self.runs) if self.runs else None


@dataclasses.dataclass
class Idle:
    """One peer's relay process at one size."""
    uss_idle: int = None
    uss_first: int = None  # after the first workload's cats
    uss_after: int = None  # after all of them
    wakeups: float = None
    notes: list = dataclasses.field(default_factory=list)


def got_all_output(row):
    """Every run brought what the shell wrote, give or take its prompts and a redraw."""
    return all(0.97 <= share <= 1.03 for share in row.received)


def intact(row):
    return all(change == "intact" for change in row.changes)


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[max(0, math.ceil(fraction * len(ordered)) - 1)]


def figure(value, form):
    return "n/a" if value is None else format(value, form)


def ratio(a, b):
    return a / b if a is not None and b else None


def echo_stats(values):
    if not values:
        return None, None
    return percentile(values, 0.5), percentile(values, 0.99)


def added(values, direct):
    (med, p99), (dmed, dp99) = echo_stats(values), echo_stats(direct)
    if med is None or dmed is None:
        return None, None
    return med - dmed, p99 - dp99


def table(header, rows):
    widths = [max(len(row[i]) for row in rows + [header]) for i in range(len(header))]
    print()
    for row in [header] + rows:
        print("  ".join(cell.rjust(w) if i else cell.ljust(w) for i, (cell, w) in enumerate(zip(row, widths))))
    print()


def row_verdict(row):
    """The goal of a row of throughput: PASS, FAIL or n/a, and of what."""
    direct, script, tmux, tally = (row.get(n, Row()).mbps for n in NAMES)
    if tally is None or script is None:
        return "n/a"
    tally_row = row["tallypop"]
    if not (got_all_output(tally_row) and intact(tally_row)):
        return "FAIL (output changed)"  # speed bought by losing output is no speed
    if tmux is None or (direct is not None and direct < 2.5 * tmux):
        return ("PASS" if tally >= 0.9 * script else "FAIL") + " (script only)"
    return "PASS" if tally >= 0.9 * script and tally >= 2.5 * tmux else "FAIL"


def size_name(size):
    rows, cols = size
    return f"{cols}x{rows}"


def log(text):
    print(text, file=sys.stderr, flush=True)


def goal(text, ok):
    print(f"{'n/a ' if ok is None else 'PASS' if ok else 'FAIL'}  {text}")


def throughput_table(workloads, files, sizes, throughput):
    """The table of throughput; how many rows have a verdict and how many pass."""
    rows, passed, counted = [], 0, 0
    with_baseline = any(BASELINE in row for row in throughput.values())
    names = NAMES + ((BASELINE,) if with_baseline else ())
    for w in workloads:
        for size in sizes:
            row = throughput.get((w.name, size))
            if row is None:
                continue
            mbps = [row[n].mbps if n in row else None for n in names]
            medians = [row[n].median if n in row else None for n in ("script", "tallypop")]
            verdict = row_verdict(row)
            counted += verdict != "n/a"
            passed += verdict.startswith("PASS")
            made = files.made.get((w.name, size if w.per_size else None))
            rows.append((w.name, size_name(size), figure(made.size / (1 << 20) if made else None, ".1f"),
                         *(figure(x, ".1f") for x in mbps), figure(ratio(mbps[3], mbps[1]), ".2f"),
                         figure(ratio(mbps[3], mbps[2]), ".2f"),
                         *((figure(ratio(mbps[3], mbps[4]), ".2f"),) if with_baseline else ()),
                         figure(ratio(medians[1], medians[0]), ".2f"), verdict))
    print("Throughput, MB/s of the file's bytes (best of the runs; \"median\": tallypop's median"
          " run over script's):")
    table(("workload", "size", "MiB", *names, "tp/script", "tp/tmux", *(("tp/before",) if with_baseline else ()),
           "median", "goal"), rows)
    for w in workloads:
        if w.skipped:
            print(f"{w.name}: skipped: {w.skipped}")
        for size in sizes:
            for name, row in throughput.get((w.name, size), {}).items():
                if row.runs:
                    log(f"{w.name} {size_name(size)} {name}: runs " + ", ".join(f"{x:.1f}" for x in row.runs))
                for note in row.notes:
                    print(f"{w.name} {size_name(size)} {name}: {note}")
    return passed, counted


def memory_table(sizes, idle):
    relays = RELAYS + ((BASELINE,) if any(name == BASELINE for name, _ in idle) else ())
    rows = []
    for size in sizes:
        script, tmux, *tallies = (idle.get((n, size), Idle()) for n in relays)
        rows.append((size_name(size), *(figure(x, "d") for x in (
            script.uss_idle, script.uss_after, tmux.uss_idle, tmux.uss_after,
            *(y for t in tallies for y in (t.uss_idle, t.uss_first, t.uss_after)))),
            *(figure(f.wakeups, ".1f") for f in (script, tmux, *tallies))))
    print("\nMemory of the relay process (USS, KiB: idle, after the first workload's cats, after all)"
          " and its wake-ups at an idle prompt:")
    table(("size", "script idle", "after", "tmux idle", "after",
           *(h for n in relays[2:] for h in (f"{n} idle", "after 1st", "after")),
           *(f"{n} wake/s" for n in relays)), rows)
    for size in sizes:
        for name in relays:
            for note in idle.get((name, size), Idle()).notes:
                print(f"{size_name(size)} {name}: {note}")


def echo_table(size, echo):
    direct, rows = echo.get("direct", []), []
    for name in names_in(echo):
        (med, p99), (add_med, add_p99) = echo_stats(echo.get(name)), added(echo.get(name), direct)
        rows.append((name, figure(med, ".0f"), figure(p99, ".0f"), figure(add_med, ".0f"), figure(add_p99, ".0f")))
    print(f"\nKey echo at {size_name(size)}, microseconds:")
    table(("peer", "median", "p99", "+median", "+p99"), rows)


def report(workloads, files, sizes, throughput, idle, echo, notes):
    passed, counted = throughput_table(workloads, files, sizes, throughput)
    memory_table(sizes, idle)
    echo_table(sizes[0], echo)
    for note in notes:
        print(note)
    print()

    goal(f"throughput: tallypop >= 0.9 x script and >= 2.5 x tmux (0.9 x script only where direct"
         f" < 2.5 x tmux), output intact: {passed} of {counted} rows pass", passed == counted if counted else None)
    tally = {size: idle.get(("tallypop", size), Idle()) for size in sizes}
    for size in sizes:
        tmux = idle.get(("tmux", size), Idle())
        goal(f"tallypop idle USS <= tmux's at {size_name(size)}", None if tally[size].uss_idle is None
             or tmux.uss_idle is None else tally[size].uss_idle <= tmux.uss_idle)
    small = idle.get(("tallypop", (24, 80)), Idle()).uss_idle
    goal("tallypop idle USS < 1024 KiB at 80x24", None if small is None else small < 1024)
    for size in sizes:
        stages = sum((w.name, size) in throughput for w in workloads)
        first, after = tally[size].uss_first, tally[size].uss_after
        bound = None if first is None else first + 64 + 128 * size[0] * size[1] // 1024
        goal(f"tallypop USS after all the cats <= after the first workload's + 64 KiB + 128 B a cell"
             f" at {size_name(size)} ({figure(bound, 'd')} KiB)",
             None if bound is None or after is None or stages < 2 else after <= bound)
    wakeups = [t.wakeups for t in tally.values() if t.wakeups is not None]
    goal("tallypop wake-ups 0/s when idle, at every size", max(wakeups) == 0 if wakeups else None)
    tally_added, tmux_added, script_added = (added(echo.get(n), echo.get("direct"))[0]
                                             for n in ("tallypop", "tmux", "script"))
    goal("tallypop added echo latency (median) <= 0.7 x tmux's",
         None if tally_added is None or tmux_added is None else tally_added <= 0.7 * tmux_added)
    goal("tallypop added echo latency (median) <= script's",
         None if tally_added is None or script_added is None else tally_added <= script_added)
