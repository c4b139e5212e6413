"""The recorded workloads of bench/relay_workloads.py: what real programs write on
this machine, forced to colour (g++ on broken C++ files, grep, ls, git log -p, diff
-u), up to a size and within a time-out, in a plain environment."""

import glob
import os
import random
import select
import subprocess
import time

from workload_files import MIB


def record(argv, cap, env, cwd=None, timeout=60.0, stderr=False):
    """Up to `cap` bytes a program writes (its stderr too when asked), within `timeout`."""
    process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT if stderr else subprocess.DEVNULL,
                               env=env, cwd=cwd)
    chunks, total, end = [], 0, time.monotonic() + timeout
    try:
        while total < cap:
            left = end - time.monotonic()
            if left <= 0 or not select.select([process.stdout], [], [], left)[0]:
                break
            chunk = os.read(process.stdout.fileno(), 1 << 20)
            if not chunk:
                break
            chunks.append(chunk)
            total += len(chunk)
    finally:
        process.kill()
        process.wait()
        process.stdout.close()
    return b"".join(chunks)


BROKEN_CPP = {
    "stream.cpp": """#include <iostream>
#include <vector>
struct Point { int x, y; };
int main() {
    std::vector<Point> points{{1, 2}, {3, 4}};
    for (auto p : points) std::cout << p << '\\n';
    int unused = 4;
    unsigned u = -1;
    if (u < 0) return 1
}
""",
    "containers.cpp": """#include <algorithm>
#include <list>
#include <map>
#include <string>
struct Key { std::string name; };
int main() {
    std::map<Key, int> counts;
    counts[Key{"a"}] = 1;
    std::list<int> l{3, 1, 2};
    std::sort(l.begin(), l.end());
    std::string s = 42;
    return counts.size() + l.size();
}
""",
    "ranges.cpp": """#include <algorithm>
#include <ranges>
#include <memory>
#include <unordered_set>
struct Widget { int id; };
template <typename T> concept Named = requires(T t) { t.name(); };
void show(Named auto const& n) { n.name(); }
int main() {
    std::ranges::sort(5);
    std::unordered_set<Widget> widgets;
    widgets.insert(Widget{1});
    show(Widget{2});
    std::unique_ptr<Widget> w = std::make_unique<Widget>(1);
    auto copy = w;
    undeclared_function(copy);
}
""",
    "templates.cpp": """#include <functional>
#include <string>
#include <tuple>
#include <variant>
template <typename T> struct Box { T value; T get() const { return value.missing(); } };
int main() {
    Box<int> b{1};
    b.get();
    std::variant<int, std::string> v = 1.5f;
    std::get<double>(v);
    std::function<int(int)> f = [](std::string s) { return s.size(); };
    auto [a, c] = std::make_tuple(1, 2, 3);
    return f(a);
}
""",
}


def record_compiler(work, env, cap):
    sources = os.path.join(work, "cpp")
    os.makedirs(sources, exist_ok=True)
    compiles = []
    for name, text in sorted(BROKEN_CPP.items()):
        with open(os.path.join(sources, name), "w") as f:
            f.write(text)
        argv = ["g++", "-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-fdiagnostics-color=always",
                "-fdiagnostics-urls=always", name]
        compiles.append(argv)
    # One after another: each is quick, and a parallel start would take the others' cores.
    return b"".join(record(argv, cap, env, cwd=sources, stderr=True) for argv in compiles)


def make_diff_inputs(work):
    """Two files of C headers: one as they are, one with lines dropped, changed and added."""
    old = bytearray()
    for name in sorted(glob.glob("/usr/include/**/*.h", recursive=True)):
        try:
            with open(name, "rb") as f:
                old += f.read()
        except OSError:
            continue
        if len(old) > 10 * MIB:
            break
    rng, new = random.Random(4), []
    for line in bytes(old).split(b"\n"):
        roll = rng.random()
        if roll < 0.03:
            continue
        if roll < 0.06:
            line = line.replace(b"int", b"long").replace(b"const", b"constexpr") + b" /* changed */"
        new.append(line)
        if roll > 0.98:
            new.append(b"    /* added */")
    paths = os.path.join(work, "old.h"), os.path.join(work, "new.h")
    for path, data in zip(paths, (bytes(old), b"\n".join(new))):
        with open(path, "wb") as f:
            f.write(data)
    return paths if old else None


def record_grep(work, env, cap, repo):
    return record(["grep", "--color=always", "-rn", "-e", "return", "/usr/include"], cap, env)


def record_ls(work, env, cap, repo):
    return record(["ls", "--color=always", "-laR", "/usr/lib", "/usr/share"], cap, env)


def record_git_log(work, env, cap, repo):
    if not os.path.exists(os.path.join(repo, ".git")):
        return b""
    return record(["git", "-C", repo, "--no-pager", "log", "-p", "--color=always"], cap, env)


def record_diff(work, env, cap, repo):
    paths = make_diff_inputs(work)
    return record(["diff", "--color=always", "-u", *paths], cap, env) if paths else b""


# name: (its program, what records it)
RECORDINGS = {
    "g++": ("g++", lambda work, env, cap, repo: record_compiler(work, env, cap)),
    "grep": ("grep", record_grep),
    "ls": ("ls", record_ls),
    "git-log": ("git", record_git_log),
    "diff": ("diff", record_diff),
}


def recording_env(work):
    """Default colours and no user's settings: what a fresh account at a terminal gets."""
    return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": work, "LANG": "C.UTF-8",
            "TERM": "xterm-256color", "GIT_CONFIG_NOSYSTEM": "1", "GIT_PAGER": "cat"}
