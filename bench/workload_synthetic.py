"""The made-up workloads of bench/relay_workloads.py, the same bytes on every machine
from fixed seeds: mixed text (colours, erases, TABs, UTF-8, long lines), a
full-screen editor's redraws for a terminal size, and random bytes ending in a
return to the ground state."""

import random

from workload_files import MIB, write_file, write_repeated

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
