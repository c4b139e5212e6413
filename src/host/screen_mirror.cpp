// Feeding the mirror, and cutting a backlog of scrolling text short: when at
// least two screens' worth of line feeds follow a point, every row on the screen
// is written after it, so only the colours set before it still count.
#include "host/screen_mirror.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <vterm.h>

#include "host/output_scanner.hpp"

namespace host {

namespace {

// A colour sequence to keep from the part of the backlog that is dropped.
struct Range {
    std::size_t start = 0;
    std::size_t end = 0;
};
constexpr std::size_t max_kept_colours = 32;

void discard_output(const char*, std::size_t, void*) {}

}  // namespace

ScreenMirror::ScreenMirror(TerminalSize size, bool utf8) : m_size(size), m_utf8(utf8) {
    m_vterm = vterm_new(std::max(size.rows, 1), std::max(size.columns, 1));
    if (!m_vterm) throw std::bad_alloc();
    vterm_set_utf8(m_vterm, utf8 ? 1 : 0);
    // The real terminal answers the program's queries; the mirror's answers go nowhere.
    vterm_output_set_callback(m_vterm, discard_output, nullptr);
    m_screen = vterm_obtain_screen(m_vterm);
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = [](VTermProp property, VTermValue* value, void* self) {
            return set_property(property, value, self);
        };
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
    default: break;
    }
    return 1;
}

void ScreenMirror::feed(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    vterm_input_write(m_vterm, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    m_fed_bytes += bytes.size();
}

void ScreenMirror::append(std::span<const std::uint8_t> bytes, bool at_ground, bool full_scroll_region) {
    if (bytes.size() > m_backlog.size() - m_backlog_size) {
        if (!(m_compactable && full_scroll_region && compact())) catch_up();
    }
    if (bytes.size() > m_backlog.size() - m_backlog_size) {
        feed(bytes);  // larger than the whole backlog
        m_compactable = at_ground;
        return;
    }
    std::memcpy(m_backlog.data() + m_backlog_size, bytes.data(), bytes.size());
    m_backlog_size += bytes.size();
    if (!at_ground || !full_scroll_region) m_compactable = false;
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
}

// Keeps the backlog's last 2 x rows line feeds and what follows them, and from
// before them only the colour sequences since the last reset. False when the
// backlog holds anything but plain text, too few lines, or too many colours.
bool ScreenMirror::compact() {
    std::span<const std::uint8_t> backlog{m_backlog.data(), m_backlog_size};
    OutputScanner scanner(m_utf8);
    std::size_t line_feeds = 0;
    for (std::uint8_t b : backlog) {
        OutputScanner::Mark mark = scanner.step(b);
        if (mark == OutputScanner::Mark::Other) return false;
        if (mark == OutputScanner::Mark::LineFeed) ++line_feeds;
    }
    std::size_t keep_lines = 2 * static_cast<std::size_t>(std::max(m_size.rows, 1));
    if (!scanner.at_ground() || line_feeds <= keep_lines) return false;

    std::array<Range, max_kept_colours> colours;
    std::size_t colour_count = 0;
    std::size_t lines_to_drop = line_feeds - keep_lines;
    std::size_t cut = 0;
    std::size_t sequence_start = 0;
    OutputScanner again(m_utf8);
    for (std::size_t i = 0; lines_to_drop > 0; ++i) {
        if (again.at_ground()) sequence_start = i;
        OutputScanner::Mark mark = again.step(backlog[i]);
        if (mark == OutputScanner::Mark::SgrReset) colour_count = 0;
        if (mark == OutputScanner::Mark::Sgr || mark == OutputScanner::Mark::SgrReset) {
            if (colour_count == colours.size()) return false;
            colours[colour_count++] = {sequence_start, i + 1};
        }
        if (mark == OutputScanner::Mark::LineFeed && --lines_to_drop == 0) cut = i + 1;
    }
    std::size_t kept = 0;
    for (std::size_t c = 0; c < colour_count; ++c) {
        std::size_t length = colours[c].end - colours[c].start;
        std::memmove(m_backlog.data() + kept, m_backlog.data() + colours[c].start, length);
        kept += length;
    }
    std::memmove(m_backlog.data() + kept, m_backlog.data() + cut, m_backlog_size - cut);
    m_backlog_size = kept + (m_backlog_size - cut);
    return true;
}

}  // namespace host
