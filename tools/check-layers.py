#!/usr/bin/env python3
"""Checks that the folders under src/ depend on each other only as their CMake targets say.

What a library links (target_link_libraries, followed transitively) is what its folder
may include. The *_state.hpp headers hold data only and include only other state
headers and pc/: they form a layer standing on pc/, so a folder above pc/ (one that
links it) may include any of them, and any other folder (pc/ itself, vt/, messages/,
formula/, eval/) only those of the folders it links. The operating system's headers
(unistd.h, sys/*, termios.h, poll.h, signal.h ...) are included only under host/ and
in a program's main file. With --nm BUILD it also reads the libraries built in BUILD
and checks that each undefined symbol of one is defined in a library it links; --list
prints, for each library, the libraries its symbols come from.

Inside host/ the rooms stand on floors, HOST_ROOMS from the bottom up: a room's files
include only rooms below it, and the files at host/'s top (what every room uses) no
room at all, but for main.cpp, which puts them together.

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
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>', re.M)
# The POSIX and Linux headers: the C library's view of the operating system.
OS_HEADERS = {
    "unistd.h", "termios.h", "poll.h", "fcntl.h", "pty.h", "signal.h", "csignal", "dlfcn.h",
    "pwd.h", "grp.h", "dirent.h", "netdb.h", "sched.h", "pthread.h", "spawn.h", "semaphore.h",
    "syslog.h", "utmp.h", "utmpx.h", "wait.h", "langinfo.h", "nl_types.h", "iconv.h", "termio.h",
    "libgen.h", "fnmatch.h", "glob.h", "err.h", "getopt.h", "mqueue.h", "aio.h", "ftw.h",
    "curses.h", "ncurses.h", "term.h",
}
OS_HEADER_FOLDERS = ("sys/", "linux/", "asm/", "netinet/", "arpa/", "net/", "bits/")
# host/'s rooms, from the bottom floor up.
HOST_ROOMS = ("writer", "terminal", "loop", "socket", "printer", "popup", "relay")


def unit_of(relative):
    """The folder a path under src/ belongs to: its first part, or a testing/ below it."""
    parts = pathlib.PurePosixPath(relative).parts
    if len(parts) > 2 and parts[1] == "testing":
        return f"{parts[0]}/testing"
    return parts[0]


def read_targets():
    """Each target's folder, the files it names, the tallypop targets it links, and its kind
    (add_library or add_executable)."""
    folder, named, links, kinds = {}, {}, {}, {}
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
            kinds[name] = command
            testing = any("testing" in w for w in words[1:])
            folder[name] = here if here == "." or not testing else f"{here}/testing"
            named[name] = {f"{here}/{w}" for w in words[1:] if w.endswith(".cpp") and "$" not in w}
    return folder, named, links, kinds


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


def is_os_header(included):
    return included in OS_HEADERS or included.startswith(OS_HEADER_FOLDERS)


def check_includes(folder, named, links, kinds):
    problems = []
    # The files an executable names: a program's main, where the system hands over.
    mains = {f for name, files in named.items() if kinds.get(name) == "add_executable" for f in files}
    for path in sorted(SRC.rglob("*")):
        if path.suffix not in SOURCE_ENDINGS:
            continue
        relative = path.relative_to(SRC).as_posix()
        unit = unit_of(relative)
        target = target_of(relative, folder, named)
        if target is None:
            problems.append(f"{relative}: no CMake target builds the folder {unit}/")
            continue
        text = path.read_text()
        if not relative.startswith("host/") and relative not in mains:
            for included in SYSTEM_INCLUDE.findall(text):
                if is_os_header(included):
                    problems.append(f"{relative}: includes <{included}>, an operating system "
                                    "header, which only host/ may include")
        used = closure(target, links) | {target}
        allowed = {folder[t] for t in used if t in folder}
        # The state layer stands on pc/: a folder that links pc/ is above it.
        above_state = unit.split("/")[0] != "pc" and "tallypop_pc" in used
        is_state = path.name.endswith("_state.hpp")
        for included in INCLUDE.findall(text):
            if "/" not in included or not (SRC / included).exists():
                continue
            to = unit_of(included)
            if to == unit:
                continue
            if is_state and not (included.endswith("_state.hpp") or to == "pc"):
                problems.append(f"{relative}: a state header includes {included}, "
                                "which is neither a state header nor pc/")
                continue
            if to in allowed or (included.endswith("_state.hpp") and above_state):
                continue
            if included.endswith("_state.hpp"):
                problems.append(f"{relative}: includes the state header {included}, but {unit}/ "
                                f"is not above pc/, where the state headers stand, and links nothing of {to}/")
                continue
            problems.append(f"{relative}: includes {included}, but {target} links nothing of {to}/")
    return problems


def room_of(relative):
    """The room of a file under host/: its subfolder, or "" for host/'s top."""
    parts = pathlib.PurePosixPath(relative).parts
    return parts[1] if len(parts) > 2 else ""


def check_rooms():
    problems = []
    host = SRC / "host"
    for path in sorted(host.rglob("*")):
        if path.suffix not in SOURCE_ENDINGS:
            continue
        relative = path.relative_to(SRC).as_posix()
        room = room_of(relative)
        if room and room not in HOST_ROOMS:
            problems.append(f"{relative}: host/{room}/ is no room of HOST_ROOMS")
            continue
        if relative == "host/main.cpp":
            continue
        floor = HOST_ROOMS.index(room) if room else -1
        for included in INCLUDE.findall(path.read_text()):
            if not included.startswith("host/"):
                continue
            to = room_of(included)
            if not to or to == room:
                continue
            if to not in HOST_ROOMS or HOST_ROOMS.index(to) > floor:
                where = f"host/{room}/" if room else "host/'s top"
                problems.append(f"{relative}: includes {included}, a room above {where}")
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
    folder, named, links, kinds = read_targets()
    problems = check_includes(folder, named, links, kinds) + check_rooms()
    if args.nm:
        problems += check_symbols(args.nm, links, args.list)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
