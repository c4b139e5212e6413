#!/usr/bin/env python3
"""The resident relay (`tallypop /R /Q`) through a flood, as an unlucky world treats it.

In a tmux pane of its own, the copy's shell runs a writer that sends --bytes of random
bytes (from --seed: every control, sequence, string and broken UTF-8 character there
is, as fast as the terminal takes them) while it reads and drops whatever the terminal
answers. Meanwhile the pane is resized every --resize-ms to a random size (one time in
ten below 80x24, where no window opens), and every --popup-ms the hot key is sent
(ALT-1), the window waited for and closed again with ESC.

Then, the flood over and the pane back at 100x30:

  garbage screen  the pop-up opened and closed over whatever the random bytes left,
                  and the pane compared with what it showed before (text, colours,
                  cursor): how many rows differ
  known screen    the writer resets the terminal and draws a screen of colours, wide
                  characters, line drawing and a scroll region; the pop-up opened and
                  closed over it, which must leave it exactly as it was

It prints the time the flood took, its rate, the resizes and pop-ups done (and the
pop-ups whose window did not show within 2 s), the relay's peak resident memory
(VmHWM) and its largest sampled VmRSS, whether the relay stayed up, and the two
restores. It is a benchmark, not a test: it always exits 0 unless it could not run
at all, kills every process and its tmux server on every way out, and stops at
--time-limit seconds, reporting what it has.

Usage:
  python3 bench/relay_flood.py [--tallypop build/tallypop] [--bytes 1073741824]
      [--resize-ms 50] [--popup-ms 1000] [--seed 1] [--time-limit 1800]
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

# Runs in the copy's shell: raw mode, random bytes out while the terminal's answers
# are read and dropped; progress in a file. Then it waits for "reset-now" (the
# garbage screen is checked meanwhile), draws the known screen, and waits for
# "exit-flood".
WRITER = r'''
import os, random, select, sys, termios, tty
total, progress, seed = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
bytes_of = random.Random(seed).randbytes
tty.setraw(0)
os.set_blocking(1, False)
sent, chunk, typed = 0, b"", b""
def note(text):
    with open(progress + ".tmp", "w") as f:
        f.write(text)
    os.replace(progress + ".tmp", progress)
last_note = 0
while sent < total:
    if not chunk:
        chunk = bytes_of(min(65536, total - sent))
    r, w, _ = select.select([0], [1], [], 1.0)
    if r:
        os.read(0, 65536)
    if w:
        try:
            n = os.write(1, chunk)
        except BlockingIOError:
            n = 0
        sent += n
        chunk = chunk[n:]
    if sent - last_note >= 1 << 24:
        note("flooding %d" % sent)
        last_note = sent
os.set_blocking(1, True)
note("flooded %d" % sent)
def wait_for(word):
    global typed
    while word not in typed:
        typed = (typed + os.read(0, 4096))[-4096:]
    typed = b""
wait_for(b"reset-now")
# Whatever the flood left open ends: a string, a sequence; then a full reset.
screen = [b"\x18\x1b\\\x1bc\x1b[2J\x1b[H"]
for i in range(1, 23):
    screen.append(b"\x1b[%d;1H\x1b[3%d;4%dmrow %02d \x1b[1mbold\x1b[22;4m under\x1b[24m \xe6\xbc\xa2\xe5\xad\x97 "
                  b"\x1b(0lqqk\x1b(B \x1b[7m reverse \x1b[0m %s" % (i + 1, i % 8, (i + 3) % 8, i, b"=" * (i % 40)))
screen.append(b"\x1b[3;20r\x1b[24;1HFLOOD-DONE \x1b[38;5;202mpalette\x1b[38;2;10;200;30m rgb\x1b[0m\x1b[12;30H")
os.write(1, b"".join(screen))
note("drawn")
wait_for(b"exit-flood")
os.write(1, b"\x1b[r\x1bc")
'''


class Run:
    def __init__(self, args):
        self.args = args
        self.dir = tempfile.mkdtemp(prefix="tallypop-flood.")
        self.socket = "tallypop-flood-%d" % os.getpid()
        self.session = "flood"
        self.random = random.Random(args.seed)
        self.conf = os.path.join(self.dir, "tmux.conf")
        with open(self.conf, "w") as f:
            f.write("set -g status off\nset -g remain-on-exit on\nset -g default-shell /bin/sh\n"
                    "set -g history-limit 0\n")
        self.shell = os.path.join(self.dir, "shell")
        with open(self.shell, "w") as f:
            f.write("#!/bin/sh\nPS1='shell> ' exec bash --norc --noprofile -i\n")
        os.chmod(self.shell, 0o755)
        self.writer = os.path.join(self.dir, "writer.py")
        with open(self.writer, "w") as f:
            f.write(WRITER)
        self.progress = os.path.join(self.dir, "progress")
        os.mkdir(os.path.join(self.dir, "runtime"), 0o700)

    def tmux(self, *words, check=False):
        return subprocess.run(["tmux", "-L", self.socket, "-f", self.conf, *words], capture_output=True,
                              text=True, check=check, timeout=20)

    def screen(self, escapes=True):
        words = ["capture-pane", "-p", "-t", self.session] + (["-e"] if escapes else [])
        return self.tmux(*words).stdout

    def cursor(self):
        return self.tmux("display", "-p", "-t", self.session, "#{cursor_x},#{cursor_y}").stdout.strip()

    def wait_for(self, text, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if text in self.screen(escapes=False):
                return True
            time.sleep(0.05)
        return False

    def wait_gone(self, text, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if text not in self.screen(escapes=False):
                return True
            time.sleep(0.05)
        return False

    def read_progress(self):
        try:
            with open(self.progress) as f:
                return f.read()
        except OSError:
            return ""

    def start(self):
        command = ("env -u COLORTERM SHELL=%s XDG_RUNTIME_DIR=%s %s /R /Q 2>%s; echo $? > %s" %
                   (self.shell, os.path.join(self.dir, "runtime"), self.args.tallypop,
                    os.path.join(self.dir, "err"), os.path.join(self.dir, "exit")))
        self.tmux("new-session", "-d", "-s", self.session, "-x", "100", "-y", "30", command, check=True)
        if not self.wait_for("shell>", 10):
            raise RuntimeError("the copy did not start: " + self.screen(escapes=False))
        pane_pid = self.tmux("display", "-p", "-t", self.session, "#{pane_pid}").stdout.strip()
        found = subprocess.run(["pgrep", "-x", "-P", pane_pid, "tallypop"], capture_output=True, text=True)
        if not found.stdout.strip():
            raise RuntimeError("no relay process under pane %s" % pane_pid)
        self.relay = int(found.stdout.split()[0])

    def memory(self, field):
        try:
            with open("/proc/%d/status" % self.relay) as f:
                for line in f:
                    if line.startswith(field + ":"):
                        return int(line.split()[1])  # kB
        except OSError:
            return None
        return None

    def alive(self):
        return os.path.exists("/proc/%d" % self.relay) and not os.path.exists(os.path.join(self.dir, "exit"))

    def resize_randomly(self):
        if self.random.random() < 0.1:
            columns, rows = self.random.randint(30, 79), self.random.randint(8, 23)
        else:
            columns, rows = self.random.randint(80, 160), self.random.randint(24, 50)
        self.tmux("resize-window", "-t", self.session, "-x", str(columns), "-y", str(rows))

    # The hot key, the window waited for, ESC (and its time-out, so that the next
    # key is no ALT key). True when the window showed.
    def popup(self, wait_s):
        self.tmux("send-keys", "-t", self.session, "M-1")
        shown = self.wait_for("CALCULATOR", wait_s)
        self.tmux("send-keys", "-t", self.session, "Escape")
        time.sleep(0.2)
        return shown

    # The window opened and closed over what the pane shows: the rows that differ after.
    def restore_check(self):
        self.settle()
        before, cursor = self.screen(), self.cursor()
        if not self.popup(3):
            return None, "the window did not open"
        self.wait_gone("CALCULATOR", 3)
        time.sleep(0.3)
        after, cursor_after = self.screen(), self.cursor()
        rows = [i for i, (a, b) in enumerate(zip(before.split("\n"), after.split("\n"))) if a != b]
        note = "exact" if not rows and cursor == cursor_after else "%d rows differ (%s)%s" % (
            len(rows), ",".join(map(str, rows[:12])), "" if cursor == cursor_after else
            ", cursor %s then %s" % (cursor, cursor_after))
        return not rows and cursor == cursor_after, note

    # Waits until the pane shows the same thing twice, 300 ms apart.
    def settle(self):
        last = None
        for _ in range(40):
            now = self.screen()
            if now == last:
                return
            last = now
            time.sleep(0.3)

    def cleanup(self):
        self.tmux("kill-server")
        shutil.rmtree(self.dir, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tallypop", default=os.path.join(os.path.dirname(__file__), "..", "build", "tallypop"))
    parser.add_argument("--bytes", type=int, default=1 << 30)
    parser.add_argument("--resize-ms", type=int, default=50)
    parser.add_argument("--popup-ms", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--time-limit", type=int, default=1800)
    args = parser.parse_args()
    args.tallypop = os.path.abspath(args.tallypop)
    if not shutil.which("tmux") or not os.access(args.tallypop, os.X_OK):
        print("needs tmux and a built tallypop (%s)" % args.tallypop, file=sys.stderr)
        return 2

    run = Run(args)
    try:
        run.start()
        run.tmux("send-keys", "-t", run.session, "-l",
                 "clear; python3 %s %d %s %d" % (run.writer, args.bytes, run.progress, args.seed))
        run.tmux("send-keys", "-t", run.session, "Enter")
        start = time.monotonic()
        stop = start + args.time_limit
        counts = {"resizes": 0, "popups": 0, "shown": 0}
        done = threading.Event()

        def flooding():
            return (time.monotonic() < stop and not done.is_set() and run.alive() and
                    not run.read_progress().startswith("flooded"))

        # Each on its own clock, so that a pop-up's wait holds no resize back.
        def resizer():
            next_at = time.monotonic()
            while flooding():
                run.resize_randomly()
                counts["resizes"] += 1
                next_at += args.resize_ms / 1000
                time.sleep(max(0.0, next_at - time.monotonic()))

        def popper():
            next_at = time.monotonic()
            while flooding():
                counts["popups"] += 1
                counts["shown"] += run.popup(min(0.7, args.popup_ms / 2000))
                next_at += args.popup_ms / 1000
                time.sleep(max(0.0, next_at - time.monotonic()))

        threads = [threading.Thread(target=resizer), threading.Thread(target=popper)]
        for t in threads:
            t.start()
        largest_rss = 0
        next_report = start + 30
        while flooding():
            largest_rss = max(largest_rss, run.memory("VmRSS") or 0)
            now = time.monotonic()
            if now >= next_report:
                print("%5.0f s: %s, %d resizes, %d/%d pop-ups shown, VmRSS %d kB" %
                      (now - start, run.read_progress() or "starting", counts["resizes"], counts["shown"],
                       counts["popups"], run.memory("VmRSS") or 0), flush=True)
                next_report = now + 30
            time.sleep(0.1)
        done.set()
        for t in threads:
            t.join()
        resizes, popups, shown = counts["resizes"], counts["popups"], counts["shown"]
        elapsed = time.monotonic() - start
        progress = run.read_progress()
        flooded = progress.startswith("flooded")
        sent = int(re.findall(r"\d+", progress)[0]) if re.findall(r"\d+", progress) else 0
        up = run.alive()
        peak = run.memory("VmHWM")
        print()
        print("flood         %d bytes in %.1f s (%.1f MB/s)%s" %
              (sent, elapsed, sent / elapsed / 1e6, "" if flooded else ", NOT FINISHED"))
        print("resizes       %d (every %d ms)" % (resizes, args.resize_ms))
        print("pop-ups       %d, the window shown in %d (a size below 80x24 shows none)" % (popups, shown))
        print("relay         %s; VmHWM %s kB, largest VmRSS sampled %d kB" %
              ("up" if up else "GONE", peak if peak is not None else "?", largest_rss))
        if not up:
            return 0
        run.tmux("resize-window", "-t", run.session, "-x", "100", "-y", "30")
        time.sleep(0.5)
        exact, note = run.restore_check()
        print("garbage screen restore: %s" % note)
        run.tmux("send-keys", "-t", run.session, "-l", "reset-now")
        if not run.wait_for("FLOOD-DONE", 10):
            print("known screen: not drawn")
            return 0
        exact, note = run.restore_check()
        print("known screen restore:   %s" % ("PASS, " if exact else "FAIL, ") + note)
        print("relay         VmHWM at the end %s kB" % run.memory("VmHWM"))
        run.tmux("send-keys", "-t", run.session, "-l", "exit-flood")
        time.sleep(0.5)
        run.tmux("send-keys", "-t", run.session, "-l", "exit")
        run.tmux("send-keys", "-t", run.session, "Enter")
        return 0
    finally:
        run.cleanup()


if __name__ == "__main__":
    sys.exit(main())
