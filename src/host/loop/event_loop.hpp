// The host's one event loop: a foreground run and a resident copy each register
// their sources (the terminal's input, the resize and signal pipes, the tick, the
// pty, the socket), and every wait of the machine runs passes of it. A pass is one
// poll(2) over what the sources watch, until the first is ready or the nearest of
// their deadlines; then every source, in the order added, gets what came for it.
// The machine's waits call passes from inside interrupts (INT 10h's hold, a key
// step's printer wait); a source that may not run there watches nothing for it,
// so the nesting stays as deep as the interrupts that call it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "host/system_failure.hpp"
#include "pc/machine.hpp"

namespace host {

inline constexpr std::int64_t no_deadline = std::numeric_limits<std::int64_t>::max();

// What a source waits on in the next pass: a descriptor and poll(2)'s events.
struct LoopWatch {
    int fd = -1;  // -1: none this pass
    short events = 0;
};

class LoopSource {
public:
    virtual LoopWatch watch(const pc::Machine& pc) const = 0;
    // When the source wants its next pass even if its descriptor stays quiet.
    virtual std::int64_t deadline_ns(const pc::Machine&) const { return no_deadline; }
    // After each pass: what poll(2) reported for its descriptor, 0 for nothing.
    virtual void dispatch(pc::Machine& pc, short revents) = 0;

protected:
    ~LoopSource() = default;
};

// A source made of an owner's member functions, so that one class can serve
// several descriptors.
template <class Owner>
class MemberSource final : public LoopSource {
public:
    using Watch = LoopWatch (Owner::*)(const pc::Machine&) const;
    using Deadline = std::int64_t (Owner::*)(const pc::Machine&) const;
    using Dispatch = void (Owner::*)(pc::Machine&, short);

    MemberSource(Owner& owner, Watch watch, Dispatch dispatch, Deadline deadline = nullptr)
        : m_owner(owner), m_watch(watch), m_dispatch(dispatch), m_deadline(deadline) {}

    LoopWatch watch(const pc::Machine& pc) const override { return (m_owner.*m_watch)(pc); }
    std::int64_t deadline_ns(const pc::Machine& pc) const override {
        return m_deadline ? (m_owner.*m_deadline)(pc) : no_deadline;
    }
    void dispatch(pc::Machine& pc, short revents) override { (m_owner.*m_dispatch)(pc, revents); }

private:
    Owner& m_owner;
    Watch m_watch;
    Dispatch m_dispatch;
    Deadline m_deadline;
};

class EventLoop {
public:
    static constexpr std::size_t max_sources = 8;

    // `waits_for` names what a failed wait was waiting for, in its message.
    explicit EventLoop(const char* waits_for) : m_waits_for(waits_for) {}

    // Sources stay registered for the loop's life; they are dispatched in this order.
    void add(LoopSource& source);

    // One pass, waiting at most `max_wait_ms` (-1: until a source is ready or due).
    // The number of descriptors that were ready; -1 when the wait itself failed
    // (then failure() says why; a signal's interruption is no failure, and a pass).
    int pass(pc::Machine& pc, int max_wait_ms);

    const std::optional<SystemFailure>& failure() const { return m_failure; }

private:
    std::array<LoopSource*, max_sources> m_sources{};
    std::size_t m_count = 0;
    const char* m_waits_for;
    std::optional<SystemFailure> m_failure;
};

// Whether bytes wait on `fd` now (or it has hung up), without a pass.
bool readable_now(int fd);

}  // namespace host
