// From the command line to the foreground run or the resident copy: the hooks,
// what is drawn, and what every way out leaves behind.
#include "startup/start_up.hpp"

#include <gtest/gtest.h>

#include "pc/bios_handlers.hpp"
#include "startup/interrupt_hooks.hpp"
#include "startup/machine_bench.hpp"
#include "startup/testing/foreground_run.hpp"

namespace {

using startup_testing::MachineBench;
using testing_support::ForegroundRun;

// Codes of the PC character set: the light shade that fills the curtain and the solid block of the
// window frame.
constexpr std::uint8_t curtain = 0xB0, full = 0xDB;

// True when all four hooked vectors hold the machine's own handlers again. The data pointers are
// compared as well as the functions; the machine's handlers carry null there.
bool machine_vectors(const pc::Machine& pc) {
    return read_hooked_vectors(pc) == HookedVectors{{pc::bios_keyboard_handler, nullptr},
                                                    {pc::dos_multiplex, nullptr},
                                                    {pc::bios_video_handler, nullptr},
                                                    {pc::bios_user_tick, nullptr}};
}

TEST(ForegroundStart, NoArgumentsDrawsTheProgrammersCalculatorInTheDefaultColours) {
    ForegroundRun run;
    // An assertion, since the state and screen checks below make sense just for a run still
    // waiting for keys.
    ASSERT_FALSE(run.ended());
    const ResidentState& s = run.state();
    EXPECT_EQ(s.activation.active_calculator, ActiveCalculator::Programmers);
    EXPECT_EQ(s.settings.hot_key, '1');
    EXPECT_EQ(s.settings.printer_index, 0);
    EXPECT_EQ(s.settings.fixed_places, 0);
    EXPECT_TRUE(s.residency.hooks_installed);
    // Between keys no step may be marked as running.
    EXPECT_FALSE(s.activation.step_running);
    EXPECT_EQ(run.character_at(10, 5), full);
    EXPECT_EQ(run.attribute_at(10, 5), 0x17);
    EXPECT_EQ(run.text_at(28, 5, 25), " PROGRAMMERS' CALCULATOR ");
    EXPECT_EQ(run.character_at(0, 0), curtain);
    EXPECT_EQ(run.attribute_at(0, 0), 0x1F);
}

TEST(ForegroundStart, MonochromeAdapterDrawsGreyOnBlack) {
    // No option is given here; the grey comes from the adapter alone.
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
    // The screen was blank before the start, so all 25 rows must be blank again, with the plain
    // attribute 0x07.
    for (int row = 0; row < 25; ++row) EXPECT_EQ(run.row(row), std::string(80, ' ')) << row;
    EXPECT_EQ(run.attribute_at(0, 0), 0x07);
    EXPECT_TRUE(run.pc().keyboard_buffer().empty());
}

TEST(ProgramMain, RunsTheForegroundLoopToEsc) {
    MachineBench b;
    b.fill_application_screen();
    // The whole session is scripted beforehand, because program_main returns only when the run is
    // over.
    b.script.type_character('5');
    b.script.key(0x01);  // ESC
    // The release code is the press code with the top bit set.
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
    // A new bench does not offer residency, so /R ends with exit code 1 and must leave vectors,
    // screen and memory as they were.
    EXPECT_EQ(b.start({"/R"}), 1);
    EXPECT_TRUE(b.state.residency.resident_refused);
    EXPECT_TRUE(machine_vectors(b.pc));
    EXPECT_TRUE(b.shows_application_screen());
    EXPECT_EQ(b.pc.resident_paragraphs(), 0);
}

TEST(ResidentStart, FloatDefaultIsSetUpWithoutBeingDrawn) {
    MachineBench b;
    // Without this the start would be refused, as in the test above.
    b.pc.set_residency_available(true);
    b.fill_application_screen();
    EXPECT_EQ(b.start({"/X", "/R", "/Q"}), 0);
    const ResidentState& s = b.state;
    EXPECT_EQ(s.activation.active_calculator, ActiveCalculator::Float);
    // The flag says drawn although the application's screen is untouched, as the last screen check
    // shows: the float screen is prepared without reaching the display.
    EXPECT_TRUE(s.float_calc.float_screen_drawn);
    // /X set this during the option scan; the start has used it up by the time it returns.
    EXPECT_FALSE(s.settings.float_default);
    EXPECT_FALSE(s.residency.installing);
    EXPECT_FALSE(s.residency.popup_active);
    EXPECT_TRUE(b.shows_application_screen());
    EXPECT_EQ(read_hooked_vectors(b.pc), s.residency.installed_handlers);
    // In paragraphs of 16 bytes: 0x0E94 is 3732, or 59712 bytes.
    EXPECT_EQ(b.pc.resident_paragraphs(), 0x0E94);
}

}  // namespace
