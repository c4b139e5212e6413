// Feeding the mirror, and cutting a backlog of scrolling text short: when at
// least two screens' worth of line feeds follow a point, every row on the screen
// is written after it, so only the colours set before it still count.
#include "host/screen_mirror.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <vterm.h>

#include <string_view>

namespace host {

namespace {

void discard_output(const char*, std::size_t, void*) {}

}  // namespace

ScreenMirror::ScreenMirror(TerminalSize size, bool utf8) : m_size(size), m_utf8(utf8) {
    m_vterm = vterm_new(std::max(size.rows, 1), std::max(size.columns, 1));
    if (!m_vterm) throw std::bad_alloc();
    // Always UTF-8 inside: in an 8-bit locale each byte from A0h on is fed as the
    // character of that number, which libvterm's own 8-bit mode would cut to 7 bits.
    vterm_set_utf8(m_vterm, 1);
    // The real terminal answers the program's queries; the mirror's answers go nowhere.
    vterm_output_set_callback(m_vterm, discard_output, nullptr);
    m_screen = vterm_obtain_screen(m_vterm);
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = [](VTermProp property, VTermValue* value, void* self) {
            return set_property(property, value, self);
        };
        c.damage = [](VTermRect rect, void* self) { return damaged(rect.start_row, rect.start_col, rect.end_col, self); };
        return c;
    }();
    vterm_screen_set_callbacks(m_screen, &callbacks, this);
    vterm_screen_enable_altscreen(m_screen, 1);
    vterm_screen_reset(m_screen, 1);
}

ScreenMirror::~ScreenMirror() { vterm_free(m_vterm); }

int ScreenMirror::set_property(int property, void* value, void* self) {
    auto* mirror = static_cast<ScreenMirror*>(self);
    const auto* v = static_cast<const VTermValue*>(value);
    switch (property) {
    case VTERM_PROP_ALTSCREEN: mirror->m_alternate_screen = v->boolean; break;
    case VTERM_PROP_CURSORVISIBLE: mirror->m_cursor_visible = v->boolean; break;
    case VTERM_PROP_REVERSE: mirror->m_screen_reversed = v->boolean; break;
    default: break;
    }
    return 1;
}

int ScreenMirror::damaged(int row, int column, int end_column, void* self) {
    auto* mirror = static_cast<ScreenMirror*>(self);
    mirror->m_damage_row = row;
    mirror->m_damage_column = column;
    mirror->m_damage_end_column = end_column;
    return 1;
}

// libvterm keeps the wait to itself; it is read off what a character drew: one
// that went into the last column of the cursor's row leaves the cursor on it
// (on its left half, if wide), where the next would wrap.
void ScreenMirror::character_written() {
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(m_vterm), &cursor);
    m_character_waits = m_damage_row == cursor.row && m_damage_column == cursor.col &&
                        m_damage_end_column == m_size.columns;
    m_character_cursor_row = cursor.row;
    m_character_cursor_column = cursor.col;
}

bool ScreenMirror::waits_to_wrap() const {
    if (!m_character_waits || !m_input_guard.wrap_kept()) return false;
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(m_vterm), &cursor);
    return cursor.row == m_character_cursor_row && cursor.col == m_character_cursor_column;
}

void ScreenMirror::feed(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    m_fed_bytes += bytes.size();
    write_guarded(m_input_guard, bytes, [this](std::span<const std::uint8_t> run) { write_to_vterm(run); },
                  [this] { character_written(); });
}

void ScreenMirror::write_to_vterm(std::span<const std::uint8_t> bytes) {
    if (m_utf8) {
        vterm_input_write(m_vterm, reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return;
    }
    std::array<char, 2 * 1024> text;
    std::size_t size = 0;
    for (std::uint8_t b : bytes) {
        if (size + 2 > text.size()) {
            vterm_input_write(m_vterm, text.data(), size);
            size = 0;
        }
        if (b < 0x80) {
            text[size++] = static_cast<char>(b);
        } else if (b >= 0xA0) {
            text[size++] = static_cast<char>(0xC0 | (b >> 6));
            text[size++] = static_cast<char>(0x80 | (b & 0x3F));
        }  // 80h..9Fh: the 8-bit controls, which programs do not send; left out
    }
    vterm_input_write(m_vterm, text.data(), size);
}

void ScreenMirror::append(std::span<const std::uint8_t> bytes, Seen seen) {
    if (bytes.size() > m_backlog.size() - m_backlog_size) {
        if (!(m_compactable && compact())) catch_up();
    }
    if (bytes.size() > m_backlog.size() - m_backlog_size) {
        feed(bytes);  // larger than the whole backlog
        m_compactable = seen.at_ground;
        return;
    }
    std::memcpy(m_backlog.data() + m_backlog_size, bytes.data(), bytes.size());
    m_backlog_size += bytes.size();
    if (!seen.at_ground || !seen.full_scroll_region || !seen.plain) m_compactable = false;
}

void ScreenMirror::feed_some() {
    std::size_t n = std::min(m_backlog_size, feed_slice);
    // A slice ends after a line feed where one is near, so that the rest starts
    // between two pieces again and can still be cut short.
    if (n < m_backlog_size) {
        const std::uint8_t* lf = static_cast<const std::uint8_t*>(
            std::memchr(m_backlog.data() + n / 2, '\n', n - n / 2));
        if (lf) n = static_cast<std::size_t>(lf - m_backlog.data()) + 1;
        else m_compactable = false;
    }
    feed({m_backlog.data(), n});
    std::memmove(m_backlog.data(), m_backlog.data() + n, m_backlog_size - n);
    m_backlog_size -= n;
    if (m_backlog_size == 0) m_compactable = true;
}

void ScreenMirror::catch_up() {
    feed({m_backlog.data(), m_backlog_size});
    m_backlog_size = 0;
    m_compactable = true;
}

void ScreenMirror::resize(TerminalSize size) {
    catch_up();
    m_size = size;
    vterm_set_size(m_vterm, std::max(size.rows, 1), std::max(size.columns, 1));
    m_character_waits = false;  // the lines may have been laid out anew
}

// Keeps the backlog from a point followed by at least 2 x rows line feeds: after
// them every row on the screen was written anew. Before the point only the colour
// in force still counts, so the point is one with no colour sequence before it,
// or a colour reset (ESC [ m, ESC [ 0 m), which the kept part then starts with.
// False when the backlog holds too few lines, or colours but no reset.
bool ScreenMirror::compact() {
    const std::uint8_t* begin = m_backlog.data();
    std::size_t lines = 2 * static_cast<std::size_t>(std::max(m_size.rows, 1));
    std::size_t end = m_backlog_size;
    while (lines > 0) {
        const void* lf = end > 0 ? ::memrchr(begin, '\n', end) : nullptr;
        if (!lf) return false;
        end = static_cast<std::size_t>(static_cast<const std::uint8_t*>(lf) - begin);
        --lines;
    }
    std::size_t cut = end;
    if (std::memchr(begin, 0x1B, cut) != nullptr) {
        std::size_t at = cut;
        bool found = false;
        while (!found) {
            const void* e = at > 0 ? ::memrchr(begin, 0x1B, at) : nullptr;
            if (!e) return false;
            at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(e) - begin);
            std::string_view rest(reinterpret_cast<const char*>(begin + at), m_backlog_size - at);
            found = rest.starts_with("\x1b[m") || rest.starts_with("\x1b[0m");
        }
        cut = at;
    }
    std::memmove(m_backlog.data(), m_backlog.data() + cut, m_backlog_size - cut);
    m_backlog_size -= cut;
    return true;
}

}  // namespace host
