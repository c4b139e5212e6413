// The emulated PC: memory with the BIOS data and text memory, the interrupt vector
// table with chaining, the ports, the keyboard buffer, printers and DOS services.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "pc/host_services.hpp"
#include "pc/keyboard_buffer.hpp"
#include "pc/printer_port.hpp"
#include "pc/registers.hpp"

namespace pc {

class Machine;
using HandlerFn = void (*)(Machine& pc, Registers& regs, void* self);

// Equal vectors are the same handler, as equal far addresses are.
struct Vector {
    HandlerFn run = nullptr;
    void* self = nullptr;
    bool operator==(const Vector&) const = default;
};

// Where interrupts come from: the host's loop, or a test's script.
class EventSource {
public:
    virtual ~EventSource() = default;
    // Waits for the next event and raises its interrupts; false once no event will come.
    virtual bool wait_event(Machine& pc) = 0;
    // Raises the interrupts of events already waiting, without waiting.
    virtual void poll_events(Machine& pc) = 0;
};

inline constexpr std::uint16_t bios_data_segment = 0x40;
inline constexpr std::uint16_t keyboard_flags_offset = 0x17;
inline constexpr std::uint16_t column_count_offset = 0x4A;
inline constexpr std::uint16_t page_offset_offset = 0x4E;
inline constexpr std::uint16_t tick_count_offset = 0x6C;
inline constexpr std::uint16_t colour_text_segment = 0xB800;
inline constexpr std::uint16_t mono_text_segment = 0xB000;
inline constexpr int text_rows = 25;
inline constexpr std::uint16_t interrupt_mask_port = 0x21;  // the interrupt controller: bit n masks IRQ n
inline constexpr std::uint8_t keyboard_irq_bit = 0x02;      // IRQ1, the keyboard's INT 09h
// Text memory as the renderer follows it: from B000:0000 to past the last page of
// B800, in blocks of 16 cells that record the latest write to them.
inline constexpr std::uint32_t text_memory_base = 0xB0000;
inline constexpr std::uint32_t text_memory_size = 0x20000;
inline constexpr std::uint32_t text_block_bytes = 32;
inline constexpr std::uint16_t psp_segment = 0x1000;     // the program's own segment prefix
inline constexpr std::uint16_t environment_segment = 0x0F00;

namespace keyboard_flag {
inline constexpr std::uint8_t right_shift = 0x01;
inline constexpr std::uint8_t left_shift = 0x02;
inline constexpr std::uint8_t ctrl = 0x04;
inline constexpr std::uint8_t alt = 0x08;
}  // namespace keyboard_flag

class Machine {
public:
    explicit Machine(EventSource& events, int columns = 80);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Equipment list (INT 11h): bits 4-5 = 11b for a monochrome adapter.
    void set_monochrome(bool monochrome);
    std::uint16_t equipment_word() const { return m_equipment; }

