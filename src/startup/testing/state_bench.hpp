// A scripted machine with a fresh state, for tests that call the program's
// operations directly and read the screen cell by cell.
#pragma once
#include <cstdint>
#include <string>

#include "pc/machine.hpp"
#include "pc/testing/scripted_source.hpp"
#include "startup/resident_state.hpp"

namespace testing_support {

// The characters of a row from a column on, CP437 bytes.
inline std::string screen_text(const pc::Machine& pc, int column, int row, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text.push_back(static_cast<char>(pc.cell_character(column + i, row)));
    return text;
}

struct StateBench {
    explicit StateBench(int columns = 80) : pc(script, columns) {}
    StateBench(const StateBench&) = delete;
    StateBench& operator=(const StateBench&) = delete;

    pc::testing::ScriptedSource script;
    pc::Machine pc;
    ResidentState state{};
    Context cx{state, pc};

    std::string text(int column, int row, int length) const { return screen_text(pc, column, row, length); }
    std::uint8_t attr(int column, int row) const { return pc.cell_attribute(column, row); }
};

}  // namespace testing_support
