"""Memory and wake-ups of the relays in bench/relay_bench.py: each relay process's
private memory (USS) idle after start and once a workload's cats are done, and the
context switches of its threads over a few seconds at an idle prompt."""

import time

from pty_processes import context_switches, log, private_kib
from relay_peers import for_each_live

IDLE_SECONDS = 5.0


def measure_idle(sessions, idle, deadline):
    relays = [s for s in sessions if s.relay is not None]
    time.sleep(deadline.left(1.0))  # let each peer settle after its first prompt
    before = {}

    def first_look(session):
        idle[session.peer.name].uss_idle = private_kib(session.relay)
        before[session.relay] = context_switches(session.relay)

    def second_look(session):
        figures = idle[session.peer.name]
        figures.wakeups = (context_switches(session.relay) - before[session.relay]) / IDLE_SECONDS
        log(f"{session.peer.name}: idle USS {figures.uss_idle} KiB, {figures.wakeups:.1f} wake-ups/s")

    for_each_live(relays, first_look)
    time.sleep(deadline.left(IDLE_SECONDS))
    for_each_live(relays, second_look)


def memory_after(session, figures):
    """The relay's USS once a workload is done: the first such, and the last."""
    if session.relay is not None and not session.restarted:
        figures.uss_after = private_kib(session.relay)
        if figures.uss_first is None:
            figures.uss_first = figures.uss_after
