// SGR: the parameters, with their ':' sub-parameters, to the pen. Colours keep
// the form they were given in: 16, 256 or RGB.
#include "vt/screen_model.hpp"

namespace vt {

namespace {

// Applies a parsed SGR parameter list to the model's current pen. apply_sgr walks the list from
// left to right, so a later parameter overrides an earlier one that touches the same field. For
// 38, 48 and 58 it passes its position to extended_colour, which writes the chosen pen colour in
// place and returns how many further parameters to step over. Colour components are clamped to
// 0..255 rather than wrapped, so 300 becomes 255.
std::uint8_t byte_of(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// An extended colour (38, 48, 58) from the parameters after it; returns how many
// it used. `:` form: 38:5:N, 38:2:R:G:B, 38:2:CS:R:G:B (the colour space ignored);
// `;` form: 38;5;N, 38;2;R;G;B. A form cut short sets nothing.
std::size_t extended_colour(const Parameters& ps, std::size_t at, Colour& colour) {
    // Counts the unbroken run of ':' parameters after the code; 38:5:196 gives 2. A single one is
    // enough to select the ':' form.
    std::size_t subs = 0;
    while (at + 1 + subs < ps.count && ps.after_colon[at + 1 + subs]) ++subs;
    if (subs > 0) {
        const std::size_t first = at + 1;
        const int kind = ps.get(first, 0);
        if (kind == 5 && subs >= 2) colour = Colour::palette256(byte_of(ps.get(first + 1, 0)));
        if (kind == 2 && subs >= 4) {
            // 38:2:10:20:30 has four sub-parameters, so red is at first + 1; a fifth means a
            // colour space sits there and red moves to first + 2.
            const std::size_t r = subs >= 5 ? first + 2 : first + 1;
            colour = Colour::rgb(byte_of(ps.get(r, 0)), byte_of(ps.get(r + 1, 0)), byte_of(ps.get(r + 2, 0)));
        }
        // The whole run is used up even when no colour was set, so the caller resumes at the next
        // ';' parameter.
        return subs;
    }
    const int kind = ps.get(at + 1, 0);
    if (kind == 5) {
        if (at + 2 >= ps.count) return ps.count - at - 1;
        colour = Colour::palette256(byte_of(ps.get(at + 2, 0)));
        return 2;
    }
    if (kind == 2) {
        // Uses up all that is left, so the tail is not read as attributes: 38;2;1;4 returns 3,
        // otherwise 1 and 4 would set bold and underline.
        if (at + 4 >= ps.count) return ps.count - at - 1;
        colour = Colour::rgb(byte_of(ps.get(at + 2, 0)), byte_of(ps.get(at + 3, 0)), byte_of(ps.get(at + 4, 0)));
        return 4;
    }
    // An unknown kind is skipped alone: in 38;7;1 the 7 does not set reverse, but the 1 still sets
    // bold.
    return at + 1 < ps.count ? 1 : 0;
}

Underline underline_style(int v) {
    switch (v) {
    case 0: return Underline::None;
    case 2: return Underline::Double;
    case 3: return Underline::Curly;
    case 4: return Underline::Dotted;
    case 5: return Underline::Dashed;
    default: return Underline::Single;
    }
}

}  // namespace

void ScreenModel::apply_sgr(const Parameters& ps) {
    Pen& pen = m_pen;
    if (ps.count == 0) {
        const std::uint16_t link = pen.link;
        pen = Pen{};
        pen.link = link;
        return;
    }
    for (std::size_t i = 0; i < ps.count; ++i) {
        if (ps.after_colon[i]) continue;  // a sub-parameter no attribute took
        const int v = ps.get(i, 0);
        const bool has_sub = i + 1 < ps.count && ps.after_colon[i + 1];
        switch (v) {
        case 0: {
            const std::uint16_t link = pen.link;  // SGR does not end a hyperlink
            pen = Pen{};
            pen.link = link;
            break;
        }
        case 1: pen.attributes |= attr::bold; break;
        case 2: pen.attributes |= attr::faint; break;
        case 3: pen.attributes |= attr::italic; break;
        // i is not advanced past the style; the after_colon check above skips it, so 4:3 does not
        // also set italic.
        case 4: pen.underline = has_sub ? underline_style(ps.get(i + 1, 1)) : Underline::Single; break;
        case 5: pen.attributes |= attr::blink; break;
        case 6: pen.attributes |= attr::rapid_blink; break;
        case 7: pen.attributes |= attr::reverse; break;
        case 8: pen.attributes |= attr::conceal; break;
        case 9: pen.attributes |= attr::strike; break;
        case 21: pen.underline = Underline::Double; break;
        case 22: pen.attributes &= static_cast<std::uint16_t>(~(attr::bold | attr::faint)); break;
        case 23: pen.attributes &= static_cast<std::uint16_t>(~attr::italic); break;
        case 24: pen.underline = Underline::None; break;
        case 25: pen.attributes &= static_cast<std::uint16_t>(~(attr::blink | attr::rapid_blink)); break;
        case 27: pen.attributes &= static_cast<std::uint16_t>(~attr::reverse); break;
        case 28: pen.attributes &= static_cast<std::uint16_t>(~attr::conceal); break;
        case 29: pen.attributes &= static_cast<std::uint16_t>(~attr::strike); break;
        // i ends on the last parameter used and the loop's ++i moves past it: in 38;5;196;1 it
        // goes from 0 to 2, then 3.
        case 38: i += extended_colour(ps, i, pen.foreground); break;
        case 39: pen.foreground = {}; break;
        case 48: i += extended_colour(ps, i, pen.background); break;
        case 49: pen.background = {}; break;
        case 53: pen.attributes |= attr::overline; break;
        case 55: pen.attributes &= static_cast<std::uint16_t>(~attr::overline); break;
        case 58: i += extended_colour(ps, i, pen.underline_colour); break;
        case 59: pen.underline_colour = {}; break;
        default:
            // Bright codes map to the upper half of the 16 colours: 31 gives 1, 91 gives 9. Other
            // values change nothing.
            if (v >= 30 && v <= 37) pen.foreground = Colour::palette16(v - 30);
            else if (v >= 40 && v <= 47) pen.background = Colour::palette16(v - 40);
            else if (v >= 90 && v <= 97) pen.foreground = Colour::palette16(v - 90 + 8);
            else if (v >= 100 && v <= 107) pen.background = Colour::palette16(v - 100 + 8);
            break;
        }
    }
}

}  // namespace vt
