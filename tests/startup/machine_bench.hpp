// A scripted machine with a fresh state, for start-up tests that drive the
// program's entry directly and read the screen cell by cell.
#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "startup/testing/state_bench.hpp"
#include "startup/start_up.hpp"

namespace startup_testing {

struct MachineBench : testing_support::StateBench {
    explicit MachineBench(int columns = 80) : StateBench(columns) {}

    // start_up with these arguments after the program's name.
    std::optional<int> start(std::initializer_list<const char*> args) {
        std::vector<const char*> argv = arguments(args);
        return start_up(cx, static_cast<int>(argv.size()), argv.data());
    }
    static std::vector<const char*> arguments(std::initializer_list<const char*> args) {
        std::vector<const char*> argv{"tallypop"};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }

    // An application's screen: a letter in every cell of the first 80 columns.
    void fill_application_screen() {
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                auto offset = static_cast<std::uint16_t>(2 * (row * pc.column_count() + column));
                pc.write_byte(pc.text_segment(), offset, static_cast<std::uint8_t>('a' + (row + column) % 26));
                pc.write_byte(pc.text_segment(), static_cast<std::uint16_t>(offset + 1), 0x02);
            }
        }
    }
    bool shows_application_screen() const {
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                if (pc.cell_character(column, row) != 'a' + (row + column) % 26) return false;
                if (pc.cell_attribute(column, row) != 0x02) return false;
            }
        }
        return true;
    }
};

}  // namespace startup_testing
