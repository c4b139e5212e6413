// Strings, what is pending between two pieces, and any split of the stream.
#include <gtest/gtest.h>

#include <random>

#include "screen_model_fixture.hpp"

namespace {

using namespace screen_test;

// ---- Strings, and what is pending ----

struct StringCase {
    // Complete input, including the text that follows the string or the cancelled sequence.
    const char* bytes;
    // What row 0 must hold afterwards, which is only the characters outside the string.
    const char* text;
};

// Some literals are split, as in "\x07" "cd", because a hex escape takes every hex digit that
// follows: joined, the c and d would become part of the escape.
constexpr StringCase string_cases[] = {
    {"\x1b]0;title\x07x", "x"},
    {"\x1b]2;title\x1b\\x", "x"},
    {"\x1bP1$r0m\x1b\\x", "x"},
    {"\x1bPq#0;2;0;0;0#0~~\x1b\\x", "x"},
    {"\x1bPab\x07" "cd\x1b\\x", "x"},  // BEL does not end a DCS
    {"\x1b_app\x07" "cmd\x1b\\x", "x"},
    {"\x1b^pm\x1b\\x", "x"},
    {"\x1bXsos\x1b\\x", "x"},
    {"\x1b]0;ti\x18x", "x"},           // CAN ends the string, and prints nothing
    {"\x1bP1$rab\x18x", "x"},
    {"\x1b_ab\x1ax", "x"},
    {"a\x1b[1\x1a" "b", "ab"},        // SUB ends the sequence unapplied
    {"\x1b[1;31\x18x", "x"},
    {"\x1b(\x18x", "x"},
};

TEST(ScreenModelStrings, AreReadToTheirEndAndPrintNothing) {
    for (const StringCase& c : string_cases) {
        SCOPED_TRACE(c.bytes);
        const ScreenModel m = fed(c.bytes);
        EXPECT_EQ(row_text(m, 0), c.text);
        EXPECT_TRUE(m.at_ground());
        // Catches a cancelled sequence that was applied after all: 1;31 cut off by CAN would
        // otherwise leave a bold red "x".
        expect_pen(m.cell(0, 0), {});
        // The same check for ESC ( cut off by CAN, which must not select a character set.
        EXPECT_EQ(m.charsets(), vt::Charsets{});
    }
}

// The input opens a link over "ab", closes it before "c", opens one over "d", then opens another
// over "e" without closing the one before.
TEST(ScreenModelStrings, HyperlinksMarkTheCellsBetweenThem) {
    const ScreenModel m =
        fed("\x1b]8;id=7;http://a.example/\x1b\\ab\x1b]8;;\x1b\\" "c\x1b]8;;file:///x\x07" "d\x1b]8;;http://b\x1b\\e");
    const auto a = m.cell(0, 0).pen.link;
    // 0 stands for no link, so an opened link must have another number.
    ASSERT_NE(a, 0);
    EXPECT_EQ(m.cell(1, 0).pen.link, a);
    EXPECT_EQ(m.link(a).parameters, "id=7");
    EXPECT_EQ(m.link(a).uri, "http://a.example/");
    // An OSC 8 with an empty address closes the link, and "c" is printed after it.
    EXPECT_EQ(m.cell(2, 0).pen.link, 0);
    const auto d = m.cell(3, 0).pen.link;
    ASSERT_NE(d, 0);
    EXPECT_NE(d, a);
    EXPECT_EQ(m.link(d).parameters, "");
    // This one ends with BEL instead of ESC \, and the BEL must not become part of the address.
    EXPECT_EQ(m.link(d).uri, "file:///x");
    const auto e = m.cell(4, 0).pen.link;
    EXPECT_EQ(m.link(e).uri, "http://b");
    // Nothing closes the last link, so the pen still carries it for whatever is printed next.
    EXPECT_EQ(m.pen().link, e);
    // Looking up 0 is allowed and gives an empty address, so a caller needn't test for it first.
    EXPECT_EQ(m.link(0).uri, "");
    EXPECT_EQ(row_text(m, 0), "abcde");
}

// Input that may stop in the middle of something, with what the model must report as unfinished.
struct PendingCase {
    const char* bytes;
    vt::ParserState state;
    // Bytes of the unfinished sequence only. Text before it is left out, so "x\x1b" gives just the
    // ESC, and the prefix is empty at ground.
    const char* prefix;
};

using enum vt::ParserState;

// An ESC inside an OSC may be the start of its terminator, so the state stays OscString and the
// ESC joins the prefix. A sequence ended by its final byte, by BEL or by CAN leaves nothing
// pending.
constexpr PendingCase pending_cases[] = {
    {"ab\x1b[3", CsiParam, "\x1b[3"},
    {"\x1b]0;ti", OscString, "\x1b]0;ti"},
    {"\xe6\xbc", Utf8, "\xe6\xbc"},
    {"x\x1b", Escape, "\x1b"},
    {"\x1b(", EscapeIntermediate, "\x1b("},
    {"\x1b[", CsiEntry, "\x1b["},
    {"\x1b[?25", CsiParam, "\x1b[?25"},
    {"\x1b[1 ", CsiIntermediate, "\x1b[1 "},
    {"\x1b[1<", CsiIgnore, "\x1b[1<"},
    {"ab\x1b[1\r2", CsiParam, "\x1b[12"},  // the CR acted: not part of the sequence
    {"\x1b[1\b;2", CsiParam, "\x1b[1;2"},
    {"\x1bP1$rab", DcsPassthrough, "\x1bP1$rab"},
    {"\x1b_ab", SosPmApcString, "\x1b_ab"},
    {"\x1b]0;t\x1b", OscString, "\x1b]0;t\x1b"},
    {"ab\x1b[3m", Ground, ""},
    {"\x1b[3\x18", Ground, ""},
    {"\x1b]0;t\x07", Ground, ""},
};

TEST(ScreenModelPending, NamesTheStateAndHoldsTheBytesSoFar) {
    for (const PendingCase& c : pending_cases) {
        SCOPED_TRACE(c.bytes);
        const ScreenModel m = fed(c.bytes);
        const vt::Pending p = m.pending();
        EXPECT_EQ(p.state, c.state);
        EXPECT_EQ(std::string(p.prefix.begin(), p.prefix.end()), c.prefix);
        // These prefixes are short, so none of their bytes may have been dropped.
        // LongStringsAreKeptBounded covers the other outcome.
        EXPECT_TRUE(p.whole);
        EXPECT_EQ(m.at_ground(), c.state == Ground);
    }
}

// After "ab" the cursor is at column 2, and the CR takes it to 0 while the sequence is still open.
// The C then completes it with parameter 12, as the digits on both sides of the CR join: 0 + 12 =
// 12. Had the CR been ignored, the cursor would end at 14.
TEST(ScreenModelPending, ControlInsideASequenceActsAtOnce) {
    ScreenModel m = fed("ab\x1b[1\r2");
    EXPECT_EQ(m.cursor().column, 0);
    m.feed("C");
    EXPECT_EQ(m.cursor().column, 12);
}

struct SplitStatesCase {
    const char* bytes;
    // Must be as long as bytes, since the letter at k - 1 belongs to byte k.
    const char* states;  // the state after each byte, one letter each (see state_letter)
};

// Indexes by the enum's numeric value, so the 15 letters must stay in the order of
// vt::ParserState. A state inserted or moved there needs the same change here, or the tables below
// compare against the wrong letters.
char state_letter(vt::ParserState s) {
    constexpr const char* letters = "GUEICPiXDdnpxOS";
    return letters[static_cast<int>(s)];
}

// Bytes of a UTF-8 character show U in plain text but O inside an OSC, where the string keeps its
// state. An ESC inside a string also keeps the string's letter, and only the backslash after it
// brings G. In 1<m the marker after a digit makes the sequence malformed: X until its final byte.
constexpr SplitStatesCase split_states_cases[] = {
    {"a\x1b[31;1mb", "GECPPPPGG"},
    {"\x1b]0;t\xc3\xad\x07", "EOOOOOOG"},
    {"\x1b]8;;u\x1b\\", "EOOOOOOG"},
    {"\xe6\xbc\xa2\xf0\x9f\x98\x80", "UUGUUUG"},
    {"\x1bP1$r0m\x1b\\", "EDdnppppG"},
    {"\x1b(0q", "EIGG"},
    {"\x1b[?1049h", "ECPPPPPG"},
    {"\x1b[2 q", "ECPiG"},
    {"\x1b_x\x1b\\", "ESSSG"},
    {"\x1b^x\x1b\\", "ESSSG"},
    {"\x1b#8a", "EIGG"},
    {"\x1bMa\x1b[", "EGGEC"},
    {"\x1b[1<m", "ECPXG"},
};

// Fed up to each byte: the state named, the bytes since the last ground as the prefix.
TEST(ScreenModelPending, AtEverySplitPoint) {
    for (const SplitStatesCase& c : split_states_cases) {
        const std::string_view bytes = c.bytes;
        // Checked before the loop because states is indexed by byte position.
        ASSERT_EQ(bytes.size(), std::string_view(c.states).size()) << c.bytes;
        // Index of the first byte after the last return to ground, which is where the pending
        // sequence began.
        std::size_t start = 0;
        // Lives through the whole inner loop and gets one byte per round, while its counterpart is
        // built anew from the first k bytes in one piece.
        ScreenModel by_byte({80, 24});
        for (std::size_t k = 1; k <= bytes.size(); ++k) {
            SCOPED_TRACE(testing::Message() << c.bytes << " fed to byte " << k);
            const bool ground = c.states[k - 1] == 'G';
            // For "a\x1b[31;1mb" the "a" ends at ground and moves start to 1, so at k = 3 the
            // prefix is bytes 1 and 2, the ESC and the bracket.
            const std::string prefix(ground ? "" : bytes.substr(start, k - start));
            by_byte.feed(bytes.substr(k - 1, 1));
            // The braced list holds a copy of by_byte, so the checks run on the copy and the
            // original goes on to the next byte.
            for (const ScreenModel& m : {fed(bytes.substr(0, k)), by_byte}) {
                const vt::Pending p = m.pending();
                EXPECT_EQ(state_letter(p.state), c.states[k - 1]);
                EXPECT_EQ(m.at_ground(), ground);
                EXPECT_EQ(std::string(p.prefix.begin(), p.prefix.end()), prefix);
            }
            // Moved only after the checks, as the prefix for this k still depends on the old
            // value.
            if (ground) start = k;
        }
    }
}

// An unterminated string may grow without limit, but what is kept of it may not. The parser must
// stay in the string, report through whole that bytes are missing, and recover once the string
// ends.
TEST(ScreenModelPending, LongStringsAreKeptBounded) {
    const std::string fill(64 * 1024, 'a');
    for (const char* opening : {"\x1b]0;", "\x1bP1$r", "\x1b_"}) {
        SCOPED_TRACE(opening);
        ScreenModel m({80, 24});
        m.feed(opening);
        for (int i = 0; i < 32; ++i) m.feed(fill);  // 2 MiB
        const vt::Pending p = m.pending();
        EXPECT_TRUE(vt::in_string(p.state));
        EXPECT_FALSE(p.whole);
        EXPECT_LE(p.prefix.size(), vt::Parser::max_prefix);
        // What is kept is the beginning, so the prefix still shows which kind of string is open.
        EXPECT_EQ(std::string(p.prefix.begin(), p.prefix.begin() + static_cast<long>(std::string_view(opening).size())),
                  opening);
        // The terminator must be recognised although the prefix stopped growing long before. None
        // of the 2 MiB was printed, so "after" starts in the first column.
        m.feed("\x1b\\after");
        EXPECT_TRUE(m.at_ground());
        // Returning to ground clears the mark left by the dropped bytes.
        EXPECT_TRUE(m.pending().whole);
        EXPECT_EQ(screen_text(m).substr(0, 5), "after");
        m.feed("\x1b[3");  // the next sequence is kept whole again
        EXPECT_TRUE(m.pending().whole);
        EXPECT_EQ(std::string(m.pending().prefix.begin(), m.pending().prefix.end()), "\x1b[3");
    }
}

// ---- Any split of the stream ----

const char* const split_inputs[] = {
    "\x1b[?1049h\x1b[H\x1b[2J\x1b[1;24r\x1b[38;5;208;1mfile.c\x1b[m\x1b[24;1H\x1b[7m-- INSERT --\x1b[27m\x1b[2;1H~\r\n~",
    "\x1b[1;38:2::10:20:30;48;2;1;2;3mrgb\x1b[4:3;58;5;9mcurly\x1b[0m plain",
    "漢字\xcc\x81 e\xcc\x81 😀 \xe6\xbc\xa2\xe6",
    "\x1b]8;id=1;http://x\x1b\\link\x1b]8;;\x1b\\ \x1b]0;title\x07\x1bP1$r0m\x1b\\done",
    "\x1b(0lqqk\x1b(B\x1b)0\x0eqx\x0f\x1b*0\x1bNq\r\n\x1b[3g\x1b[5G\x1bH\r\tT\x1b[2b",
    "\x1b[3;5r\x1b[5;1H\n\n\x1bM\x1b[2S\x1b[T\x1b[L\x1b[2M\x1b[r\x1b[?6h\x1b[2;2Hx\x1b[?6l",
    "\x80\xc3(\xe0\x80\xaf\xed\xa0\x80\xf5\xff\xe9\n\xcdi\xc3",
    "\x1b[?1;2004;1004h\x1b=\x1b[4 q\x1b[4h\x1b[20hab\r\x1b[?25l\x1b" "7\x1b[10;10H\x1b" "8\x1b[!p",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\xcc\x81" "b\x1b[1;1H\x1b#6\x1b#8",
    "\x1b[31\x18x\x1b]0;a\x1a" "b\x1b[1;2\x1b[4mc\x1b_x\x07y\x1b\\d\x1b",
    "\x1b[42m\x1bNq=\x1b[@",
    // Text with invalid bytes, controls that change nothing, narrow, C1, wide,
    // joining and broken characters among it; then the same past a row's end.
    "a\x01" "b\x80" "c\xc3\xa9" "d\xc2\x85" "e\x7f\xe2\x94\x80" "f\xe6\xbc\xa2g\xe2\x80\x8dh\xcc\x81\xe0\x80i\xf0\x9f\x98\x80j\xed\xa0k\x00",
    "\x1b[?7l\x1b[75G\xc3\xa9\xc3\xa9\x80\x80\xc3\xa9xyz\xe6\xbc\xa2\x80\x1b[?7h\x1b[2;78H\x80\xc3\xa9\x81\x82\xc4\x80z",
    // Runs of printable ASCII, each ended by a byte that is no part of one at another
    // place in an eight-byte word.
    "0123456789abcdef\x01" "0123456\x7f" "012345678\x1f" "01234567890\x80" "0123456789012\xc3\xa9"
    "012345678901234\x1b[m" "0123456789abcdefghij\r" "01234567\x08" "0123\x0e" "012345678901234567",
    // Control sequences with a private marker, intermediates, a control inside, malformed.
    "\x1b[>4;1m\x1b[1 q\x1b[2$pX\x1b[1;2\"pY\x1b[3\x08;4HZ\x1b[?1;<5hW\x1b[ 1;2mV\x1b[?25;1049h\x1b[12;5H@\x1b[?1049l",
};

// How the stream is cut into pieces depends on the reads that deliver it, so the result must not.
// Feeding the input in one call is the reference, and three ways of cutting it are compared with
// that.
TEST(ScreenModelSplits, AnySplitLeavesTheSameScreen) {
    for (const char* input : split_inputs) {
        SCOPED_TRACE(input);
        const std::string_view bytes = input;
        const ScreenModel whole = fed(bytes);
        const Snapshot expected = snapshot(whole);

        ScreenModel by_byte({80, 24});
        for (char b : bytes) by_byte.feed(std::string_view(&b, 1));
        EXPECT_EQ(screen_text(by_byte), screen_text(whole));
        // differences gives an empty string when the snapshots agree, so a failure prints what it
        // found.
        EXPECT_EQ(differences(snapshot(by_byte), expected), "") << "fed byte by byte";

        // Runs from 1 to size - 1, so both pieces hold at least one byte and each inner boundary
        // is tried once, including those inside a character or an escape sequence.
        for (std::size_t k = 1; k < bytes.size(); ++k) {
            ScreenModel two({80, 24});
            two.feed(bytes.substr(0, k));
            two.feed(bytes.substr(k));
            EXPECT_EQ(differences(snapshot(two), expected), "") << "split at " << k;
        }

        // The fixed seed makes a failure repeatable. It is set anew for each input, so adding or
        // removing an input doesn't change the cuts of the others, while the eight runs share the
        // generator and go on through its sequence.
        std::mt19937 random(7);
        for (int run = 0; run < 8; ++run) {
            ScreenModel pieces({80, 24});
            std::size_t at = 0;
            while (at < bytes.size()) {
                // Both bounds are included. The lower one must stay at least 1, or a piece could
                // be empty and make no progress.
                const std::size_t n = std::uniform_int_distribution<std::size_t>(1, 9)(random);
                // substr shortens the last piece to what is left: with 5 bytes remaining and n = 9
                // it feeds 5. at then passes the end, which stops the loop.
                pieces.feed(bytes.substr(at, n));
                at += n;
            }
            EXPECT_EQ(differences(snapshot(pieces), expected), "") << "random pieces, run " << run;
        }
    }
}

}  // namespace
