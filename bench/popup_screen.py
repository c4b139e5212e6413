"""The oracle screen of bench/popup_bench.py: libvterm through ctypes, fed the bytes
the user's terminal received, so that what it shows can be checked apart from the
program's own screen model; its text, its cells with their pens, and its cursor."""

import ctypes
import ctypes.util
import re
import struct

from pty_processes import COLS, ROWS

# The frame and shading glyphs of the window: box drawing and block elements.
WINDOW_GLYPH = re.compile("[\u2500-\u259f]")


class VTermPos(ctypes.Structure):
    _fields_ = [("row", ctypes.c_int), ("col", ctypes.c_int)]


class VTermRect(ctypes.Structure):
    _fields_ = [("start_row", ctypes.c_int), ("end_row", ctypes.c_int),
                ("start_col", ctypes.c_int), ("end_col", ctypes.c_int)]


OUTPUT_CALLBACK = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_size_t, ctypes.c_void_p)
CELL_SIZE = 64  # more than a VTermScreenCell (40); what it leaves unwritten stays zero
CELL_WIDTH_AT = 24  # after chars[6]
CELL_PEN = slice(28, 40)  # attributes, foreground, background
WIDE_CONTINUATION = 0xFFFFFFFF


def vterm_library():
    lib = ctypes.CDLL(ctypes.util.find_library("vterm") or "libvterm.so.0")
    p, i = ctypes.c_void_p, ctypes.c_int
    for name, args, result in [
            ("vterm_new", [i, i], p), ("vterm_free", [p], None), ("vterm_set_utf8", [p, i], None),
            ("vterm_obtain_screen", [p], p), ("vterm_obtain_state", [p], p),
            ("vterm_screen_reset", [p, i], None), ("vterm_screen_enable_altscreen", [p, i], None),
            ("vterm_output_set_callback", [p, OUTPUT_CALLBACK, p], None),
            ("vterm_input_write", [p, ctypes.c_char_p, ctypes.c_size_t], ctypes.c_size_t),
            ("vterm_screen_get_chars", [p, ctypes.POINTER(ctypes.c_uint32), ctypes.c_size_t, VTermRect],
             ctypes.c_size_t),
            ("vterm_screen_get_cell", [p, VTermPos, p], i),
            ("vterm_state_get_cursorpos", [p, ctypes.POINTER(VTermPos)], None)]:
        function = getattr(lib, name)
        function.argtypes, function.restype = args, result
    return lib


class Screen:
    """What a terminal shows after the bytes fed to it: libvterm's screen, 80x24."""

    def __init__(self, lib):
        self.lib = lib
        self.vt = lib.vterm_new(ROWS, COLS)
        lib.vterm_set_utf8(self.vt, 1)
        self.discard = OUTPUT_CALLBACK(lambda *_: None)  # its answers to queries go nowhere
        lib.vterm_output_set_callback(self.vt, self.discard, None)
        self.screen = lib.vterm_obtain_screen(self.vt)
        lib.vterm_screen_enable_altscreen(self.screen, 1)
        lib.vterm_screen_reset(self.screen, 1)
        self.state = lib.vterm_obtain_state(self.vt)
        self.chars = (ctypes.c_uint32 * (ROWS * (COLS + 1)))()
        self.cell = ctypes.create_string_buffer(CELL_SIZE)

    def feed(self, data):
        self.lib.vterm_input_write(self.vt, data, len(data))

    def text(self, top=0, bottom=ROWS - 1):
        count = self.lib.vterm_screen_get_chars(self.screen, self.chars, len(self.chars),
                                                VTermRect(top, bottom + 1, 0, COLS))
        return "".join(map(chr, self.chars[:count]))

    def window_shown(self):
        return WINDOW_GLYPH.search(self.text()) is not None

    def cells(self):
        """Every cell as the bytes of its VTermScreenCell: text, width, attributes, colours."""
        found = []
        for row in range(ROWS):
            for column in range(COLS):
                ctypes.memset(self.cell, 0, CELL_SIZE)
                self.lib.vterm_screen_get_cell(self.screen, VTermPos(row, column), self.cell)
                found.append(self.cell.raw)
        return found

    def cursor(self):
        pos = VTermPos()
        self.lib.vterm_state_get_cursorpos(self.state, ctypes.byref(pos))
        return pos.row, pos.col

    def close(self):
        self.lib.vterm_free(self.vt)


def cell_char(cell):
    return struct.unpack_from("<I", cell)[0]


def cell_glyph(cell):
    code = cell_char(cell)
    return "" if code == WIDE_CONTINUATION else " " if code == 0 else chr(code)


def describe_cell(cells, row, column):
    return repr(cell_glyph(cells[row * COLS + column]))


def first_difference(cells, expected, skip=()):
    """Where two screens first differ, outside the cells `skip` holds: (row, column) or None.
    The right half of a wide character shows the left half's pen: its own is not compared."""
    for i, (a, b) in enumerate(zip(cells, expected)):
        if a != b and divmod(i, COLS) not in skip:
            if cell_char(a) == WIDE_CONTINUATION and cell_char(b) == WIDE_CONTINUATION:
                continue
            return divmod(i, COLS)
    return None
