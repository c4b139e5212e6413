#!/usr/bin/env python3
"""Times tallypop-eval against bc -l on the same mixed scientific formulas, in one run.

Each program reads the formulas from a file on standard input and writes its answers
into a pipe that this script drains, as a script that calls it would. The formulas use
only what both evaluate alike (radians, sin cos atan ln exp and square roots, whole
powers, the four operations), in each program's own spelling. The programs take
turns, REPEATS rounds; each one's best time counts.

    bench/eval_bench.py [--build DIR] [--count N] [--repeats R] [--baseline PROGRAM]

--baseline times another tallypop-eval binary (an older build) in the same run.
Needs Debian's bc (apt-get install bc).
"""
import argparse
import pathlib
import random
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
FORMULA_LIMIT = 39

# A term in each spelling, from a random argument: (tallypop, bc).
TERMS = [
    lambda x: (f"sin({x})", f"s({x})"),
    lambda x: (f"cos({x})", f"c({x})"),
    lambda x: (f"atan({x})", f"a({x})"),
    lambda x: (f"ln({x}+1)", f"l({x}+1)"),
    lambda x: (f"exp({x})", f"e({x})"),
    lambda x: (f"sqr({x})", f"sqrt({x})"),
    lambda x: (f"{x}^3", f"{x}^3"),
    lambda x: (f"({x}+1.5)", f"({x}+1.5)"),
    lambda x: (x, x),
]
OPERATORS = ["+", "-", "*", "/"]


def make_formulas(count, seed=1993):
    """COUNT formulas of two to four terms, each at most the entry line's 39 characters.
    Every argument is from 0.1 to 2.9 and a logarithm takes one more, so that no
    logarithm, root or division faults or gives 0."""
    rng = random.Random(seed)
    ours, theirs = [], []
    while len(ours) < count:
        a, b = [], []
        for i in range(rng.randint(2, 4)):
            x = f"{rng.uniform(0.1, 2.9):.{rng.randint(1, 3)}f}"
            term = rng.choice(TERMS)(x)
            if i > 0:
                op = rng.choice(OPERATORS)
                a.append(op)
                b.append(op)
            a.append(term[0])
            b.append(term[1])
        formula = "".join(a)
        if len(formula) <= FORMULA_LIMIT:
            ours.append(formula)
            theirs.append("".join(b))
    return ours, theirs


def timed_run(command, input_path, expected_lines):
    """The wall time of one run, checked to answer every line without a complaint."""
    with open(input_path, "rb") as stdin:
        start = time.perf_counter()
        done = subprocess.run(command, stdin=stdin, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, check=False)
        elapsed = time.perf_counter() - start
    lines = done.stdout.count(b"\n")
    if lines != expected_lines or done.stderr:
        sys.exit(f"eval_bench: {command[0]} answered {lines} of {expected_lines} lines; "
                 f"stderr: {done.stderr[:200]!r}")
    return elapsed


def best_times(runs, repeats, expected_lines):
    """The shortest time of each program over REPEATS rounds; every round runs each
    program once, so that a change in the machine's load falls on all of them."""
    best = {}
    for _ in range(repeats):
        for name, command, path in runs:
            elapsed = timed_run(command, path, expected_lines)
            best[name] = min(best.get(name, elapsed), elapsed)
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(ROOT / "build"), help="the build folder")
    parser.add_argument("--count", type=int, default=100_000, help="formulas a run")
    parser.add_argument("--repeats", type=int, default=5, help="runs of each program")
    parser.add_argument("--baseline", help="another tallypop-eval to time as well")
    args = parser.parse_args()

    program = pathlib.Path(args.build) / "tallypop-eval"
    if not program.is_file():
        sys.exit(f"eval_bench: {program} is not built")
    bc = shutil.which("bc")
    if bc is None:
        sys.exit("eval_bench: bc is not installed (apt-get install bc)")

    ours, theirs = make_formulas(args.count)
    with tempfile.TemporaryDirectory() as folder:
        ours_path = pathlib.Path(folder) / "tallypop.txt"
        theirs_path = pathlib.Path(folder) / "bc.txt"
        ours_path.write_text("\n".join(ours) + "\n")
        theirs_path.write_text("\n".join(theirs) + "\n")

        runs = [("tallypop-eval", [str(program), "--radians"], ours_path)]
        if args.baseline:
            runs.append(("baseline", [args.baseline, "--radians"], ours_path))
        runs.append(("bc -l", [bc, "-l"], theirs_path))
        times = best_times(runs, args.repeats, args.count)

    print(f"{args.count} mixed scientific formulas, best of {args.repeats} runs:")
    for name, seconds in times.items():
        print(f"  {name:14} {seconds * 1000:9.1f} ms  {args.count / seconds:12,.0f} formulas/s")
    for name in times:
        if name != "bc -l":
            print(f"  {name} is {times['bc -l'] / times[name]:.0f} times as fast as bc -l")
    if "baseline" in times:
        print(f"  tallypop-eval is {times['baseline'] / times['tallypop-eval']:.2f} times "
              f"as fast as the baseline")


if __name__ == "__main__":
    main()
