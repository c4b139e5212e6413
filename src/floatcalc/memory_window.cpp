// The memory window below the parked calculator window: the ten memories beside
// the ten stored formulas, whose answers are computed again at every drawing.
#include "floatcalc/float_memories.hpp"

#include "floatcalc/memory_listing.hpp"
#include "screen/text_screen.hpp"
#include "screen/window_placement.hpp"

namespace {

constexpr int text_column = 1;  // the listing's column 0
constexpr int header_row = 12;
constexpr int rule_row = 13;
constexpr int first_row = 14;

}  // namespace

formula::Fault draw_memory_window(Context& cx) {
    ScreenState& s = cx.state.screen;
    draw_memory_window_frame(cx);
    write_text(cx, text_column, header_row, s.window_attribute, floatcalc::listing_header);
    write_text(cx, text_column, rule_row, s.window_attribute, floatcalc::listing_rule.data());
    // The memory column shows the memories as they stood before any stored formula
    // was evaluated again; a sav among them changes only the next drawing.
    const auto memories = cx.state.float_memories.float_memories;
    floatcalc::ListingRow row;
    for (int i = 0; i < history_slots; ++i) {
        if (formula::Fault fault = floatcalc::build_listing_row(cx, i, memories[i], row); faulted(fault)) {
            return fault;
        }
        write_text(cx, text_column, first_row + i, s.window_attribute, row.data());
    }
    return formula::Fault::None;
}
