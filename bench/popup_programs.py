"""The programs that bench/popup_bench.py pops the window up over, as the text of
Python programs: one draws a full coloured screen and waits, the other prints
"line N" every few ms until a "Q" is typed; both with echo off."""

PRINT_PERIOD_S = 0.005

# Both programs begin with echo off, and take what is typed a byte at a time.
ECHO_OFF = r"""
import os, select, termios, time
mode = termios.tcgetattr(0)
mode[3] &= ~(termios.ECHO | termios.ICANON)
termios.tcsetattr(0, termios.TCSANOW, mode)
"""

SCREEN_PROGRAM = ECHO_OFF + r"""
colours = [31, 32, 33, 34, 35, 36, 37, 91, 92, 93, 94, 95, 96]
styles = ["", "1;", "4;", "", "3;", "", "7;", ""]
screen = [b"\x1b[H\x1b[2J"]
for row in range(24):
    # Eight blocks of ten cells; two rows put a wide character across the window's
    # left edge (columns 9-10) and its right edge (columns 70-71).
    blocks = ["r%02dc%d caf\u00e9" % (row, b) for b in range(8)]
    if row in (7, 12):
        blocks[0], blocks[1] = "r%02dc0 xyz\u6f22" % row, "r%02dc1 ab" % row
        blocks[7] = "\u5b57r%02dc7 x" % row
    screen.append(b"\x1b[%d;1H" % (row + 1))
    for b, text in enumerate(blocks):
        screen.append(("\x1b[0;%s%d;%dm" % (styles[(row + b) % 8], colours[(row + b) % 13],
                                              40 + (3 * row + b) % 8) + text).encode())
screen.append(b"\x1b[0m\x1b[20;30H")
os.write(1, b"".join(screen))
while True:
    data = os.read(0, 4096)
    if not data or b"Q" in data:
        break
"""

PRINTING_PROGRAM = ECHO_OFF + r"""
os.write(1, b"\x1b[H\x1b[2J")
count, stop, due = 0, False, time.monotonic()
while not stop:
    count += 1
    os.write(1, b"line %d\n" % count)  # one write for each line
    due = max(due + PERIOD, time.monotonic() - PERIOD)
    while not stop:
        left = due - time.monotonic()
        if left <= 0:
            break
        if select.select([0], [], [], left)[0]:
            data = os.read(0, 4096)
            stop = not data or b"Q" in data
os.write(1, b"lines-end %d\n" % count)
""".replace("PERIOD", repr(PRINT_PERIOD_S))
