// Picking a number off the program's screen, inside the key step of ALT-V: the
// window is taken away, each number of the calculator's kind gets a hint, and
// the keys are read here, in the one loop, until they spell a hint or one does
// not. The machine masks the keyboard meanwhile, so no key reaches the PC.
#include <algorithm>
#include <array>
#include <iterator>

#include "host/loop/monotonic_clock.hpp"
#include "host/popup/number_picking.hpp"
#include "host/relay/resident_relay.hpp"
#include "pc/us_keyboard.hpp"

namespace host {

namespace {

constexpr std::size_t max_numbers = 4096;  // found on one screen; the nearest get hints
constexpr int max_row_cells = 1024;

// A row of the program's screen as the pick reads it: one character a cell, a
// blank for what shows none (erased, concealed, a wide character's right half).
std::u32string_view row_text(const vt::ScreenModel& model, int row, std::array<char32_t, max_row_cells>& text) {
    const vt::Size size = model.size();
    int columns = model.line(row).size == vt::LineSize::Single ? size.columns : size.columns / 2;
    columns = std::min(columns, max_row_cells);
    for (int column = 0; column < columns; ++column) {
        const vt::Cell cell = model.cell(column, row);
        const bool shown = cell.width != 0 && cell.character != vt::erased && !cell.pen.has(vt::attr::conceal);
        text[static_cast<std::size_t>(column)] = shown ? cell.character : U' ';
    }
    return {text.data(), static_cast<std::size_t>(columns)};
}

// The letter a key types, in lower case; 0 for any other key (with ALT or Ctrl too).
char letter_of(const DecodedKey& key) {
    char letter = 0;
    for (std::uint8_t code : key.codes()) {
        if ((code & pc::break_bit) || code == pc::left_shift_make || code == pc::right_shift_make) continue;
        if (letter != 0 || code >= std::size(pc::us_layout)) return 0;
        letter = pc::us_layout[code].plain;
        if (letter < 'a' || letter > 'z') return 0;
    }
    return letter;
}

}  // namespace

bool ResidentRelay::next_pick_piece(DecodedKey& piece, int& wait_ms) {
    wait_ms = -1;
    while (!m_input.empty()) {
        // As process_input() reads: a lone ESC, or the start of a sequence, once the
        // time-out has passed and no further byte is waiting.
        const bool idle = m_input.quiet_for(escape_timeout_ns());
        if (idle && m_input.read_if_waiting()) continue;
        m_decoder.set_options({.eight_bit_meta = true, .utf8 = m_input_utf8});
        piece = m_decoder.next(m_input.bytes(), idle);
        if (piece.result != DecodeResult::NeedMore) return true;
        wait_ms = ms_until(m_input.last_input_ns() + escape_timeout_ns());
        return false;
    }
    return false;
}

bool ResidentRelay::pick_number(pc::Machine& pc, const pc::NumberPick& pick, pc::PickedNumber& text) {
    text.clear();
    if (m_plain || !m_popup.active()) return false;
    std::array<char32_t, max_row_cells> line;
    std::array<ScreenNumber, max_numbers> found;
    std::size_t found_count = 0;
    const vt::Size size = m_model.size();
    for (int row = 0; row < size.rows && found_count < found.size(); ++row) {
        const std::span<ScreenNumber> room{found.data() + found_count, found.size() - found_count};
        found_count += find_numbers(row_text(m_model, row, line), pick.kind, row, room);
    }
    std::array<NumberHint, max_hints> hints;
    const std::size_t hint_count = assign_hints({found.data(), found_count}, pick, hints);
    if (hint_count == 0) return false;
    const std::span<const NumberHint> shown{hints.data(), hint_count};
    write_to_terminal(m_popup.show_hints(pc, m_model, shown, pick.hint_attribute));

    std::array<char, 2> typed{};
    std::size_t typed_count = 0;
    HintResult result{HintMatch::Partial};
    // A resize, a stop or the end of the relay draws the window again or closes it:
    // the hints are gone, and so is the pick.
    while (result.match == HintMatch::Partial && !stopping() && m_model.size() == size && m_popup.active()) {
        DecodedKey piece;
        int wait_ms = -1;
        if (!next_pick_piece(piece, wait_ms)) {
            serve(pc, false, wait_ms);
            continue;
        }
        const std::span<const std::uint8_t> bytes = m_input.bytes().first(piece.byte_count);
        if (piece.kind == InputKind::Report) {
            // A terminal's reply waits for the program, as while the window is open.
            if (m_held_input.room() < bytes.size()) break;
            m_held_input.push(bytes);
        }
        m_input.take(piece.byte_count);
        if (piece.kind == InputKind::Report || piece.kind == InputKind::Other) continue;  // a key's release among them
        // Any other key, a click, text or a paste is no hint: the pick ends, and
        // what follows a paste's start is the window's paste.
        const char letter = piece.result == DecodeResult::Key && !piece.pasted ? letter_of(piece) : 0;
        if (letter == 0 || typed_count == typed.size()) break;
        typed[typed_count++] = letter;
        result = match_hint(shown, {typed.data(), typed_count});
    }
    if (m_popup.active()) {
        m_popup.invalidate();
        render_popup(pc);
    }
    if (result.match != HintMatch::Picked) return false;
    const ScreenNumber& number = shown[result.index].number;
    const std::u32string_view cells = row_text(m_model, number.row, line);
    number_text(cells.substr(static_cast<std::size_t>(number.column), static_cast<std::size_t>(number.length)), text);
    return true;
}

}  // namespace host
