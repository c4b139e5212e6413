// The BIOS printer service (INT 17h): a byte the device cannot take is waited for,
// keys held back and ticks going on, up to one time-out that the port keeps showing
// until its device takes bytes again.
#include <gtest/gtest.h>

#include "pc/machine.hpp"
#include "pc/testing/memory_printer.hpp"
#include "pc/testing/scripted_source.hpp"

namespace {

namespace bits = pc::printer_status;

constexpr int time_out_ticks = 91;  // about five seconds

struct Bench {
    Bench() { pc.attach_printer(1, &printer); }

    std::uint8_t call(std::uint8_t function, std::uint8_t byte = 0) {
        pc::Registers regs;
        regs.set_ah(function);
        regs.set_al(byte);
        regs.dx = 1;  // LPT2
        pc.interrupt(0x17, regs);
        return regs.ah();
    }
    std::uint8_t print(char c) { return call(0x00, static_cast<std::uint8_t>(c)); }
    std::uint8_t status() { return call(0x02); }
    std::uint16_t ticks() const { return pc.read_word(pc::bios_data_segment, pc::tick_count_offset); }

    pc::testing::ScriptedSource script;
    pc::Machine pc{script};
    pc::testing::MemoryPrinter printer;
};

TEST(BiosPrinterService, WaitsForABusyDeviceUpToTheTimeOut) {
    struct Case { int busy_ticks; bool printed; };
    constexpr Case cases[] = {
        {1, true},
        {time_out_ticks - 1, true},   // taken on the last tick before the time-out
        {time_out_ticks, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.busy_ticks);
        Bench b;
        b.printer.stall_after(0);
        b.script.ticks(c.busy_ticks);
        b.script.action([&b](pc::Machine&) { b.printer.resume(); });
        b.script.ticks(1);
        std::uint8_t answer = b.print('x');
        EXPECT_EQ(b.printer.output(), c.printed ? "x" : "");
        EXPECT_EQ(answer, c.printed ? bits::ready : bits::selected | bits::time_out);
        EXPECT_EQ(b.ticks(), c.busy_ticks);
        EXPECT_EQ(b.printer.time_outs(), c.printed ? 0 : 1);  // told, for the reason printed at the end
    }
}

TEST(BiosPrinterService, KeysWaitInOrderWhileTicksGoOn) {
    Bench b;
    b.printer.stall_after(0);
    b.script.type_character('a');
    b.script.ticks(3);
    b.script.type_character('b');
    b.script.action([&b](pc::Machine&) { b.printer.resume(); });
    EXPECT_EQ(b.print('x'), bits::ready);
    EXPECT_EQ(b.ticks(), 3);
    EXPECT_TRUE(b.pc.keyboard_buffer().empty());
    EXPECT_EQ(b.pc.in(0x21), 0x00);  // the keyboard interrupt is enabled again
    ASSERT_TRUE(b.pc.run_until([&b] { return b.pc.keyboard_buffer().size() == 2; }));
    EXPECT_EQ(b.pc.keyboard_buffer().pop().character, 'a');
    EXPECT_EQ(b.pc.keyboard_buffer().pop().character, 'b');
}

TEST(BiosPrinterService, TimedOutPortAnswersAtOnceUntilItsDeviceTakesBytes) {
    Bench b;
    b.printer.stall_after(2);
    b.script.ticks(time_out_ticks + 10);
    EXPECT_EQ(b.print('a'), bits::ready);
    EXPECT_EQ(b.print('b'), bits::selected);  // taken, and busy after it
    EXPECT_EQ(b.print('c'), bits::selected | bits::time_out);
    EXPECT_EQ(b.ticks(), time_out_ticks);
    // One time-out, not one a byte: the status says so, and the next bytes do not wait.
    EXPECT_EQ(b.status(), bits::selected | bits::time_out);
    EXPECT_EQ(b.print('\r'), bits::selected | bits::time_out);
    EXPECT_EQ(b.print('\n'), bits::selected | bits::time_out);
    EXPECT_EQ(b.ticks(), time_out_ticks);
    EXPECT_EQ(b.printer.time_outs(), 1);
    // Ready again: the time-out is over.
    b.printer.resume();
    EXPECT_EQ(b.status(), bits::ready);
    EXPECT_EQ(b.print('d'), bits::ready);
    EXPECT_EQ(b.printer.output(), "abd");
}

TEST(BiosPrinterService, PrinterThatTakesBytesIsNeverWaitedFor) {
    // A status of "busy" is not a refusal: only a byte not taken waits.
    Bench b;
    b.printer.set_status(bits::selected);
    b.script.ticks(1);
    EXPECT_EQ(b.print('x'), bits::selected);
    EXPECT_EQ(b.status(), bits::selected);
    EXPECT_EQ(b.printer.output(), "x");
    EXPECT_EQ(b.script.pending(), 1u);
}

TEST(BiosPrinterService, PortWithoutADeviceIsNotSelected) {
    Bench b;
    for (int port : {0, 2, 3}) {
        pc::Registers regs;
        regs.set_ah(0x02);
        regs.dx = static_cast<std::uint16_t>(port);
        b.pc.interrupt(0x17, regs);
        EXPECT_EQ(regs.ah(), 0x00) << port;
    }
}

}  // namespace
