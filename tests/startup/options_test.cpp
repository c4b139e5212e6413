// The command line: defaults by adapter, then the options from the last argument
// to the first, by their second character.
#include <gtest/gtest.h>

#include <vector>

#include "pc/testing/memory_printer.hpp"
#include "startup/machine_bench.hpp"
#include "startup/option_argument.hpp"
#include "startup/start_up.hpp"

namespace {

using startup_testing::MachineBench;

// The member values are what apply_defaults leaves on a colour adapter, so a row in the tables
// below names just the fields its options change. A changed default has to be changed here, and
// then in the rows whose attributes are built from it.
struct Expect {
    std::uint8_t foreground = 7;
    std::uint8_t background = 1;
    // Background in the high four bits and foreground in the low four: 1 and 7 give 0x17, and 15
    // and 14 give 0xFE.
    Attribute window = 0x17;
    // Built like the window attribute, but from its own two options: /C replaces the low four bits
    // (/C4 gives 0x14) and /L the high four (/L4 gives 0x4F).
    Attribute curtain = 0x1F;
    // The copy of the curtain attribute kept in the settings. The rows expect it to move together
    // with curtain, so a new row that changes one has to give both.
    Attribute option_curtain = 0x1F;
    // Counted from zero, while /W counts from one: /W4 is expected as 3.
    std::uint8_t printer = 0;
    std::uint8_t fixed = 0;
    char hot_key = '1';
    bool quiet = false;
    bool resident = false;
    bool float_default = false;
    bool monochrome = false;
    // Zero means the scan went through all the arguments. Otherwise it is the upper-case letter or
    // '?', also for lower-case and long forms: /d and --unload both give 'D'.
    char ends = 0;  // the option that ends the program
};

struct Case {
    std::vector<const char*> args;
    Expect expect;
};

// Runs the defaults and then the options on a fresh bench and compares every field of Expect, so
// an option that disturbs a setting it has no business with fails its row too.
void check(const Case& c, bool monochrome_adapter = false) {
    std::string trace;
    for (const char* a : c.args) trace += std::string(a) + " ";
    SCOPED_TRACE(trace);
    MachineBench b;
    // The adapter has to be chosen before apply_defaults, which picks the colours by it.
    b.pc.set_monochrome(monochrome_adapter);
    // The program's name takes the first place, as in a real command line. The row's arguments are
    // appended here because they are a vector and arguments() takes an initializer list.
    std::vector<const char*> argv = MachineBench::arguments({});
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    apply_defaults(b.cx);
    char ends = apply_options(b.cx, static_cast<int>(argv.size()), argv.data());

    const Settings& s = b.state.settings;
    const Expect& e = c.expect;
    EXPECT_EQ(ends, e.ends);
    EXPECT_EQ(s.foreground_colour, e.foreground);
    EXPECT_EQ(s.background_colour, e.background);
    EXPECT_EQ(b.state.screen.window_attribute, e.window);
    EXPECT_EQ(b.state.screen.curtain_attribute, e.curtain);
    EXPECT_EQ(s.option_curtain_attribute, e.option_curtain);
    EXPECT_EQ(s.printer_index, e.printer);
    EXPECT_EQ(s.fixed_places, e.fixed);
    EXPECT_EQ(s.hot_key, e.hot_key);
    EXPECT_EQ(s.quiet, e.quiet);
    EXPECT_EQ(s.resident, e.resident);
    EXPECT_EQ(s.float_default, e.float_default);
    EXPECT_EQ(s.monochrome, e.monochrome);
}

TEST(Options, DefaultsByAdapter) {
    check({{}, {}});
    // On a monochrome adapter the background setting itself becomes 0, and the monochrome flag
    // stays false. This differs from /M on a colour adapter, which sets the flag and leaves the
    // background setting at 1.
    check({{}, {.background = 0, .window = 0x07, .curtain = 0x07, .option_curtain = 0x07}}, true);
}

TEST(Options, NumbersAndTheirRanges) {
    // Colours are accepted from 0 to 15 and printers from 1 to 4; anything outside leaves the
    // setting as it was. 4294967300 is 2^32 + 4, so a reader that wrapped at 32 bits would take it
    // for colour 4. A number without digits is different: it counts as 0 and is applied, giving
    // window 0x10.
    const Case cases[] = {
        {{"/F4", "/F2"}, {.foreground = 4, .window = 0x14}},  // the leftmost occurrence wins
        {{"/F16"}, {}},
        {{"/F-1"}, {}},
        {{"/Fx"}, {.foreground = 0, .window = 0x10}},         // no digit reads as 0
        {{"/F"}, {.foreground = 0, .window = 0x10}},
        {{"/f 12"}, {.foreground = 12, .window = 0x1C}},      // blanks skipped, either case
        {{"/F+5x"}, {.foreground = 5, .window = 0x15}},
        {{"/F99999999999999999999"}, {}},                     // past any integer: out of range
        {{"/F4294967300"}, {}},
        {{"/B4"}, {.background = 4, .window = 0x47}},
        {{"/B15", "/F14"}, {.foreground = 14, .background = 15, .window = 0xFE}},
        {{"/C4"}, {.curtain = 0x14, .option_curtain = 0x14}},
        {{"/L4"}, {.curtain = 0x4F, .option_curtain = 0x4F}},
        {{"/L0", "/C0"}, {.curtain = 0x00, .option_curtain = 0x00}},
        {{"/C16", "/L20"}, {}},
        {{"/W0"}, {}},
        {{"/W5"}, {}},
        {{"/W4"}, {.printer = 3}},
        {{"/W2"}, {.printer = 1}},
    };
    for (const Case& c : cases) check(c);
}

TEST(Options, CharactersAndFlags) {
    // These options use the character after the letter as it stands. For /H alone that character
    // is the string's terminating zero, which becomes the hot key, while /P ignores it because it
    // is no digit. The colon is the character right after '9', so /P: tests the upper edge of the
    // digit check. In the last row the empty argument has no second character to look at.
    const Case cases[] = {
        {{"/P3"}, {.fixed = 3}},
        {{"/P0", "/P3"}, {.fixed = 0}},   // /P0 switches fixed places off
        {{"/P", "/P5"}, {.fixed = 5}},    // /P alone and /P: are ignored
        {{"/P:", "/P5"}, {.fixed = 5}},
        {{"/P12"}, {.fixed = 1}},         // only the third character counts
        {{"/Hq"}, {.hot_key = 'q'}},
        {{"/H"}, {.hot_key = '\0'}},
        {{"/H/"}, {.hot_key = '/'}},
        {{"/X"}, {.float_default = true}},
        {{"/q"}, {.quiet = true}},
        {{"/r"}, {.resident = true}},
        {{"-R"}, {.resident = true}},     // the first character is not examined
        {{"/", "/Z", "", "/1"}, {}},       // ignored
    };
    for (const Case& c : cases) check(c);
}

TEST(Options, LongFormsActAsTheirLetters) {
    // A long form must give the same result as its letter, including the place in the scan. With
    // --quiet --unload the scan starts at --unload and stops there, so quiet stays false. A bare
    // -- shields what stands to its right but not what stands to its left, which is why /R still
    // counts.
    const Case cases[] = {
        {{"--hot-key=q"}, {.hot_key = 'q'}},
        {{"--foreground=4", "/F2"}, {.foreground = 4, .window = 0x14}},  // the leftmost wins, across forms
        {{"--background=16"}, {}},                                       // out of range, as /B16
        {{"--curtain-foreground=4"}, {.curtain = 0x14, .option_curtain = 0x14}},
        {{"--curtain-background=2"}, {.curtain = 0x2F, .option_curtain = 0x2F}},
        {{"--float"}, {.float_default = true}},
        {{"--fix=3"}, {.fixed = 3}},
        {{"--monochrome"}, {.window = 0x07, .curtain = 0x07, .option_curtain = 0x07, .monochrome = true}},
        {{"--printer=4"}, {.printer = 3}},
        {{"--resident", "--quiet"}, {.quiet = true, .resident = true}},
        {{"--unload", "--quiet"}, {.quiet = true, .ends = 'D'}},
        {{"--quiet", "--unload"}, {.ends = 'D'}},
        {{"--RESIDENT"}, {}},                        // long names are lower case
        {{"/R", "--", "/Q", "--unload"}, {.resident = true}},  // nothing after -- is an option
        {{"--", "/D"}, {}},
    };
    for (const Case& c : cases) check(c);
}

TEST(Options, LongOptionFaultsNameTheArgument) {
    // A null line marks a row in which no fault is expected.
    struct Row { std::vector<const char*> args; const char* line; };
    // Names must match in full, so neither --helpme nor the shortened --r passes. With several
    // faults the leftmost is reported, the opposite direction to apply_options, and arguments
    // after a bare -- are not examined.
    const Row rows[] = {
        {{"/R", "--resident", "/Zq", "--fix=2", "--", "--nonsense"}, nullptr},  // letters are never faulted
        {{"/R", "--residnet"}, "tallypop: unknown option '--residnet'; tallypop --help lists the options"},
        {{"--helpme"}, "tallypop: unknown option '--helpme'; tallypop --help lists the options"},
        {{"--r"}, "tallypop: unknown option '--r'; tallypop --help lists the options"},
        {{"--fix"}, "tallypop: option '--fix' needs a value (--fix=...); tallypop --help lists the options"},
        {{"--quiet=1"}, "tallypop: option '--quiet' takes no value; tallypop --help lists the options"},
        {{"--x", "--y"}, "tallypop: unknown option '--x'; tallypop --help lists the options"},  // the first
    };
    for (const Row& r : rows) {
        std::vector<const char*> argv = MachineBench::arguments({});
        argv.insert(argv.end(), r.args.begin(), r.args.end());
        SCOPED_TRACE(argv.back());
        // Starts out empty so that the comparison below can show the buffer was left alone when
        // there is no fault.
        char line[256] = "";
        bool fault = long_option_fault(static_cast<int>(argv.size()), argv.data(), line, sizeof line);
        EXPECT_EQ(fault, r.line != nullptr);
        EXPECT_STREQ(line, r.line != nullptr ? r.line : "");  // untouched without a fault
    }
}

TEST(Options, MonochromeAndTheColourOptionsBesideIt) {
    // /M sets the attributes but leaves the colour settings, so a colour option processed later
    // builds on what it finds. In /F4 /M the background setting is still 1 and the window becomes
    // 0x14. In /C4 /M the curtain is already 0x07 and just its low four bits change, giving 0x04.
    const Case cases[] = {
        {{"/M"}, {.window = 0x07, .curtain = 0x07, .option_curtain = 0x07, .monochrome = true}},
        // Colours to the left of /M are processed after it and still change them.
        {{"/F4", "/M"}, {.foreground = 4, .window = 0x14, .curtain = 0x07, .option_curtain = 0x07, .monochrome = true}},
        {{"/C4", "/M"}, {.window = 0x07, .curtain = 0x04, .option_curtain = 0x04, .monochrome = true}},
        // To its right they are overridden by it, but the settings keep the colour.
        {{"/M", "/F4"}, {.foreground = 4, .window = 0x07, .curtain = 0x07, .option_curtain = 0x07, .monochrome = true}},
        {{"/M", "/L4"}, {.window = 0x07, .curtain = 0x07, .option_curtain = 0x07, .monochrome = true}},
    };
    for (const Case& c : cases) check(c);
}

TEST(Options, OptionsThatEndTheProgramStopTheScan) {
    // The scan returns at the first ending option it meets from the right, so the same two options
    // give different results in each order: /D /Q has quiet set by the time /D is reached, /Q /D
    // does not. With /D /I the answer is 'I', and /D is not reached.
    const Case cases[] = {
        {{"/?"}, {.ends = '?'}},
        {{"-?"}, {.ends = '?'}},
        {{"x?"}, {.ends = '?'}},
        {{"--help"}, {.ends = '?'}},
        {{"/i"}, {.ends = 'I'}},
        {{"--version"}, {.ends = 'I'}},
        {{"--helpme"}, {}},               // only the whole word is the long form
        {{"/d"}, {.ends = 'D'}},
        {{"/F4", "/?"}, {.ends = '?'}},  // options left of it are never applied
        {{"/?", "/F4"}, {.foreground = 4, .window = 0x14, .ends = '?'}},
        {{"/D", "/Q"}, {.quiet = true, .ends = 'D'}},
        {{"/Q", "/D"}, {.ends = 'D'}},
        {{"/R", "/D"}, {.ends = 'D'}},
        {{"/D", "/R"}, {.resident = true, .ends = 'D'}},
        {{"/D", "/I"}, {.ends = 'I'}},
    };
    for (const Case& c : cases) check(c);
}

// plain_request needs just the arguments, no context or machine, and must agree with the order in
// which apply_options reads them.
TEST(PlainRequest, FirstOfUsageOrInformationFromTheRight) {
    struct Row { std::vector<const char*> args; PlainRequest request; };
    // In /? /I /Q the scan passes over /Q and stops at /I, so the /? further left has no effect.
    // /D also stops it, with None as the answer.
    const Row rows[] = {
        {{}, PlainRequest::None},
        {{"/F4"}, PlainRequest::None},
        {{"/?"}, PlainRequest::Usage},
        {{"--help"}, PlainRequest::Usage},
        {{"-i"}, PlainRequest::Information},
        {{"--version"}, PlainRequest::Information},
        {{"/I", "/?"}, PlainRequest::Usage},
        {{"/?", "/I", "/Q"}, PlainRequest::Information},
        {{"/?", "/D"}, PlainRequest::None},   // /D is reached first
        {{"/D", "/?"}, PlainRequest::Usage},
        {{"/?", "--"}, PlainRequest::Usage},
        {{"--", "--help"}, PlainRequest::None},
    };
    for (const Row& r : rows) {
        std::vector<const char*> argv = MachineBench::arguments({});
        argv.insert(argv.end(), r.args.begin(), r.args.end());
        SCOPED_TRACE(argv.size());
        EXPECT_EQ(plain_request(static_cast<int>(argv.size()), argv.data()), r.request);
    }
}

TEST(PlainRequest, LinesOfTheWindows) {
    std::vector<std::string> usage;
    // The lines come as an array of C strings closed by a null pointer, so the loop needs no
    // count.
    for (const char* const* p = plain_lines(PlainRequest::Usage); *p != nullptr; ++p) usage.push_back(*p);
    // An assertion, because the subscripts up to 18 below would read past the end of a shorter
    // list.
    ASSERT_EQ(usage.size(), 19u);
    EXPECT_EQ(usage[0], "usage : ");
    EXPECT_EQ(usage[1], "TALLYPOP /? /I /Hn /Fn /Bn /Cn /Ln");
    EXPECT_EQ(usage[18], "      (Make sure this is at END of list)");

    std::vector<std::string> information;
    for (const char* const* p = plain_lines(PlainRequest::Information); *p != nullptr; ++p) information.push_back(*p);
    EXPECT_EQ(information, (std::vector<std::string>{" Program  : TALLYPOP, The Ultimate Calculator",
                                                     " Version  : 9.50", " Released : 02/06/93"}));
    // None gives a list holding nothing but the closing null, not a null pointer, so the loops
    // above would work on it unchanged.
    EXPECT_EQ(*plain_lines(PlainRequest::None), nullptr);
}

}  // namespace

