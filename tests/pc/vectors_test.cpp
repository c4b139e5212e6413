// The vector table: handlers chain through pass_on with the caller's registers,
// and vectors compare equal only when handler and bound object are the same.
#include <gtest/gtest.h>

#include <vector>

#include "pc/machine.hpp"
#include "pc/testing/scripted_source.hpp"

namespace {

// A handler that notes its name and the AX it saw, sets a register of its own,
// then hands the interrupt on to the handler it was hooked over.
struct Hook {
    const char* name;
    std::vector<const char*>* order;
    pc::Vector previous;
    std::uint16_t ax_seen = 0;
    std::uint16_t sets_dx = 0;
};

void chaining_handler(pc::Machine& pc, pc::Registers& regs, void* self) {
    auto& hook = *static_cast<Hook*>(self);
    hook.order->push_back(hook.name);
    hook.ax_seen = regs.ax;
    if (hook.sets_dx != 0) regs.dx = hook.sets_dx;
    pc.pass_on(hook.previous, regs);
}

// The end of the chain: answers in AX.
void answering_handler(pc::Machine&, pc::Registers& regs, void* self) {
    static_cast<std::vector<const char*>*>(self)->push_back("end");
    regs.ax = static_cast<std::uint16_t>(regs.ax + 1);
}

struct Bench {
    pc::testing::ScriptedSource script;
    pc::Machine pc{script};
};

TEST(VectorChain, ForeignHandlerHookedOverOursPassesOnWithTheRegisters) {
    Bench b;
    std::vector<const char*> order;
    b.pc.set_vector(0x60, {answering_handler, &order});
    Hook ours{"ours", &order, b.pc.get_vector(0x60)};
    ours.sets_dx = 0x1234;
    b.pc.set_vector(0x60, {chaining_handler, &ours});
    Hook foreign{"foreign", &order, b.pc.get_vector(0x60)};
    b.pc.set_vector(0x60, {chaining_handler, &foreign});

    pc::Registers regs;
    regs.ax = 0xABCD;
    regs.bx = 0x5555;
    b.pc.interrupt(0x60, regs);

    EXPECT_EQ(order, (std::vector<const char*>{"foreign", "ours", "end"}));
    EXPECT_EQ(foreign.ax_seen, 0xABCD);
    EXPECT_EQ(ours.ax_seen, 0xABCD);
    EXPECT_EQ(regs.ax, 0xABCE);  // the end of the chain answered the caller
    EXPECT_EQ(regs.dx, 0x1234);  // a change on the way reaches the caller too
    EXPECT_EQ(regs.bx, 0x5555);
}

TEST(VectorChain, HookedKeyboardInterruptStillFillsTheBiosBuffer) {
    Bench b;
    std::vector<const char*> order;
    Hook foreign{"foreign", &order, b.pc.get_vector(0x09)};
    b.pc.set_vector(0x09, {chaining_handler, &foreign});
    b.pc.key_event(0x1E);
    ASSERT_EQ(b.pc.keyboard_buffer().size(), 1);
    EXPECT_EQ(b.pc.keyboard_buffer().front().character, 'a');
    EXPECT_EQ(order.size(), 1u);
}

void other_handler(pc::Machine&, pc::Registers&, void*) {}

TEST(VectorCompare, SameHandlerAndObjectOnly) {
    Bench b;
    int first = 0, second = 0;
    pc::Vector v{other_handler, &first};
    b.pc.set_vector(0x1C, v);
    EXPECT_EQ(b.pc.get_vector(0x1C), v);
    EXPECT_NE(b.pc.get_vector(0x1C), (pc::Vector{other_handler, &second}));
    EXPECT_NE(b.pc.get_vector(0x1C), (pc::Vector{answering_handler, &first}));
    EXPECT_NE(b.pc.get_vector(0x1C), b.pc.get_vector(0x09));
}

}  // namespace