    // Memory, segment:offset as the PC addresses it.
    std::uint8_t read_byte(std::uint16_t segment, std::uint16_t offset) const {
        std::uint32_t at = linear(segment, offset);
        if (at - tick_count_linear < tick_count_bytes) m_tick_count_read = true;
        return m_memory->bytes[at];
    }
    void write_byte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
        std::uint32_t at = linear(segment, offset);
        m_memory->bytes[at] = value;
        std::uint32_t text_at = at - text_memory_base;
        if (text_at < text_memory_size) m_memory->text_stamps[text_at / text_block_bytes] = ++m_text_writes;
    }
    std::uint16_t read_word(std::uint16_t segment, std::uint16_t offset) const;
    void write_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t value);

    // BIOS data the host keeps up to date.
    std::uint8_t column_count() const { return read_byte(bios_data_segment, column_count_offset); }
    void set_column_count(std::uint8_t columns) { write_byte(bios_data_segment, column_count_offset, columns); }
    std::uint8_t keyboard_flags() const { return read_byte(bios_data_segment, keyboard_flags_offset); }
    std::uint16_t text_segment() const {  // of the adapter the equipment list names
        return (m_equipment & 0x0030) == 0x0030 ? mono_text_segment : colour_text_segment;
    }
    std::uint16_t page_offset() const { return read_word(bios_data_segment, page_offset_offset); }
    // A cell of the active page: character and attribute.
    std::uint8_t cell_character(int column, int row) const { return read_byte(text_segment(), cell_offset(column, row)); }
    std::uint8_t cell_attribute(int column, int row) const {
        return read_byte(text_segment(), static_cast<std::uint16_t>(cell_offset(column, row) + 1));
    }

    void set_cell(int column, int row, std::uint8_t character, std::uint8_t attribute) {
        write_byte(text_segment(), cell_offset(column, row), character);
        write_byte(text_segment(), static_cast<std::uint16_t>(cell_offset(column, row) + 1), attribute);
    }

    // Text memory from text_memory_base, for reading many cells at once.
    const std::uint8_t* text_memory() const { return m_memory->bytes.data() + text_memory_base; }
    // Every write to text memory counts; a block's stamp is the count at its latest
    // write, so a block stamped past a frame's count changed after that frame.
    std::uint64_t text_write_count() const { return m_text_writes; }
    std::uint64_t text_block_stamp(std::uint32_t block) const { return m_memory->text_stamps[block]; }

    // Ports 60h (scan code), 61h (keyboard acknowledge), 20h (end of interrupt),
    // 21h (interrupt mask).
    std::uint8_t in(std::uint16_t port) const;
    void out(std::uint16_t port, std::uint8_t value);
    // While IRQ1 is masked no key event may be raised: the event source keeps its
    // scan codes, in order, until the mask is cleared.
    bool keyboard_masked() const { return m_interrupt_mask & keyboard_irq_bit; }
    int end_of_interrupt_count() const { return m_eoi_count; }
    int keyboard_acknowledge_count() const { return m_ack_count; }

    // Hardware events, raised by the event source.
    void key_event(std::uint8_t scan_code, std::uint16_t origin = 0);  // port 60h, INT 09h
    void timer_tick();                                                // INT 1Ch
    // Ticks that passed while nobody watched them: counted, with no INT 1Ch.
    void count_ticks(std::uint16_t ticks);
    // A wait that counts ticks through INT 1Ch holds a tick wait while it runs.
    void begin_tick_wait() { ++m_tick_waits; }
    void end_tick_wait() { --m_tick_waits; }
    // Whether ticks must be raised as they come: a tick wait runs, or the wait in
    // progress reads the tick count. Otherwise the event source may sleep through
    // them and count them later.
    bool ticks_wanted() const { return m_tick_count_read || m_tick_waits > 0; }
    std::uint16_t key_origin() const { return m_key_origin; }         // of the latest scan code

    // The interrupt vector table.
    Vector get_vector(std::uint8_t number) const { return m_vectors[number]; }
    void set_vector(std::uint8_t number, Vector handler) { m_vectors[number] = handler; }
    void interrupt(std::uint8_t number, Registers& regs);   // INT n through the table
    void pass_on(Vector previous, Registers& regs);         // the previous handler finishes it

    // The one wait: run events until done() holds; false once events end first.
    // Whether done() reads the tick count is noted afresh before each event.
    template <class Done>
    bool run_until(Done done) {
        for (;;) {
            m_tick_count_read = false;
            if (done()) return true;
            if (!m_events->wait_event(*this)) return false;
        }
    }
    void poll_events() { m_events->poll_events(*this); }

    // The BIOS keyboard buffer, and the DOS console calls that read it.
    KeyboardBuffer& keyboard_buffer() { return m_keyboard_buffer; }
    // Stores a keystroke as the BIOS does: with the host, or in the buffer; false when full.
    bool store_keystroke(const Keystroke& k) {
        return (m_host && m_host->store_keystroke(k)) || m_keyboard_buffer.push(k);
    }
    bool kbhit();    // INT 21h 0Bh
    int getch();     // INT 21h 08h: waits; -1 once events end
    void discard_keys();

    // Printers LPT1..LPT4; a port without a device reads as not selected.
    void attach_printer(int index, PrinterDevice* device) { m_printers[index] = device; }
    PrinterDevice* printer(int index) const { return m_printers[index]; }

    // Where events come from from now on (a resident copy's relay after its start-up).
    void set_events(EventSource& events) { m_events = &events; }
    EventSource& events() const { return *m_events; }

    // The host the BIOS and DOS services call out to; none in tests.
    void set_host(HostServices* host) { m_host = host; }
    HostServices* host() const { return m_host; }
    // Not a PC service: the host's clipboard, where the host has one.
    void copy_to_clipboard(const char* text) {
        if (m_host) m_host->copy_to_clipboard(text);
    }
    // Not a PC service either: a number picked off the program's screen. The host
    // reads the keys that pick it, so none reaches a key step meanwhile: the keyboard
    // interrupt is masked, as for the printer's wait.
    bool pick_number(const NumberPick& pick, PickedNumber& text);

    // DOS memory, as INT 21h 31h and 49h record it.
    void keep_resident(std::uint16_t paragraphs);
    std::uint16_t resident_paragraphs() const { return m_resident_paragraphs; }
    void free_block(std::uint16_t segment);
    int freed_block_count() const { return m_freed_count; }
    std::uint16_t last_freed_block() const { return m_last_freed; }

    // Whether the host can keep a resident copy running (a shell under it).
    void set_residency_available(bool available) { m_residency_available = available; }
    bool residency_available() const { return m_residency_available; }
    // Whether the host can run a calculator; false where it has a terminal only for
    // the status windows (its standard input or output goes elsewhere).
    void set_calculator_available(bool available) { m_calculator_available = available; }
    bool calculator_available() const { return m_calculator_available; }

    int video_call_count() const { return m_video_calls; }
    void count_video_call() { ++m_video_calls; }

