"""The report of bench/popup_bench.py: one table of its figures with PASS or FAIL
against the goals, then the details, the slowest drawings and the notes."""

import os

from popup_figures import floor_bytes
from popup_session import ESCDELAY_MS
from relay_report import percentile

FEW_PAGES_KIB = 16


def stats(values):
    if not values:
        return None, None, None
    return percentile(values, 0.5), percentile(values, 0.99), max(values)


def ms(value):
    return "n/a" if value is None else f"{value:.3f} ms"


def outliers(samples, what, offset=0.0):
    worst = sorted(samples, key=lambda s: s.last_ms, reverse=True)[:3]
    return [f"{what} #{s.index}: {s.last_ms - offset:.3f} ms (first byte at {s.first_ms:.3f} ms, "
            f"{s.reads} reads, {s.size} bytes; the relay ran {s.relay_ran_ms:.3f} ms and waited "
            f"{s.relay_waited_ms:.3f} ms for a CPU, the reader waited {s.reader_waited_ms:.3f} ms)" for s in worst]


def report(figures, sessions):
    rows, details = [], []

    def row(measure, value, goal="", ok=None):
        verdict = "" if not goal else "n/a" if ok is None else "PASS" if ok else "FAIL"
        rows.append((measure, value, goal, verdict))

    def pair(values):
        return "n/a" if values[0] is None else f"{values[0]:.3f} / {values[1]:.3f} ms"

    pop = stats([s.last_ms for s in figures.popups])
    row(f"pop-up latency median ({len(figures.popups)})", ms(pop[0]), "< 1 ms",
        None if pop[0] is None else pop[0] < 1.0)
    row("pop-up latency p99 / max", pair(pop[1:]))
    raw = stats([s.last_ms for s in figures.restores])
    net = stats([s.last_ms - ESCDELAY_MS for s in figures.restores])
    row(f"restore latency raw median / p99 ({len(figures.restores)})", pair(raw))
    row("restore: first byte, median", ms(stats([s.first_ms for s in figures.restores])[0]))
    row(f"restore latency net of {ESCDELAY_MS} ms, median", ms(net[0]), "< 1 ms",
        None if net[0] is None else net[0] < 1.0)
    row("restore latency net p99 / max", pair(net[1:]))
    row("relay CPU time for one pop-up / restore, median",
        pair((stats([s.relay_ran_ms for s in figures.popups])[0], stats([s.relay_ran_ms for s in figures.restores])[0])))
    row(f"restore by ESC ESC median / p99 ({len(figures.restores_at_once)})",
        pair(stats([s.last_ms for s in figures.restores_at_once])))
    row("restore by ESC ESC: first byte, median", ms(stats([s.first_ms for s in figures.restores_at_once])[0]))
    row(f"over printing: pop-up median / p99 ({len(figures.printing_popups)})", pair(stats(figures.printing_popups)))
    row("over printing: ESC ESC restore median / p99", pair(stats(figures.printing_restores)))

    for what, samples, floor in [("pop-up", figures.popups, figures.popup_floor),
                                 ("restore", figures.restores, figures.restore_floor)]:
        if not samples or floor is None:
            row(f"bytes of one {what}", "n/a")
            continue
        sizes = sorted({s.size for s in samples})
        least, size = floor_bytes(floor), sizes[-1]
        row(f"bytes of one {what} / floor", f"{size} / {least}: {size / least:.2f}x, +{size - least}")
        if len(sizes) > 1:
            details.append(f"bytes of one {what} varied: {sizes[0]} to {sizes[-1]}")
        details.append(f"floor of one {what}: {floor[0]} bytes of glyphs in the 671 cells, {floor[1]} of cursor "
                       f"moves to the 11 rows, {floor[2]} changes of pen x 8 bytes")

    uss = figures.uss
    row("relay USS KiB: " + " / ".join(uss), " / ".join(str(v) for v in uss.values()))
    counted = [k for k in uss if k.startswith("after") and k != "after soak"]
    growth = uss[counted[-1]] - uss["after 100"] if "after 100" in uss else None
    row(f"USS growth from 100 to {counted[-1][6:] if counted else '?'} pop-ups",
        "n/a" if growth is None else f"{growth} KiB", f"<= {FEW_PAGES_KIB} KiB",
        None if growth is None else growth <= FEW_PAGES_KIB)
    faults = sum(figures.faults.values())
    row("windows wrong, never drawn, never closed", str(faults), "0",
        faults == 0 if figures.popups or figures.printing_popups else None)
    for kind, count in figures.faults.items():
        details.append(f"{kind}: {count}")
    row("soak: pop-ups, keys", f"{figures.soak_popups}, {figures.soak_keys}")
    row("soak: every line N, once, in order", figures.lines[0] if figures.lines else "n/a", "all", figures.lines_ok)
    row("soak: the output without the drawings", figures.stream[0] if figures.stream else "n/a", "intact",
        figures.stream_ok)
    row("soak: final screen", figures.final_screen[0] if figures.final_screen else "n/a", "the program's",
        figures.final_screen_ok)
    for check in (figures.lines, figures.stream, figures.final_screen):
        if check and check[1]:
            details.append(check[1])

    widths = [max(len(r[i]) for r in rows) for i in range(4)]
    print()
    for r in [("measure", "figure", "goal", "result")] + rows:
        print("  ".join(cell.ljust(w) for cell, w in zip(r, widths)).rstrip())
    print()
    details += outliers(figures.popups, "slowest pop-up")
    details += outliers(figures.restores, "slowest restore (net)", ESCDELAY_MS)
    for session in sessions:
        details.append(f"{session.name} session: tallypop {'closed the terminal' if session.master.gone else 'still open'}"
                       f", {session.exit_status}; {len(session.master.data)} bytes read")
    if figures.threads is not None:
        details.append(f"relay threads: {figures.threads}")
    details.append(f"load average at the end: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    for line in details + figures.notes:
        print(line)
