"""The files that bench/relay_bench.py cats, made when it runs.

Three are made up (the same bytes on every machine, from fixed seeds):
  mixed    text with SGR colours (16, 256 and direct), ESC[K, CHA (ESC[nG), TABs,
           CR overwrites, accented and wide CJK UTF-8, and lines of up to 900
           columns, which wrap even at 400 columns
  editor   a full-screen editor's redraws, made for each terminal size: the
           alternate screen, CUP, a scroll region (DECSTBM) scrolled by LF, RI, SU,
           SD, IL and DL, erases, coloured source lines, a status line in reverse
           video, the cursor hidden and shown; what vim or less write
  random   random bytes; they end with CAN, ST, the main screen and RIS, so that
           every peer is back in its ground state, out of any string, with the
           default charsets, modes and scroll region, before the end marker
The others are recordings of real programs' output, made on this machine, each
forced to colour: g++ diagnostics of a few broken C++ files, grep -rn over
/usr/include, ls -laR over /usr/lib and /usr/share, git log -p of the project's
repository, and diff -u of two large files (C headers, and a copy of them with lines
dropped, changed and added). A recording whose program is missing, or that gives
nothing, is skipped with the reason.

Each file is cut at a line's end, or repeated, to its size. No file holds the end
marker or the prompt: a recording that does (git log -p of this file's history)
has them changed.
"""

import dataclasses
import glob
import os
import random
import select
import shutil
import subprocess
import time

MIB = 1 << 20


@dataclasses.dataclass
class Workload:
    name: str
    mib: float  # its size at --scale 1
    describe: str
    per_size: bool = False  # made anew for each terminal size
    path: str = None  # for one made once
    skipped: str = None  # why there is no file


@dataclasses.dataclass
class Made:
    path: str
    size: int


# --- made up ----------------------------------------------------------------------------

WORDS = ("the of and to in is that for it as was with be by on not he this are or his from "
         "at which but have an they you were her all she there would their we him been has "
         "when who will more no if out so said what up its about into than them can only "
         "other new some could time these two may then do first any my now such like our "
         "over man me even most made after also did many before must through back years "
         "where much your way well down should because each just those people how too").split()
ACCENTED = ["café", "naïve", "Grüße", "façade", "Ελλάδα", "déjà", "señor", "Øresund", "—", "…", "€12"]
WIDE = ["漢字", "日本語", "中文字", "한국어", "東京都", "カタカナ"]
COLOURS = ["\x1b[31m", "\x1b[32m", "\x1b[1;33m", "\x1b[34m", "\x1b[1m", "\x1b[4m", "\x1b[7m",
           "\x1b[38;5;208m", "\x1b[38;5;39;48;5;236m", "\x1b[38;2;255;128;0m", "\x1b[1;36;41m"]


def mixed_line(rng):
    roll = rng.random()
    limit = rng.randint(10, 79) if roll < 0.7 else rng.randint(80, 260) if roll < 0.9 else rng.randint(260, 900)
    out, width = [], 0
    while width < limit:
        pick = rng.random()
        if pick < 0.05:
            word = rng.choice(WIDE)
            w = 2 * len(word)
        else:
            word = rng.choice(ACCENTED if pick < 0.1 else WORDS)
            w = len(word)
        if rng.random() < 0.2:
            word = rng.choice(COLOURS) + word + "\x1b[0m"
        sep = " "
        gap = rng.random()
        if gap < 0.04:
            sep = "\t"
            w += 8 - (width % 8)
        elif gap < 0.07 and width < limit - 12:
            column = width + rng.randint(2, 10)
            sep = f"\x1b[{column + 1}G"
            w += column - width
        out.append(sep + word)
        width += w + 1
    line = "".join(out)[1:]
    end = rng.random()
    if end < 0.15:
        line += "\x1b[K"  # as grep and ls end a coloured line
    elif end < 0.2:
        line = f"working {rng.randint(0, 99)}%\r\x1b[K" + line  # a progress line overwritten
    return line + "\n"


def make_mixed(path, size):
    rng = random.Random(1)
    block = "".join(mixed_line(rng) for _ in range(16000)).encode()
    return write_repeated(path, block, size)


SOURCE_WORDS = ["if", "for", "return", "while", "int", "const", "auto", "static", "struct", "void",
                "size_t", "char", "std::string", "buffer", "count", "index", "result", "value", "next",
                "(", ")", "{", "}", ";", "=", "==", "+", "->", "<<", "0", "1", "42", "nullptr"]
KEYWORDS = {"if", "for", "return", "while", "int", "const", "auto", "static", "struct", "void",
            "size_t", "char"}


