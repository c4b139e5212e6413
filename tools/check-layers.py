#!/usr/bin/env python3
"""Checks that the folders under src/ depend on each other only as their CMake targets say.

What a library links (target_link_libraries, followed transitively) is what its folder
may include; any folder may also include a *_state.hpp header, and those headers may
include only other *_state.hpp headers and pc/. With --nm BUILD it also reads the
libraries built in BUILD and checks that each undefined symbol of one is defined in a
library it links; --list prints, for each library, the libraries its symbols come from.

    tools/check-layers.py [--nm BUILD] [--list]

Exit status: 0 when everything agrees, 1 when something does not (each listed), 2 for
a bad call.
"""
import argparse
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "src"
SOURCE_ENDINGS = (".cpp", ".hpp")
COMMAND = re.compile(r"\b(add_library|add_executable|target_link_libraries)\s*\(([^)]*)\)", re.S)
TARGET_NAME = re.compile(r"^tallypop[\w-]*$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def unit_of(relative):
    """The folder a path under src/ belongs to: its first part, or a testing/ below it."""
    parts = pathlib.PurePosixPath(relative).parts
    if len(parts) > 2 and parts[1] == "testing":
        return f"{parts[0]}/testing"
    return parts[0]


def read_targets():
    """Each target's folder and kind, the files it names, and the tallypop targets it links."""
    folder, named, links = {}, {}, {}
    for cmake in sorted(SRC.rglob("CMakeLists.txt")):
        here = cmake.parent.relative_to(SRC).as_posix()
        text = re.sub(r"#[^\n]*", "", cmake.read_text())
        for command, body in COMMAND.findall(text):
            words = body.split()
            if not words or not TARGET_NAME.match(words[0]):
                continue
            name = words[0]
            if command == "target_link_libraries":
                links.setdefault(name, set()).update(re.findall(r"\btallypop_\w+", " ".join(words[1:])))
                continue
            testing = any("testing" in w for w in words[1:])
            folder[name] = here if here == "." or not testing else f"{here}/testing"
            named[name] = {f"{here}/{w}" for w in words[1:] if w.endswith(".cpp") and "$" not in w}
    return folder, named, links


def closure(target, links):
    seen, todo = set(), [target]
    while todo:
        for used in links.get(todo.pop(), ()):
            if used not in seen:
                seen.add(used)
                todo.append(used)
    return seen


def target_of(relative, folder, named):
    """The target a file under src/ builds into: the one that names it (an executable's
    main), else its folder's library, tallypop_<folder> or the testing library."""
    for name, files in named.items():
        if relative in files:
            return name
    unit = unit_of(relative)
    in_unit = [name for name, where in folder.items() if where == unit]
    for name in in_unit:
        if name == f"tallypop_{unit}" or unit.endswith("/testing"):
            return name
    return in_unit[0] if in_unit else None


def check_includes(folder, named, links):
    problems = []
    for path in sorted(SRC.rglob("*")):
        if path.suffix not in SOURCE_ENDINGS:
            continue
        relative = path.relative_to(SRC).as_posix()
        unit = unit_of(relative)
        target = target_of(relative, folder, named)
        if target is None:
            problems.append(f"{relative}: no CMake target builds the folder {unit}/")
            continue
        allowed = {folder[t] for t in closure(target, links) | {target} if t in folder}
        is_state = path.name.endswith("_state.hpp")
        for included in INCLUDE.findall(path.read_text()):
            if "/" not in included or not (SRC / included).exists():
                continue
            to = unit_of(included)
            if to == unit:
                continue
            if is_state:
                if not (included.endswith("_state.hpp") or to == "pc"):
                    problems.append(f"{relative}: a state header includes {included}, "
                                    "which is neither a state header nor pc/")
                continue
            if included.endswith("_state.hpp") or to in allowed:
                continue
            problems.append(f"{relative}: includes {included}, but {target} links nothing of {to}/")
    return problems


def archive_symbols(archive):
    """The strong symbols an archive defines, and those it leaves undefined."""
    def nm(*options):
        out = subprocess.run(["nm", "--format=posix", *options, str(archive)],
                             check=True, capture_output=True, text=True).stdout
        return [line.split() for line in out.splitlines() if line and not line.endswith(":")]
    defined = {f[0] for f in nm("--defined-only", "--extern-only") if len(f) >= 2 and f[1] in "TDBRG"}
    undefined = {f[0] for f in nm("--undefined-only") if len(f) >= 2}
    return defined, undefined - defined


def check_symbols(build, links, listing):
    archives = {}
    for archive in sorted(pathlib.Path(build).rglob("libtallypop_*.a")):
        archives[archive.name[len("lib"):-len(".a")]] = archive_symbols(archive)
    if not archives:
        return [f"{build}: no libtallypop_*.a found; build first"]
    definer = {}
    for name, (defined, _) in archives.items():
        for symbol in defined:
            definer.setdefault(symbol, name)
    problems = []
    for name, (_, undefined) in sorted(archives.items()):
        used = {}
        for symbol in undefined:
            if symbol in definer:
                used.setdefault(definer[symbol], []).append(symbol)
        allowed = closure(name, links)
        for other, symbols in sorted(used.items()):
            if other not in allowed:
                demangled = subprocess.run(["c++filt", symbols[0]], capture_output=True,
                                           text=True).stdout.strip() or symbols[0]
                problems.append(f"{name} calls {other}, which it does not link "
                                f"({len(symbols)} symbols, e.g. {demangled})")
        if listing:
            uses = ", ".join(f"{o} ({len(s)})" for o, s in sorted(used.items())) or "nothing of ours"
            print(f"{name}: {uses}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--nm", metavar="BUILD", help="also check the libraries built in BUILD")
    parser.add_argument("--list", action="store_true", help="with --nm: print what each library uses")
    args = parser.parse_args()
    if args.list and not args.nm:
        parser.error("--list goes with --nm")
    folder, named, links = read_targets()
    problems = check_includes(folder, named, links)
    if args.nm:
        problems += check_symbols(args.nm, links, args.list)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
