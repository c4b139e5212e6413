// poll(2) over every source's descriptor, with the nearest deadline as its time-out.
#include "host/loop/event_loop.hpp"

#include <algorithm>
#include <cerrno>
#include <poll.h>

#include "host/loop/monotonic_clock.hpp"

namespace host {

// Collects what the sources watch, waits once in poll(2) and hands the results back. Slot i of the
// poll array belongs to source i throughout a pass, so results are matched by index alone. Sources
// past max_sources are not registered.
void EventLoop::add(LoopSource& source) {
    // A fixed set, sized for the resident copy's seven sources.
    if (m_count < m_sources.size()) m_sources[m_count++] = &source;
}

int EventLoop::pass(pc::Machine& pc, int max_wait_ms) {
    std::array<pollfd, max_sources> fds{};
    std::int64_t deadline = no_deadline;
    for (std::size_t i = 0; i < m_count; ++i) {
        const LoopWatch w = m_sources[i]->watch(pc);
        // poll(2) skips a negative descriptor and reports 0 for it, so an idle source keeps its
        // slot.
        fds[i] = {w.events ? w.fd : -1, w.events, 0};
        deadline = std::min(deadline, m_sources[i]->deadline_ns(pc));
    }
    int timeout_ms = max_wait_ms;
    if (deadline != no_deadline) {
        const int due_ms = ms_until(deadline);
        // A negative limit means no limit, and std::min would wrongly prefer it to the deadline.
        timeout_ms = timeout_ms < 0 ? due_ms : std::min(timeout_ms, due_ms);
    }
    int ready = ::poll(fds.data(), m_count, timeout_ms);
    if (ready < 0) {
        if (errno != EINTR) {
            if (!m_failure) m_failure = SystemFailure{"wait for", m_waits_for, errno};
            return -1;
        }
        ready = 0;
        // Sources are still dispatched after an interruption, with no events, so due deadlines get
        // served.
        for (std::size_t i = 0; i < m_count; ++i) fds[i].revents = 0;
    }
    for (std::size_t i = 0; i < m_count; ++i) m_sources[i]->dispatch(pc, fds[i].revents);
    return ready;
}

bool readable_now(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

}  // namespace host