private:
    static constexpr std::uint32_t tick_count_linear = (bios_data_segment << 4) + tick_count_offset;
    static constexpr std::uint32_t tick_count_bytes = 4;

    static std::uint32_t linear(std::uint16_t segment, std::uint16_t offset) {
        return ((static_cast<std::uint32_t>(segment) << 4) + offset) & 0xFFFFF;
    }
    std::uint16_t cell_offset(int column, int row) const {
        return static_cast<std::uint16_t>(page_offset() + 2 * (row * column_count() + column));
    }

    EventSource* m_events;
    HostServices* m_host = nullptr;
    // The PC's megabyte and the text blocks' stamps, from calloc: the system maps it
    // zero, so a page costs memory only once written.
    struct Memory {
        std::array<std::uint8_t, 0x100000> bytes;
        std::array<std::uint64_t, text_memory_size / text_block_bytes> text_stamps;
    };
    struct FreeMemory {
        void operator()(Memory* memory) const;
    };
    std::unique_ptr<Memory, FreeMemory> m_memory;
    std::array<Vector, 256> m_vectors{};
    int m_tick_waits = 0;
    mutable bool m_tick_count_read = false;
    std::uint64_t m_text_writes = 0;
    std::array<PrinterDevice*, printer_ports> m_printers{};
    KeyboardBuffer m_keyboard_buffer;
    std::uint16_t m_equipment = 0x0020;  // 80-column colour
    std::uint8_t m_port60 = 0;
    std::uint8_t m_port61 = 0x1C;
    std::uint8_t m_interrupt_mask = 0;  // every IRQ enabled
    std::uint16_t m_key_origin = 0;
    int m_eoi_count = 0;
    int m_ack_count = 0;
    int m_video_calls = 0;
    bool m_residency_available = false;
    bool m_calculator_available = true;
    std::uint16_t m_resident_paragraphs = 0;
    int m_freed_count = 0;
    std::uint16_t m_last_freed = 0;
};

}  // namespace pc
