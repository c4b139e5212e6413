// The width that libvterm gives a character, read from a scratch screen of its
// own: 0 for one that combines with the character before it, else one cell or two. The mirror's cells do not always tell it: libvterm
// keeps the left half of a wide character that a narrow one was written over the
// right half of (reporting it one cell wide), and the right half of one written
// over on the left (reporting the narrow one two cells wide).
#pragma once
#include <vterm.h>

namespace host {

class GlyphWidths {
public:
    GlyphWidths();
    ~GlyphWidths() { vterm_free(m_vterm); }
    GlyphWidths(const GlyphWidths&) = delete;
    GlyphWidths& operator=(const GlyphWidths&) = delete;

    int width_of(char32_t c);

private:
    VTerm* m_vterm;
    VTermScreen* m_screen;
};

}  // namespace host
