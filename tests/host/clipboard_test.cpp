// ALT-C: what each calculator copies, as the OSC 52 sequence the host writes to
// the terminal, its base64 decoded here; the message line confirms it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "host/terminal/clipboard_sequence.hpp"
#include "host/relay/residency_link.hpp"
#include "startup/testing/foreground_run.hpp"

namespace {

using testing_support::ForegroundRun;

// Gathers six bits per character and emits a byte whenever eight are waiting. "NA==" gives 001101
// and 000000: the first eight bits are 0x34, '4', and the four left over are dropped at the '='.
// Expects only alphabet characters before the padding.
std::string from_base64(const std::string& text) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') break;
        // `bits` is never cleared: used bits stay above the new ones until they shift out of the
        // unsigned, and the 0xFF mask below hides them.
        bits = (bits << 6) | static_cast<unsigned>(alphabet.find(c));
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return out;
}

struct Case {
    const char* what;
    // Refers to its strings' array without owning it; initialised in place in `cases`, that array
    // lasts as long as the table.
    std::initializer_list<const char*> args;
    const char* keys;
    const char* copied;
};

const Case cases[] = {
    {"the decimal line, with its commas", {}, "1234567\r", "1,234,567"},
    {"a negative decimal", {}, "5-8\r", "-3"},
    {"the unsigned decimal line", {}, "5-8\r<alt-p>", "4,294,967,293"},
    {"the hex line in the hex entry mode", {}, "<alt-t><alt-t>ff\r", "ff"},
    {"the float answer", {"/X"}, "6*7\r", "42"},
    {"an exponent's three digits, without the paste's skip", {"/X"}, "1.5e+15*100\r", "1.5e+017"},
    {"fixed places", {"/X", "/P3"}, "1/3\r", "0.333"},
    {"the time form under ALT-S, its degree sign in UTF-8", {"/X"}, "2.755\r<alt-s>", "2\xc2\xb0" "45'18\""},
};

TEST(Clipboard, AltCCopiesWhatTheWindowShowsThroughOsc52) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int pipe_fds[2];
        // Non-blocking, so that if ALT-C writes nothing the read below fails at once instead of
        // hanging the test. A new pipe per case keeps sequences apart.
        ASSERT_EQ(::pipe2(pipe_fds, O_NONBLOCK), 0);
        host::ResidencyLink link(pipe_fds[1]);
        ForegroundRun run(c.args);
        run.pc().set_host(&link);
        run.type(c.keys);
        run.type("<alt-c>");
        char buffer[512];
        ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        ASSERT_GT(n, 0);
        std::string written(buffer, static_cast<std::size_t>(n));
        const std::string start = "\x1b]52;c;";
        ASSERT_EQ(written.substr(0, start.size()), start);
        ASSERT_EQ(written.back(), '\x07');
        // The extra 1 leaves out the closing BEL.
        EXPECT_EQ(from_base64(written.substr(start.size(), written.size() - start.size() - 1)), c.copied);
        EXPECT_EQ(run.message_line(), "COPIED TO CLIPBOARD");
        // Cleared as the other messages are: as ALT-K's of a foreground run.
        ForegroundRun other(c.args);
        // This run gets no link.
        other.type(c.keys);
        other.type("<alt-k>");
        run.type("1\r");
        other.type("1\r");
        EXPECT_EQ(run.message_line().empty(), other.message_line().empty());
    }
}

TEST(Clipboard, Base64PadsTheLastGroup) {
    EXPECT_EQ(host::clipboard_sequence("4").view(), "\x1b]52;c;NA==\x07");
    EXPECT_EQ(host::clipboard_sequence("42").view(), "\x1b]52;c;NDI=\x07");
    EXPECT_EQ(host::clipboard_sequence("420").view(), "\x1b]52;c;NDIw\x07");
}

}  // namespace
