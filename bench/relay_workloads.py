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

The made-up files are in workload_synthetic.py, the recordings in
workload_recordings.py; this module lists the workloads and makes their files.
"""

import dataclasses
import os
import shutil
import subprocess
import time

from workload_files import MIB, write_repeated
from workload_recordings import RECORDINGS, recording_env
from workload_synthetic import make_editor, make_mixed, make_random


@dataclasses.dataclass
class Workload:
    name: str
    mib: float  # its size at --scale 1
    describe: str
    per_size: bool = False  # made anew for each terminal size
    path: str = None  # for one made once
    skipped: str = None  # why there is no file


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


# --- files -------------------------------------------------------------------------

def clean(data, forbidden):
    for mark in forbidden:
        data = data.replace(mark, mark[:1] + b"_" + mark[2:])
    return data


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