namespace {

// /Wn=PATH chooses LPTn and names where its bytes go; the leftmost wins, and a
// number out of range names nothing.
TEST(Options, PrinterOptionNamesTheDestinationOfItsPort) {
    startup_testing::MachineBench b;
    pc::testing::MemoryPrinter lpt[pc::printer_ports];
    // Each port gets a printer of its own before the options are applied, so a name sent to the
    // wrong port shows up in the checks.
    for (int i = 0; i < pc::printer_ports; ++i) b.pc.attach_printer(i, &lpt[i]);
    std::vector<const char*> argv =
        MachineBench::arguments({"/W2=/tmp/first", "/W5=/tmp/none", "/W2=/tmp/second", "/W3=", "/W4=/dev/lp9"});
    apply_defaults(b.cx);
    apply_options(b.cx, static_cast<int>(argv.size()), argv.data());
    // From the right, /W4 selects index 3, /W3= index 2, the second /W2 index 1, /W5 is refused,
    // and the first /W2 selects index 1 again and replaces /tmp/second.
    EXPECT_EQ(b.state.settings.printer_index, 1);
    EXPECT_EQ(lpt[1].destination(), "/tmp/first");
    EXPECT_EQ(lpt[2].destination(), "");   // an empty name changes nothing
    EXPECT_EQ(lpt[3].destination(), "/dev/lp9");
    EXPECT_EQ(lpt[0].destination(), "");
}

}  // namespace
