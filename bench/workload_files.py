"""Writing the files of bench/relay_workloads.py: the bytes of a workload as they
are, or repeated and cut at a line's end to a size, and what was made (its path and
size)."""

import dataclasses

MIB = 1 << 20


@dataclasses.dataclass
class Made:
    path: str
    size: int


def write_file(path, data):
    with open(path, "wb") as f:
        f.write(data)
    return Made(path, len(data))


def write_repeated(path, block, size):
    """`block` repeated and cut at a line's end, to about `size`; colours reset at the end."""
    data = block * -(-size // len(block))
    cut = data.rfind(b"\n", 0, size)
    return write_file(path, (data[:cut + 1] if cut > 0 else data[:size]) + b"\x1b[m\n")
