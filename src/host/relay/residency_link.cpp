// One copy reaching another: INT 2Fh and INT 21h 49h carried over the socket of
// the terminal. A resident copy asks no one: it is the copy of its terminal.
#include "host/relay/residency_link.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "host/fd.hpp"
#include "host/relay/resident_relay.hpp"
#include "host/socket/terminal_socket.hpp"
#include "host/terminal/clipboard_sequence.hpp"
#include "host/writer/cp437_glyphs.hpp"
#include "pc/dos_calls.hpp"

namespace host {

void ResidencyLink::video_output(pc::Registers&) {
    if (m_relay) m_relay->deliver_output();
}

bool ResidencyLink::store_keystroke(const pc::Keystroke& keystroke) {
    return m_relay && m_relay->store_keystroke(keystroke);
}

void ResidencyLink::multiplex(pc::Registers& regs) {
    if (m_relay) return;
    if (std::optional<pc::Registers> answer = ask_resident_copy(pc::multiplex_interrupt, regs)) regs = *answer;
}

// In a relay the sequence waits its turn behind the program's output; in a
// foreground run nothing else is waiting, and it goes at once.
void ResidencyLink::copy_to_clipboard(const char* text) {
    // The calculators' texts are code page 437 (the time form's degree sign); the
    // clipboard takes UTF-8.
    std::array<char, 4 * max_clipboard_text> utf8{};
    std::size_t size = 0;
    for (const char* c = text; *c != '\0' && size + 3 <= utf8.size(); ++c) {
        std::string_view glyph = cp437_glyph(static_cast<std::uint8_t>(*c), GlyphSet::Utf8);
        std::copy(glyph.begin(), glyph.end(), utf8.begin() + static_cast<std::ptrdiff_t>(size));
        size += glyph.size();
    }
    ClipboardSequence sequence = clipboard_sequence({utf8.data(), size});
    if (m_relay) {
        m_relay->write_to_terminal(sequence.view());
    } else if (m_output_fd >= 0) {
        (void)write_all(m_output_fd, sequence.view(), "standard output");  // a broken terminal shows at the next draw
    }
}

// Only a relay has a program's screen to pick from.
bool ResidencyLink::pick_number(pc::Machine& pc, const pc::NumberPick& pick, pc::PickedNumber& text) {
    return m_relay && m_relay->pick_number(pc, pick, text);
}

void ResidencyLink::keep_resident(std::uint16_t) { m_stays_resident = true; }

void ResidencyLink::attach(ResidentRelay* relay) {
    m_relay = relay;
    m_relay->start_with_input(m_handed_over);
    m_handed_over = {};
}

void ResidencyLink::free_block(std::uint16_t segment) {
    if (m_relay) return;
    pc::Registers regs;
    regs.set_ah(pc::dos_free_block);
    regs.es = segment;
    // As on DOS, the result of a free is not looked at.
    (void)ask_resident_copy(pc::dos_interrupt, regs);
}

}  // namespace host
