// What the fuzz programs that start TALLYPOP share: an event source fed from the fuzz
// data with a check after every event, text memory with canaries around the PC's 25
// rows, so that a cell drawn outside them is seen, and the ESC that ends a run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "pc/machine.hpp"
#include "pc/testing/memory_printer.hpp"
#include "startup/key_loop.hpp"
#include "startup/resident_state.hpp"
#include "startup/start_up.hpp"
#include "require.hpp"

namespace fuzzing {

// The harness's own loops over text memory: no coverage counters, which would slow
// every input and guide the fuzzer by nothing of the program's.
#define FUZZ_HARNESS __attribute__((no_sanitize("coverage")))

// Scan codes and timer ticks in order; after each one the check runs. Once they are
// used up every wait ends, as a script's does.
class FeedSource : public pc::EventSource {
public:
    void key(std::uint8_t scan_code) { m_events.push_back(scan_code); }
    void tick() { m_events.push_back(tick_event); }
    bool empty() const { return m_events.empty(); }
    void set_check(void (*check)(void*), void* self) {
        m_check = check;
        m_check_self = self;
    }

    bool wait_event(pc::Machine& pc) override {
        if (m_events.empty()) return false;
        int event = m_events.front();
        m_events.pop_front();
        if (event == tick_event) pc.timer_tick();
        else pc.key_event(static_cast<std::uint8_t>(event));
        run_check();
        return true;
    }
    void run_check() const {
        if (m_check != nullptr) m_check(m_check_self);
    }
    void poll_events(pc::Machine&) override {}

private:
    static constexpr int tick_event = -1;
    std::deque<int> m_events;
    void (*m_check)(void*) = nullptr;
    void* m_check_self = nullptr;
};

// Both adapters' text memory, B000:0000 to BFFF:000F.
inline constexpr std::uint32_t text_memory_start = 0xB0000;
inline constexpr std::uint32_t text_memory_end = 0xC0000;

// The 25 rows of the active page as the adapter lays them out, and the rest of both
// adapters' memory filled with canaries (every byte value, so that a read-then-write
// such as the drop shadow's meets the one it looks for).
class TextMemory {
public:
    TextMemory(pc::Machine& pc, int columns)
        : m_pc(pc), m_size(static_cast<std::uint32_t>(2 * pc::text_rows * columns)) {}

    // The screen the program finds, on the adapter the machine has now: each cell
    // from the seed, so that a restore that misses a cell shows.
    FUZZ_HARNESS void fill(std::uint32_t seed) {
        m_start = static_cast<std::uint32_t>(m_pc.text_segment()) << 4;
        for (std::uint32_t a = text_memory_start; a < text_memory_end; ++a) put(a, canary(a));
        for (std::uint32_t i = 0; i < m_size; ++i) {
            seed = seed * 1103515245u + 12345u;
            put(m_start + i, i % 2 == 0 ? static_cast<std::uint8_t>(0x20 + (seed >> 16) % 0x5F)
                                        : static_cast<std::uint8_t>(seed >> 24));
        }
        m_screen = snapshot();
    }
    FUZZ_HARNESS std::vector<std::uint8_t> snapshot() const {
        std::vector<std::uint8_t> bytes(m_size);
        for (std::uint32_t i = 0; i < m_size; ++i) bytes[i] = get(m_start + i);
        return bytes;
    }
    const std::vector<std::uint8_t>& found_screen() const { return m_screen; }

    // The canaries next to the 25 rows, where a row or a column off the screen lands:
    // cheap enough for every event.
    FUZZ_HARNESS void check_margins() const {
        check_canaries(m_start - margin < text_memory_start ? text_memory_start : m_start - margin, m_start);
        check_canaries(m_start + m_size, m_start + m_size + margin);
    }
    FUZZ_HARNESS void check_all_canaries() const {
        check_canaries(text_memory_start, m_start);
        check_canaries(m_start + m_size, text_memory_end);
    }
    // Whether the cells of columns from..to-1 of every row hold what the program found.
    FUZZ_HARNESS bool columns_as_found(int columns, int from, int to) const {
        for (int row = 0; row < pc::text_rows; ++row) {
            for (int b = 2 * from; b < 2 * to; ++b) {
                std::uint32_t i = static_cast<std::uint32_t>(2 * row * columns + b);
                if (get(m_start + i) != m_screen[i]) return false;
            }
        }
        return true;
    }

private:
    static constexpr std::uint32_t margin = 2 * 2 * 132;  // two of the widest rows
    static std::uint8_t canary(std::uint32_t a) { return static_cast<std::uint8_t>(a * 37 + 11); }
    FUZZ_HARNESS void check_canaries(std::uint32_t from, std::uint32_t to) const {
        for (std::uint32_t a = from; a < to; ++a) require(get(a) == canary(a));
    }
    FUZZ_HARNESS std::uint8_t get(std::uint32_t a) const {
        return m_pc.read_byte(static_cast<std::uint16_t>(a >> 4), static_cast<std::uint16_t>(a & 0xF));
    }
    FUZZ_HARNESS void put(std::uint32_t a, std::uint8_t value) {
        m_pc.write_byte(static_cast<std::uint16_t>(a >> 4), static_cast<std::uint16_t>(a & 0xF), value);
    }

    pc::Machine& m_pc;
    std::uint32_t m_start = 0;
    std::uint32_t m_size;
    std::vector<std::uint8_t> m_screen;
};

// The program on a machine with recording printers, a screen found on it and a
// fresh state, as a user starts it.
struct Program {
    FeedSource events;
    pc::Machine pc;
    ResidentState state{};
    pc::testing::MemoryPrinter printers[pc::printer_ports];
    TextMemory memory;
    int columns;

    Program(int columns, bool monochrome, std::uint32_t seed)
        : pc(events, columns), memory(pc, columns), columns(columns) {
        pc.set_monochrome(monochrome);
        for (int i = 0; i < pc::printer_ports; ++i) pc.attach_printer(i, &printers[i]);
        memory.fill(seed);
    }
    Context context() { return {state, pc}; }
};

// Key steps, each followed by the check, until the events are used up or ESC ends
// the run; true when it ended.
inline bool steps_to_esc(Program& p) {
    Context cx = p.context();
    while (!p.events.empty()) {
        if (!guarded_key_step(cx)) return false;
        p.events.run_check();
        if (p.state.activation.current_key == key::esc) return true;
    }
    return false;
}

// A foreground run past its start-up, its keys queued: run, then ALT let go and ESC
// pressed until the run ends, at most twice (a waiting store or recall takes the
// first). Requires that it ends, and ends with 0.
inline void end_foreground_run(Program& p) {
    constexpr std::uint8_t alt_break = 0xB8, esc_make = 0x01, esc_break = 0x81;
    constexpr int escapes_to_end = 2;
    p.state.activation.current_key = key::none;
    bool ended = steps_to_esc(p);
    p.events.key(alt_break);
    for (int i = 0; i < escapes_to_end && !ended; ++i) {
        p.events.key(esc_make);
        p.events.key(esc_break);
        ended = steps_to_esc(p);
    }
    require(ended);
    Context cx = p.context();
    require(finish_foreground(cx) == 0);
}

inline std::vector<pc::Vector> vector_table(const pc::Machine& pc) {
    std::vector<pc::Vector> table;
    for (int n = 0; n < 256; ++n) table.push_back(pc.get_vector(static_cast<std::uint8_t>(n)));
    return table;
}

}  // namespace fuzzing