def source_line(rng, cols):
    """The code of one line as vim draws it, in colours, within `cols` - 6 columns
    (the line's number takes the rest)."""
    indent = " " * (4 * rng.randint(0, 3))
    width = min(cols - 6, rng.choice((0, 12, 30, 50, 70, 90, 110)))
    parts, used = [], len(indent)
    while used < width:
        word = rng.choice(SOURCE_WORDS)
        if used + len(word) + 1 > width:
            break
        used += len(word) + 1
        if word in KEYWORDS:
            word = f"\x1b[38;5;130m{word}\x1b[m"
        elif word.isdigit() or word == "nullptr":
            word = f"\x1b[38;5;167m{word}\x1b[m"
        parts.append(word)
    roll = rng.random()
    if roll < 0.15 and used + 40 <= cols - 6:
        parts.append("\x1b[38;5;244m// " + " ".join(rng.choice(WORDS)[:8] for _ in range(4)) + "\x1b[m")
    elif roll < 0.25 and used + 12 <= cols - 6:
        parts.append('\x1b[38;5;34m"' + rng.choice(WIDE + ACCENTED) + '"\x1b[m')
    return indent + " ".join(parts)


class Editor:
    """Frames of a full-screen editor on a terminal of `rows` x `cols`: row `rows`
    is the command line, `rows - 1` the status line, the rest the text."""

    def __init__(self, rng, rows, cols):
        self.rng, self.rows, self.cols = rng, rows, cols
        self.text_rows = rows - 2
        self.top = 1  # the file's line at the top of the window

    def line(self, row):
        number = self.top + row - 1
        return f"\x1b[38;5;130m{number:5d} \x1b[m{source_line(random.Random(number), self.cols)}\x1b[K"

    def status(self):
        left = " src/host/resident_relay.cpp [+] "
        right = f" {self.top + 3},{self.rng.randint(1, 80)}  {min(99, self.top // 40)}% "
        fill = max(0, self.cols - len(left) - len(right))
        return f"\x1b[{self.rows - 1};1H\x1b[7m{left}{' ' * fill}{right}\x1b[27m"

    def cursor(self):
        return f"\x1b[{self.rng.randint(1, self.text_rows)};{self.rng.randint(7, min(self.cols, 60))}H"

    def full_redraw(self):
        rows = "".join(f"\x1b[{r};1H" + self.line(r) for r in range(1, self.text_rows + 1))
        command_line = f"\x1b[{self.rows};1H\x1b[K"
        return "\x1b[?25l\x1b[H\x1b[2J" + rows + self.status() + command_line + self.cursor() + "\x1b[?25h"

    def scroll(self):
        rng, bottom = self.rng, self.text_rows
        count = rng.choice((1, 1, 1, 2, 3, 5, max(1, bottom // 2)))
        way = rng.choice(("lf", "ri", "su", "sd", "dl", "il"))
        out = [f"\x1b[?25l\x1b[1;{bottom}r"]
        if way in ("lf", "su", "dl"):  # forward: new lines at the bottom
            self.top += count
            if way == "lf":
                out.append(f"\x1b[{bottom};1H" + "\n" * count)
            elif way == "su":
                out.append(f"\x1b[{count}S")
            else:
                out.append(f"\x1b[1;1H\x1b[{count}M")
            exposed = range(bottom - count + 1, bottom + 1)
        else:  # back: new lines at the top
            count = min(count, self.top - 1) or 1
            self.top = max(1, self.top - count)
            if way == "ri":
                out.append("\x1b[1;1H" + "\x1bM" * count)
            elif way == "sd":
                out.append(f"\x1b[{count}T")
            else:
                out.append(f"\x1b[1;1H\x1b[{count}L")
            exposed = range(1, count + 1)
        out.append(f"\x1b[1;{self.rows}r")
        out.extend(f"\x1b[{r};1H" + self.line(r) for r in exposed)
        out.append(self.status() + self.cursor() + "\x1b[?25h")
        return "".join(out)

    def typing(self):
        rng = self.rng
        row, col = rng.randint(1, self.text_rows), rng.randint(7, min(self.cols - 10, 70))
        out = [f"\x1b[{self.rows};1H\x1b[1m-- INSERT --\x1b[m\x1b[K"]
        for _ in range(rng.randint(3, 12)):
            ch = rng.choice("abcdefghijklmnopqrstuvwxyz(){};= ")
            out.append(f"\x1b[{row};{col}H\x1b[@{ch}" if rng.random() < 0.5 else f"\x1b[{row};{col}H{ch}")
            col += 1
        out.append(f"\x1b[{row};{col}H\x1b[K\x1b[{row + 1 if row < self.text_rows else row};1H\x1b[2K")
        out.append(self.status() + f"\x1b[{row};{col}H")
        return "".join(out)

    def frame(self):
        roll = self.rng.random()
        return self.full_redraw() if roll < 0.08 else self.scroll() if roll < 0.7 else self.typing()


def make_editor(path, size, rows, cols):
    editor = Editor(random.Random(2), rows, cols)
    frames, total = [], 0
    while total < min(size, 2 * MIB):
        frame = editor.frame().encode()
        frames.append(frame)
        total += len(frame)
    start = b"\x1b[?1049h\x1b[?1h\x1b=\x1b[H\x1b[2J" + editor.full_redraw().encode()
    end = b"\x1b[r\x1b[?1l\x1b>\x1b[?25h\x1b[?1049l"
    data, total, i = [start], len(start), 0
    while total < size:  # the frames over again, from the first, to the size
        data.append(frames[i % len(frames)])
        total += len(data[-1])
        i += 1
    return write_file(path, b"".join(data) + end)


RANDOM_END = (b"\x18\x1b\\\x18"  # out of any sequence or string, UTF-8 sequence ended
              b"\x1b[?1049l"  # the main screen
              b"\x1bc"  # RIS: charsets, modes, scroll region, origin, SGR, keys
              b"\r\n")


def make_random(path, size):
    return write_file(path, random.Random(3).randbytes(size) + RANDOM_END)


# --- recordings ------------------------------------------------------------------------------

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

WORKLOADS = [
    Workload("mixed", 16, "made-up text: SGR, EL, CHA, TAB, UTF-8 (wide too), wrapping lines"),
    Workload("editor", 16, "a full-screen editor's redraws: CUP, DECSTBM scrolling, status line", per_size=True),
    Workload("random", 8, "random bytes, then CAN, ST and RIS"),
    Workload("g++", 4, "g++ -fdiagnostics-color=always on 4 broken C++ files, repeated"),
    Workload("grep", 12, "grep --color=always -rn return /usr/include"),
    Workload("ls", 12, "ls --color=always -laR /usr/lib /usr/share"),
    Workload("git-log", 8, "git log -p --color=always of the project's repository, repeated"),
    Workload("diff", 8, "diff --color=always -u of two 10 MiB files of C headers"),
]


def recording_env(work):
    """Default colours and no user's settings: what a fresh account at a terminal gets."""
    return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": work, "LANG": "C.UTF-8",
            "TERM": "xterm-256color", "GIT_CONFIG_NOSYSTEM": "1", "GIT_PAGER": "cat"}


# --- files ------------------------------------------------------------------------------------

def clean(data, forbidden):
    for mark in forbidden:
        data = data.replace(mark, mark[:1] + b"_" + mark[2:])
    return data


def write_file(path, data):
    with open(path, "wb") as f:
        f.write(data)
    return Made(path, len(data))


def write_repeated(path, block, size):
    """`block` repeated and cut at a line's end, to about `size`; colours reset at the end."""
    data = block * -(-size // len(block))
    cut = data.rfind(b"\n", 0, size)
    return write_file(path, (data[:cut + 1] if cut > 0 else data[:size]) + b"\x1b[m\n")


class Files:
    """Makes the workloads' files in `work`; `scale` multiplies every size. Those
    made for each size are made when first asked for."""

    def __init__(self, work, names, scale, repo, forbidden, log):
        self.work, self.scale = work, scale
        self.workloads = [dataclasses.replace(w) for w in WORKLOADS if w.name in names]
        self.made = {}
        env = recording_env(work)
        for w in self.workloads:
            if w.per_size:
                continue
            started = time.monotonic()
            w.path = os.path.join(work, f"{w.name}.out")
            made = self.make(w, env, repo, forbidden)
            if made is None:
                log(f"{w.name}: skipped: {w.skipped}")
                continue
            self.made[w.name, None] = made
            log(f"{w.name}: {made.size} bytes in {time.monotonic() - started:.1f} s")

    def make(self, w, env, repo, forbidden):
        size = self.size(w)
        if w.name == "mixed":
            return make_mixed(w.path, size)
        if w.name == "random":
            return make_random(w.path, size)
        program, recorder = RECORDINGS[w.name]
        if shutil.which(program, path=env["PATH"]) is None:
            w.skipped = f"{program} not found"
            return None
        try:
            data = clean(recorder(self.work, env, size, repo), forbidden)
        except (OSError, subprocess.SubprocessError) as e:
            w.skipped = f"{program} failed: {e}"
            return None
        if not data.strip():
            w.skipped = f"{program} wrote nothing"
            return None
        return write_repeated(w.path, data, size)

    def size(self, workload):
        return max(64 << 10, int(workload.mib * self.scale * MIB))

    def file(self, workload, rows, cols):
        """The file for a terminal of `rows` x `cols`, made the first time it is asked for."""
        if not workload.per_size:
            return self.made[workload.name, None]
        key = workload.name, (rows, cols)
        if key not in self.made:
            path = os.path.join(self.work, f"{workload.name}-{cols}x{rows}.out")
            self.made[key] = make_editor(path, self.size(workload), rows, cols)
        return self.made[key]

    def drop(self, workload, rows, cols):
        """Frees the disk of a file made for one size, once that size is done."""
        made = self.made.get((workload.name, (rows, cols))) if workload.per_size else None
        if made and os.path.exists(made.path):
            os.unlink(made.path)
