// ALT-V in the float calculator: the number picked off the program's screen is
// appended to the entry line as ALT-P appends an answer.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "floatcalc/float_run.hpp"
#include "pc/machine.hpp"
#include "pc/testing/picking_host.hpp"

namespace {

std::string with_cursor(std::string text) { return text + float_testing::cursor; }

// A resident copy's pop-up over the float calculator, its host holding one number.
class FloatPick {
public:
    explicit FloatPick(std::optional<std::string> number)
        : m_run({"/R", "/X", "/Q"}, {.residency_available = true}), m_host(std::move(number)) {
        m_run.pc().set_host(&m_host);
        type("<alt-1>");
    }
    void type(const char* keys) {
        testing_support::script_keys(m_run.script(), keys);
        m_run.pc().run_until([this] { return m_run.script().empty(); });
    }
    std::string field(int row) const {
        return float_testing::trimmed(m_run.window_text(row, float_testing::field_offset, 40));
    }
    std::string entry() const { return field(float_testing::entry_row); }
    std::string answer() const { return field(float_testing::answer_row); }
    const pc::testing::PickingHost& host() const { return m_host; }
    const ResidentState& state() const { return m_run.state(); }

private:
    testing_support::ForegroundRun m_run;
    pc::testing::PickingHost m_host;
};

}  // namespace

TEST(FloatPick, AppendsThePickedNumberWhereItFits) {
    const std::string thirty_four(34, '1');
    const std::string thirty_five(35, '1');
    struct Case {
        std::string typed;
        std::optional<std::string> picked;
        std::string entry;
    };
    const Case cases[] = {
        {"2*", "1234.5", "2*1234.5"},
        {"", "-3.5e-2", "-3.5e-2"},
        {thirty_four, "1234", thirty_four + "1234"},  // 38 characters: as ALT-P, still taken
        {thirty_five, "1234", thirty_five},          // 39 would be too long: the line keeps what it had
        {"7+", std::nullopt, "7+"},                   // a cancelled pick
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + " + " + c.picked.value_or("(none)"));
        FloatPick pick(c.picked);
        pick.type(c.typed.c_str());
        pick.type("<alt-v>");
        EXPECT_EQ(pick.entry(), with_cursor(c.entry));
        EXPECT_EQ(pick.state().activation.message, ErrorCode::None);
        EXPECT_TRUE(pick.state().residency.popup_active);
    }
}

TEST(FloatPick, AsksForDecimalNumbersNearTheWindowAndEvaluatesThem) {
    FloatPick pick("1234.5");
    pick.type("<alt-2><alt-v>");
    const pc::NumberPick& asked = pick.host().last_pick();
    EXPECT_EQ(asked.kind, pc::NumberKind::Float);
    const WindowRect& window = pick.state().screen.window;
    EXPECT_EQ((std::array{asked.left, asked.top, asked.right, asked.bottom}),
              (std::array<int, 4>{window.left, window.top, window.right, window.bottom}));
    EXPECT_EQ(asked.top, 6);  // moved down one row
    EXPECT_NE(asked.hint_attribute, pick.state().screen.window_attribute);
    pick.type("*2\r");
    EXPECT_EQ(pick.answer(), "2469");
}
