// The machine's memory, ports and vector table, and its power-on handlers.
#include "pc/machine.hpp"

#include <cassert>
#include <cstdlib>
#include <new>

#include "pc/bios_handlers.hpp"

namespace pc {

// Keeps the emulated PC's memory, ports and vectors, and sends every interrupt through the vector
// table. Construction blanks both text screens and then installs the handlers. Key and timer
// events update the machine's state before raising their interrupt, so the handlers find it
// current. The keyboard calls use INT 21h as a program would, and so pass through any handler put
// in its place. The host is optional and is tested before each use here.
Machine::Machine(EventSource& events, int columns)
    : m_events(&events),
      m_memory(static_cast<Memory*>(std::calloc(1, sizeof(Memory)))) {
    // calloc reports failure by a null pointer, so this must come before the first write to
    // memory.
    if (!m_memory) throw std::bad_alloc();
    set_column_count(static_cast<std::uint8_t>(columns));
    // DOS programs find their environment's segment in the word at 2Ch of the PSP.
    write_word(psp_segment, 0x2C, environment_segment);
    for (int row = 0; row < text_rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // A cell is a character byte followed by its attribute. With 80 columns, row 1, column
            // 2 lies at offset 164.
            std::uint16_t offset = static_cast<std::uint16_t>(2 * (row * columns + column));
            write_byte(colour_text_segment, offset, ' ');
            write_byte(colour_text_segment, static_cast<std::uint16_t>(offset + 1), 0x07);
            write_byte(mono_text_segment, offset, ' ');
            write_byte(mono_text_segment, static_cast<std::uint16_t>(offset + 1), 0x07);
        }
    }
    install_bios_handlers(*this);
}

void Machine::FreeMemory::operator()(Memory* memory) const { std::free(memory); }

void Machine::set_monochrome(bool monochrome) {
    // Bits 4 and 5 of the equipment word give the video mode: both set for monochrome, only bit 5
    // for 80-column colour. The other bits are kept.
    m_equipment = static_cast<std::uint16_t>((m_equipment & ~0x0030) | (monochrome ? 0x0030 : 0x0020));
}

std::uint16_t Machine::read_word(std::uint16_t segment, std::uint16_t offset) const {
    // The low byte comes first. The cast wraps the second offset within the segment, so a word at
    // FFFFh takes its high byte from offset 0.
    return static_cast<std::uint16_t>(read_byte(segment, offset) |
                                      (read_byte(segment, static_cast<std::uint16_t>(offset + 1)) << 8));
}

void Machine::write_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
    write_byte(segment, offset, static_cast<std::uint8_t>(value & 0xFF));
    write_byte(segment, static_cast<std::uint16_t>(offset + 1), static_cast<std::uint8_t>(value >> 8));
}

std::uint8_t Machine::in(std::uint16_t port) const {
    switch (port) {
    case 0x60: return m_port60;
    case 0x61: return m_port61;
    case interrupt_mask_port: return m_interrupt_mask;
    default: return 0xFF;
    }
}

void Machine::out(std::uint16_t port, std::uint8_t value) {
    switch (port) {
    case 0x20:
        if (value == 0x20) ++m_eoi_count;
        break;
    case 0x61:
        // Bit 7 pulsed high then low acknowledges the key to the keyboard interface.
        if ((m_port61 & 0x80) && !(value & 0x80)) ++m_ack_count;
        // Stored only after the test above, which needs the previous value to see bit 7 fall.
        m_port61 = value;
        break;
    case interrupt_mask_port: m_interrupt_mask = value; break;
    default: break;
    }
}

void Machine::key_event(std::uint8_t scan_code, std::uint16_t origin) {
    // The caller must hold keys back while they are masked, as they are during pick_number.
    assert(!keyboard_masked() && "a key event while IRQ1 is masked");
    // Both must be set before the interrupt, whose handler reads the code from port 60h and the
    // origin from key_origin.
    m_port60 = scan_code;
    m_key_origin = origin;
    Registers regs;
    interrupt(0x09, regs);
}

void Machine::count_ticks(std::uint16_t ticks) {
    std::uint32_t at = tick_count_linear;
    // The sum is cut to 16 bits: FFFFh plus 1 gives 0, with no carry into the next word.
    std::uint16_t count = static_cast<std::uint16_t>((m_memory->bytes[at] | (m_memory->bytes[at + 1] << 8)) + ticks);
    m_memory->bytes[at] = static_cast<std::uint8_t>(count & 0xFF);
    m_memory->bytes[at + 1] = static_cast<std::uint8_t>(count >> 8);
}

void Machine::timer_tick() {
    // Counted first, so INT 1Ch handlers read the new time.
    count_ticks(1);
    Registers regs;
    interrupt(0x1C, regs);
}

void Machine::interrupt(std::uint8_t number, Registers& regs) {
    // Working on a copy lets a handler replace its own vector while it runs.
    Vector v = m_vectors[number];
    assert(v.run != nullptr);
    v.run(*this, regs, v.self);
}

void Machine::pass_on(Vector previous, Registers& regs) {
    assert(previous.run != nullptr);
    // The earlier handler gets the same registers, so its results reach the original caller.
    previous.run(*this, regs, previous.self);
}

bool Machine::kbhit() {
    // Needed because the DOS function itself only looks at the buffer.
    poll_events();
    Registers regs;
    regs.set_ah(0x0B);
    interrupt(0x21, regs);
    return regs.al() == 0xFF;
}

int Machine::getch() {
    // Waiting here lets a failed wait return -1; the DOS service would give 0, which is also a
    // valid character.
    if (!run_until([this] { return !m_keyboard_buffer.empty(); })) return -1;
    Registers regs;
    regs.set_ah(0x08);
    interrupt(0x21, regs);
    return regs.al();
}

void Machine::discard_keys() {
    poll_events();
    m_keyboard_buffer.clear();
}

bool Machine::pick_number(const NumberPick& pick, PickedNumber& text) {
    // Cleared before the host test, so the text is empty when there is no host.
    text.clear();
    if (!m_host) return false;
    const std::uint8_t mask = m_interrupt_mask;
    // Keyboard interrupts are masked while the user picks. The whole former mask is put back
    // afterwards, so a keyboard that was already masked stays so.
    m_interrupt_mask = static_cast<std::uint8_t>(mask | keyboard_irq_bit);
    const bool picked = m_host->pick_number(*this, pick, text);
    m_interrupt_mask = mask;
    return picked;
}

void Machine::keep_resident(std::uint16_t paragraphs) {
    // Recorded with or without a host, so the machine itself can tell what was asked.
    m_resident_paragraphs = paragraphs;
    if (m_host) m_host->keep_resident(paragraphs);
}

void Machine::free_block(std::uint16_t segment) {
    ++m_freed_count;
    m_last_freed = segment;
    if (m_host) m_host->free_block(segment);
}

}  // namespace pc
