// From the command line to the foreground run or the resident copy: the initial
// values, the hooks, what is drawn, and what every way out leaves behind.
#include "startup/start_up.hpp"

#include <gtest/gtest.h>

#include "pc/bios_handlers.hpp"
#include "startup/initialise.hpp"
#include "startup/interrupt_hooks.hpp"
#include "startup/machine_bench.hpp"
#include "startup/testing/foreground_run.hpp"

namespace {

using startup_testing::MachineBench;
using testing_support::ForegroundRun;

constexpr std::uint8_t curtain = 0xB0, full = 0xDB;

bool machine_vectors(const pc::Machine& pc) {
    return read_hooked_vectors(pc) == HookedVectors{{pc::bios_keyboard_handler, nullptr},
                                                    {pc::dos_multiplex, nullptr},
                                                    {pc::bios_video_handler, nullptr},
                                                    {pc::bios_user_tick, nullptr}};
}

// Every field initialise sets, away from its initial value.
void disturb(ResidentState& s) {
    s.float_calc.angle_mode = formula::AngleMode::Gradient;
    s.float_calc.angle_factor = 1.0;
    s.screen.window = {0, 60, 14, 24};
    s.screen.saved_window = {3, 63, 1, 11};
    s.residency.popup_active = true;
    s.residency.hot_key_release_pending = true;
    s.residency.video_nesting = 2;
    s.screen.shadow_enabled = true;
    s.keys = {true, true, true, true, 'x'};
    s.help.help_shown = true;
    s.help.help_item = 5;
    s.programmer.memory_display_shown = true;
    s.float_calc.memory_window_shown = true;
    s.float_calc.time_display = true;
    s.programmer.shift_request = ShiftRequest::Left;
    s.programmer.paste_request = true;
    s.screen.screen_columns = 40;
    s.activation.active_calculator = ActiveCalculator::Float;
    s.activation.current_key = key::esc;
    s.activation.message = ErrorCode::SyntaxError;
    s.float_memories.history_count = 4;
    s.float_memories.history_position = 2;
    s.float_calc.float_screen_drawn = true;
    s.programmer.entry_mode = EntryMode::Hex;
    s.programmer.entry_radix = 16;
    s.programmer.negate_entry = -1;
    s.programmer.complement_entry = -1;
    s.programmer.accumulator = 7;
    s.programmer.value = 9;
    s.programmer.current_operator = ProgrammerOperator::Xor;
    s.programmer.store_pending = true;
    s.programmer.recall_pending = true;
    s.programmer.unsigned_decimal = true;
    s.screen.show_divide_sign = false;
    s.programmer.memories[0].assign("12");
    s.programmer.memories[9].assign("34");
    s.entry_line.assign("12+");
    s.float_calc.previous_formula.assign("sin(30)");
    s.float_calc.answer = 0.5;
    s.float_memories.float_memories[3] = 2.5;
    s.float_memories.formula_history[0].assign("1+1");
}

TEST(Initialise, GivesEveryFieldItsInitialValueAndInstallsTheHooks) {
    MachineBench b;
    disturb(b.state);
    b.state.settings.resident = true;  // nothing is drawn
    initialise(b.cx);
    const ResidentState& s = b.state;

    EXPECT_EQ(s.float_calc.angle_mode, formula::AngleMode::Degrees);
    EXPECT_EQ(s.float_calc.angle_factor, 57.29577951);
    EXPECT_EQ(s.screen.window, (WindowRect{10, 70, 5, 15}));
    EXPECT_EQ(s.screen.saved_window, (WindowRect{10, 70, 5, 15}));
    EXPECT_FALSE(s.residency.popup_active);
    EXPECT_FALSE(s.residency.hot_key_release_pending);
    EXPECT_EQ(s.residency.video_nesting, 0xFF);
    EXPECT_FALSE(s.screen.shadow_enabled);
    EXPECT_FALSE(s.keys.alt_down);
    EXPECT_FALSE(s.keys.left_shift_down);
    EXPECT_FALSE(s.keys.right_shift_down);
    EXPECT_FALSE(s.keys.key_ready);
    EXPECT_FALSE(s.help.help_shown);
    EXPECT_EQ(s.help.help_item, 0);
    EXPECT_FALSE(s.programmer.memory_display_shown);
    EXPECT_FALSE(s.float_calc.memory_window_shown);
    EXPECT_FALSE(s.float_calc.time_display);
    EXPECT_EQ(s.programmer.shift_request, ShiftRequest::None);
    EXPECT_FALSE(s.programmer.paste_request);
    EXPECT_EQ(s.screen.screen_columns, 80);
    EXPECT_EQ(s.activation.active_calculator, ActiveCalculator::Programmers);
    EXPECT_EQ(s.activation.current_key, key::none);
    EXPECT_EQ(s.activation.message, ErrorCode::None);
    EXPECT_EQ(s.float_memories.history_count, 0);
    EXPECT_EQ(s.float_memories.history_position, 0);
    EXPECT_FALSE(s.float_calc.float_screen_drawn);
    EXPECT_EQ(s.programmer.entry_mode, EntryMode::Decimal);
    EXPECT_EQ(s.programmer.entry_radix, 10);
    EXPECT_EQ(s.programmer.negate_entry, +1);
    EXPECT_EQ(s.programmer.complement_entry, +1);
    EXPECT_EQ(s.programmer.accumulator, 0u);
    EXPECT_EQ(s.programmer.value, 0u);
    EXPECT_FALSE(s.programmer.current_operator.has_value());
    EXPECT_FALSE(s.programmer.store_pending);
    EXPECT_FALSE(s.programmer.recall_pending);
    EXPECT_FALSE(s.programmer.unsigned_decimal);
    EXPECT_TRUE(s.screen.show_divide_sign);
    for (const auto& memory : s.programmer.memories) EXPECT_TRUE(memory.empty());
    EXPECT_TRUE(s.entry_line.empty());
    EXPECT_TRUE(s.float_calc.previous_formula.empty());
    EXPECT_EQ(s.float_calc.answer, 0.0);
    EXPECT_EQ(s.float_memories.float_memories[3], 0.0);
    EXPECT_TRUE(s.float_memories.formula_history[0].empty());

    EXPECT_TRUE(s.residency.hooks_installed);
    EXPECT_EQ(read_hooked_vectors(b.pc), s.residency.installed_handlers);
    EXPECT_EQ(s.residency.installed_handlers.keyboard, (pc::Vector{keyboard_handler, &b.state}));
    EXPECT_EQ(b.pc.cell_character(10, 5), ' ');  // a resident install draws nothing
}

TEST(ForegroundStart, NoArgumentsDrawsTheProgrammersCalculatorInTheDefaultColours) {
    ForegroundRun run;
    ASSERT_FALSE(run.ended());
    const ResidentState& s = run.state();
    EXPECT_EQ(s.activation.active_calculator, ActiveCalculator::Programmers);
    EXPECT_EQ(s.settings.hot_key, '1');
    EXPECT_EQ(s.settings.printer_index, 0);
    EXPECT_EQ(s.settings.fixed_places, 0);
    EXPECT_TRUE(s.residency.hooks_installed);
    EXPECT_FALSE(s.activation.recovery_set);
    EXPECT_EQ(run.character_at(10, 5), full);
    EXPECT_EQ(run.attribute_at(10, 5), 0x17);
    EXPECT_EQ(run.text_at(28, 5, 25), " PROGRAMMERS' CALCULATOR ");
    EXPECT_EQ(run.character_at(0, 0), curtain);
    EXPECT_EQ(run.attribute_at(0, 0), 0x1F);
}

TEST(ForegroundStart, MonochromeAdapterDrawsGreyOnBlack) {
    ForegroundRun run({}, {.monochrome = true});
    EXPECT_EQ(run.attribute_at(10, 5), 0x07);
    EXPECT_EQ(run.attribute_at(0, 0), 0x07);
}

TEST(ForegroundStart, FloatDefaultStartsWithTheFloatCalculatorDrawn) {
    ForegroundRun run({"/X"});
    ASSERT_FALSE(run.ended());
    EXPECT_EQ(run.state().activation.active_calculator, ActiveCalculator::Float);
    EXPECT_TRUE(run.state().float_calc.float_screen_drawn);
    EXPECT_EQ(run.text_at(31, 5, 18), " FLOAT CALCULATOR ");
}

TEST(ForegroundStart, EscUnhooksRestoresTheScreenAndDiscardsKeys) {
    ForegroundRun run;
    run.type("\x1b");
    ASSERT_TRUE(run.ended());
    EXPECT_EQ(run.exit_code(), 0);
    EXPECT_FALSE(run.state().residency.hooks_installed);
    EXPECT_TRUE(machine_vectors(run.pc()));
    for (int row = 0; row < 25; ++row) EXPECT_EQ(run.row(row), std::string(80, ' ')) << row;
    EXPECT_EQ(run.attribute_at(0, 0), 0x07);
    EXPECT_TRUE(run.pc().keyboard_buffer().empty());
}

TEST(ProgramMain, RunsTheForegroundLoopToEsc) {
    MachineBench b;
    b.fill_application_screen();
    b.script.type_character('5');
    b.script.key(0x01);  // ESC
    b.script.key(0x81);
    b.script.type_character('7');  // after the run: discarded
    std::vector<const char*> argv = MachineBench::arguments({});
    EXPECT_EQ(program_main(b.cx, static_cast<int>(argv.size()), argv.data()), 0);
    EXPECT_TRUE(b.shows_application_screen());
    EXPECT_TRUE(machine_vectors(b.pc));
}

TEST(ResidentStart, RefusedWhereTheHostCannotKeepACopy) {
    MachineBench b;
    b.fill_application_screen();
    EXPECT_EQ(b.start({"/R"}), 1);
    EXPECT_TRUE(b.state.residency.resident_refused);
    EXPECT_TRUE(machine_vectors(b.pc));
    EXPECT_TRUE(b.shows_application_screen());
    EXPECT_EQ(b.pc.resident_paragraphs(), 0);
}

TEST(ResidentStart, FloatDefaultIsSetUpWithoutBeingDrawn) {
    MachineBench b;
    b.pc.set_residency_available(true);
    b.fill_application_screen();
    EXPECT_EQ(b.start({"/X", "/R", "/Q"}), 0);
    const ResidentState& s = b.state;
    EXPECT_EQ(s.activation.active_calculator, ActiveCalculator::Float);
    EXPECT_TRUE(s.float_calc.float_screen_drawn);
    EXPECT_FALSE(s.settings.float_default);
    EXPECT_FALSE(s.residency.installing);
    EXPECT_FALSE(s.residency.popup_active);
    EXPECT_TRUE(b.shows_application_screen());
    EXPECT_EQ(read_hooked_vectors(b.pc), s.residency.installed_handlers);
    EXPECT_EQ(b.pc.resident_paragraphs(), 0x0E94);
}

}  // namespace
