// ALT-V in the programmers' calculator: the number picked off the program's screen
// is entered as if typed in the entry radix, a prefixed one read in its own radix;
// a foreground run of either calculator has no program's screen and says so.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "pc/machine.hpp"
#include "pc/testing/picking_host.hpp"
#include "programmer/programmer_view.hpp"

using namespace programmer_view;

namespace {

// A resident copy's pop-up over the programmers' calculator, its host holding one number.
class ProgrammerPick {
public:
    explicit ProgrammerPick(std::optional<std::string> number)
        : m_run({"/R", "/Q"}, {.residency_available = true}), m_host(std::move(number)) {
        m_run.pc().set_host(&m_host);
        type("<alt-1>");
    }
    void type(const char* keys) {
        testing_support::script_keys(m_run.script(), keys);
        m_run.pc().run_until([this] { return m_run.script().empty(); });
    }
    const ForegroundRun& run() const { return m_run; }
    const pc::testing::PickingHost& host() const { return m_host; }

private:
    ForegroundRun m_run;
    pc::testing::PickingHost m_host;
};

}  // namespace

TEST(ProgrammerPick, EntersThePickedNumberInTheEntryRadix) {
    struct Case {
        const char* keys;  // before ALT-V: the entry mode and what is typed
        std::optional<std::string> picked;
        pc::NumberKind asked;
        const char* entry;
        const char* decimal;
    };
    const Case cases[] = {
        {"", "0x1f", pc::NumberKind::Decimal, "31", "31"},
        {"12", "42", pc::NumberKind::Decimal, "42", "42"},                   // the number, not 1242
        {"", "99999999999", pc::NumberKind::Decimal, "4294967295", "-1"},    // saturates as an entry does
        {"x", "255", pc::NumberKind::Hex, "x255", "597"},                    // the prefix letter's radix
        {"<alt-t><alt-t>", "DEADBEEF", pc::NumberKind::Hex, "deadbeef", "-559,038,737"},
        {"<alt-t><alt-t>", "0b101", pc::NumberKind::Hex, "5", "5"},
        {"<alt-t><alt-t>", "0b1f", pc::NumberKind::Hex, "b1f", "2,847"},     // a hex word, no binary number
        {"<alt-t>", "0x1ff", pc::NumberKind::Octal, "777", "511"},
        {"<alt-t><alt-t><alt-t>", "0o7", pc::NumberKind::Binary, "111", "7"},
        {"12", std::nullopt, pc::NumberKind::Decimal, "12", "12"},           // a cancelled pick
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " + " + c.picked.value_or("(none)"));
        ProgrammerPick pick(c.picked);
        pick.type(c.keys);
        pick.type("<alt-v>");
        EXPECT_EQ(pick.host().last_pick().kind, c.asked);
        EXPECT_EQ(entry_line(pick.run()), c.entry);
        EXPECT_EQ(value_line(pick.run(), EntryMode::Decimal), c.decimal);
        EXPECT_TRUE(pick.run().state().residency.popup_active);
    }
}

// Both calculators: the message, the entry line as it was, and no pick asked for.
TEST(NumberPick, InAForegroundRunOnlyShowsTheMessage) {
    struct Case {
        std::initializer_list<const char*> args;
        int entry_column;  // from window_left
    };
    const Case cases[] = {{{}, field_column}, {{"/X"}, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry_column);
        ForegroundRun run(c.args);
        pc::testing::PickingHost host("42");
        run.pc().set_host(&host);
        run.type("12<alt-v>");
        EXPECT_EQ(run.message_line(), "ONLY IN TSR MODE");
        EXPECT_EQ(run.window_text(3, c.entry_column, 3), "12\xDC");
        EXPECT_EQ(host.picks(), 0);
    }
}
