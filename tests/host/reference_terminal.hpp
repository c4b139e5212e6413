// The user's terminal in host tests: a screen model fed what was written to the
// terminal, read cell by cell; and the one way two cells compare.
#pragma once
#include <gtest/gtest.h>

#include <string_view>

#include "vt/screen_model.hpp"

namespace host_testing {

class ReferenceTerminal {
public:
    ReferenceTerminal(int columns, int rows) : m_model({columns, rows}) {}

    void feed(std::string_view bytes) { m_model.feed(bytes); }
    void resize(vt::Size size) { m_model.resize(size); }
    const vt::ScreenModel& model() const { return m_model; }
    vt::Cell cell(int column, int row) const { return m_model.cell(column, row); }

private:
    vt::ScreenModel m_model;
};

// The same character, marks, width and pen. The right half of a wide character
// shows the left half's: its own pen is not seen.
inline ::testing::AssertionResult same_cell(const vt::Cell& a, const vt::Cell& b) {
    if (a.width != b.width) return ::testing::AssertionFailure() << "width " << int(a.width) << " vs " << int(b.width);
    if (a.width == 0) return ::testing::AssertionSuccess();
    if (a.character != b.character || a.marks != b.marks || a.dec_graphics != b.dec_graphics) {
        return ::testing::AssertionFailure() << "character " << std::uint32_t(a.character) << " vs "
                                             << std::uint32_t(b.character);
    }
    if (!(a.pen == b.pen)) return ::testing::AssertionFailure() << "pen";
    return ::testing::AssertionSuccess();
}

}  // namespace host_testing
