// Moving the calculator window within its limits, and parking it above a memory
// window.
#include "screen/window_placement.hpp"

#include <gtest/gtest.h>

#include "help/help.hpp"
#include "startup/testing/foreground_run.hpp"
#include "startup/testing/state_bench.hpp"

namespace {

// The help's own page turn; no calculator is drawn on the bench.
constexpr WindowMoveCalls bench_moves{turn_help_page, [](Context&) { return formula::Fault::None; }};

struct Bench : testing_support::StateBench {
    explicit Bench(bool popup) {
        state.settings.resident = popup;
        state.residency.popup_active = popup;
    }

    const WindowRect& window() const { return state.screen.window; }
    void move(int direction, int times) {
        for (int i = 0; i < times; ++i) EXPECT_EQ(move_window(cx, direction, bench_moves), formula::Fault::None);
    }
};

constexpr int up = 1, down = 2, left = 3, right = 4;

TEST(MoveWindow, StopsAtTheLimitsOfAForegroundRunAndOfAPopUp) {
    struct Case { const char* what; bool popup; int direction; int presses; WindowRect stop; };
    const Case cases[] = {
        //                                         left right top bottom
        {"down, foreground", false, down, 8, {10, 70, 13, 23}},
        {"down, pop-up", true, down, 9, {10, 70, 14, 24}},
        {"right, foreground", false, right, 7, {17, 77, 5, 15}},
        {"right, pop-up", true, right, 9, {19, 79, 5, 15}},
        {"left", false, left, 10, {0, 60, 5, 15}},
        {"left, pop-up", true, left, 10, {0, 60, 5, 15}},
        {"up", false, up, 5, {10, 70, 0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b(c.popup);
        b.move(c.direction, c.presses);
        EXPECT_EQ(b.window(), c.stop);
        b.move(c.direction, 3);  // at the limit nothing changes
        EXPECT_EQ(b.window(), c.stop);
    }
}

TEST(MoveWindow, OneStepAPress) {
    Bench b(false);
    b.move(down, 1);
    EXPECT_EQ(b.window(), (WindowRect{10, 70, 6, 16}));
    b.move(left, 2);
    EXPECT_EQ(b.window(), (WindowRect{8, 68, 6, 16}));
}

TEST(MoveWindow, NothingWhileTheActiveCalculatorsMemoryWindowIsOpen) {
    struct Case { ActiveCalculator active; bool programmers_open; bool float_open; bool moves; };
    const Case cases[] = {
        {ActiveCalculator::Programmers, true, false, false},
        {ActiveCalculator::Float, false, true, false},
        {ActiveCalculator::Programmers, false, true, true},   // the other one's window
        {ActiveCalculator::Float, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.active));
        Bench b(false);
        b.state.activation.active_calculator = c.active;
        b.state.programmer.memory_display_shown = c.programmers_open;
        b.state.float_calc.memory_window_shown = c.float_open;
        b.move(down, 1);
        b.move(right, 1);
        EXPECT_EQ(b.window(), c.moves ? (WindowRect{11, 71, 6, 16}) : (WindowRect{10, 70, 5, 15}));
    }
}

TEST(MoveWindow, WhileHelpIsShownUpAndDownTurnPagesAndTheWindowStays) {
    Bench b(false);
    b.state.help.help_shown = true;
    b.state.help.help_item = 3;
    b.move(down, 1);
    EXPECT_EQ(b.state.help.help_item, 4);
    b.move(up, 2);
    EXPECT_EQ(b.state.help.help_item, 2);
    b.move(left, 1);
    b.move(right, 1);
    EXPECT_EQ(b.state.help.help_item, 2);
    EXPECT_EQ(b.window(), WindowRect{});
}

TEST(MoveWindow, AStepRedrawsTheCalculatorAtItsNewPlace) {
    testing_support::ForegroundRun run;
    run.type("<alt-2><alt-2>");
    EXPECT_EQ(run.state().screen.window, (WindowRect{10, 70, 7, 17}));
    EXPECT_EQ(run.character_at(10, 7), 0xDB);   // the frame's corner
    EXPECT_EQ(run.character_at(40, 5), 0xB0);   // the curtain where the window was
    EXPECT_EQ(run.character_at(40, 18), ' ');   // its shadow below the new place
}

TEST(ParkWindow, ParksAtTheTopAndUnparksToWhereItWas) {
    Bench b(false);
    b.move(right, 3);
    b.move(down, 2);
    const WindowRect moved{13, 73, 7, 17};
    ASSERT_EQ(b.window(), moved);
    park_window(b.cx);
    EXPECT_EQ(b.window(), (WindowRect{10, 70, 0, 10}));
    EXPECT_EQ(b.state.screen.saved_window, moved);
    unpark_window(b.cx);
    EXPECT_EQ(b.window(), moved);
}

}  // namespace

namespace {

// Both memory windows open: ALT-F parks a window that is already parked, and
// closing the memory window must still bring it back to where it stood.
TEST(ParkWindow, SwitchingBetweenTwoOpenMemoryWindowsKeepsThePlaceToGoBackTo) {
    testing_support::ForegroundRun run;
    run.type("<alt-2><alt-2><alt-4>");
    const WindowRect moved{11, 71, 7, 17};
    ASSERT_EQ(run.state().screen.window, moved);
    run.type("<alt-m><alt-f><alt-m><alt-f>");  // both memory windows open, back in the programmers'
    EXPECT_EQ(run.state().screen.window, (WindowRect{10, 70, 0, 10}));
    run.type("<alt-m>");
    EXPECT_EQ(run.state().screen.window, moved);
}

// Closing a memory window brings the window back to where it stood when it was last
// parked from a free place: a move in the other calculator counts, an ALT-F into a
// calculator whose memory window is closed does not unpark it.
TEST(ParkWindow, ClosingTheMemoryWindowReturnsToTheLastPlaceBeforeParking) {
    struct Case { const char* what; bool float_start; const char* keys; WindowRect back; };
    const Case cases[] = {  // back: left, right, top, bottom
        {"parked twice, no move between", false, "<alt-2><alt-m><alt-f><alt-m><alt-f><alt-m>", {10, 70, 6, 16}},
        {"moved in the float calculator", false, "<alt-m><alt-f><alt-2><alt-2><alt-f><alt-m>", {10, 70, 2, 12}},
        {"moved in the programmers'", true,
         "<alt-2><alt-2><alt-4><alt-4><alt-m><alt-f><alt-2><alt-2><alt-2><alt-f><alt-m>", {10, 70, 3, 13}},
    };
    using testing_support::ForegroundRun;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForegroundRun run = c.float_start ? ForegroundRun({"/X"}) : ForegroundRun();
        run.type(c.keys);
        EXPECT_EQ(run.state().screen.window, c.back);
        EXPECT_EQ(run.character_at(c.back.left, c.back.top), 0xDB);     // the frame drawn there
        EXPECT_EQ(run.character_at(c.back.right, c.back.bottom), 0xDB);
    }
}

}  // namespace
