// Token kinds and texts of formula lines, and the tokenizer's bounds.
#include "formula/tokenizer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using formula::TokenKind;

namespace {

// The tests compare whole vectors of these, so equality must cover both members: the right kind
// with a wrongly cut text still fails.
struct Token {
    TokenKind kind;
    std::string text;
    bool operator==(const Token&) const = default;
};

// Every token of the line, up to and including the first bad one.
std::vector<Token> tokens_of(const char* line) {
    std::vector<Token> tokens;
    const char* cursor = line;
    char token[formula::token_capacity];
    for (;;) {
        while (formula::is_blank(*cursor)) ++cursor;
        // Blanks are skipped before this test so that a line ending in them, such as "5 ",
        // finishes here and next_token is not called on an empty rest.
        if (*cursor == '\0') return tokens;
        const TokenKind kind = formula::next_token(cursor, token);
        // The string member copies the text, since the next call overwrites the buffer.
        tokens.push_back({kind, token});
        // A bad character leaves the cursor where it was, so going on would push the same token
        // forever.
        if (formula::is_bad(kind)) return tokens;
    }
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Token;
// without it a failed comparison would print raw bytes.
void PrintTo(const Token& t, std::ostream* os) {
    *os << static_cast<int>(t.kind) << " \"" << t.text << '"';
}

constexpr TokenKind op = TokenKind::OperatorToken;
constexpr TokenKind number = TokenKind::NumberToken;
constexpr TokenKind function = TokenKind::FunctionToken;
constexpr TokenKind letter = TokenKind::LetterToken;

struct Case {
    const char* line;
    std::vector<Token> tokens;
};

// The text of a bad token is what was read up to the refusal: 1e3 stops at 1e because an exponent
// needs a sign. A function token runs to the parenthesis matching its first one, so sqr((2+2)*4)
// is a single token. The character after a number is checked too, which is why 2(3) is refused at
// 2.
const Case token_cases[] = {
    {"12.5+3", {{number, "12.5"}, {op, "+"}, {number, "3"}}},
    {"sin(30)*2", {{function, "sin(30)"}, {op, "*"}, {number, "2"}}},
    {"sin (30)", {{TokenKind::BadFunction, "sin"}}},
    {"sqr((2+2)*4)", {{function, "sqr((2+2)*4)"}}},
    {"sqr(2", {{TokenKind::BadFunction, "sqr(2"}}},
    {"pi()", {{function, "pi()"}}},
    {"pi", {{TokenKind::BadFunction, "pi"}}},
    {"log10(5)", {{function, "log10(5)"}}},   // digits after the first two letters
    {"1e+3", {{number, "1e+3"}}},
    {"2E+3", {{number, "2E+3"}}},
    {"2.5E-3", {{number, "2.5E-3"}}},
    {"1e3", {{TokenKind::BadNumber, "1e"}}},
    {"1e+", {{TokenKind::BadNumber, "1e+"}}},
    {"1E", {{TokenKind::BadNumber, "1E"}}},
    {"2(3)", {{TokenKind::BadNumber, "2"}}},
    {"5x", {{TokenKind::BadNumber, "5"}}},
    {"1.2.3", {{TokenKind::BadNumber, "1.2"}}},
    {".5", {{number, ".5"}}},
    {"5.", {{number, "5."}}},
    {".", {{number, "."}}},
    {".5.3", {{number, ".5.3"}}},
    {"x", {{letter, "x"}}},
    {"x1", {{letter, "x1"}}},
    {"x(2)", {{letter, "x(2)"}}},
    {"x12", {{TokenKind::BadLetter, "x1"}}},
    {"x(2", {{TokenKind::BadLetter, "x(2"}}},
    {"x(2)y", {{TokenKind::BadLetter, "x(2)"}}},
    {"5\t", {{TokenKind::BadNumber, "5"}}},   // a tab is no follow character
    {"5 ", {{number, "5"}}},
    {"SIN(30)", {{TokenKind::BadCharacter, ""}}},
    {"sIN(30)", {{TokenKind::BadLetter, "s"}}},
    {"2*[3]", {{number, "2"}, {op, "*"}, {TokenKind::BadCharacter, ""}}},
    {" \t2 ]\t^( ) , : ' / -", {{number, "2"}, {op, "]"}, {op, "^"}, {op, "("}, {op, ")"},
                                {op, ","}, {op, ":"}, {op, "'"}, {op, "/"}, {op, "-"}}},
    {"sin(2)'30", {{function, "sin(2)"}, {op, "'"}, {number, "30"}}},
};

TEST(Tokenizer, SplitsLinesIntoKindsAndTexts) {
    for (const Case& c : token_cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(tokens_of(c.line), c.tokens);
    }
}

TEST(Tokenizer, BadCharacterDoesNotAdvance) {
    // The last two bytes are negative where char is signed, and must be refused like the others.
    for (const char* line : {"!", "#", "=", "[", "\x80", "\xF8"}) {
        SCOPED_TRACE(line);
        const char* cursor = line;
        char token[formula::token_capacity];
        EXPECT_EQ(formula::next_token(cursor, token), TokenKind::BadCharacter);
        // Both sides are pointers to char, so this compares addresses, not texts.
        EXPECT_EQ(cursor, line);
    }
}

TEST(Tokenizer, CursorStopsRightAfterTheToken) {
    const char* line = "  sqr(4)+1";
    const char* cursor = line;
    char token[formula::token_capacity];
    EXPECT_EQ(formula::next_token(cursor, token), TokenKind::FunctionToken);
    // next_token skips the two blanks itself, then takes the six characters of sqr(4), which
    // leaves the cursor on the plus sign.
    EXPECT_EQ(cursor, line + 8);
}

// A token that would not fit the buffer exists only in texts of over 39 characters;
// it is refused with its bad kind and the buffer stays terminated within bounds.
TEST(Tokenizer, RefusesTokensLongerThanTheBuffer) {
    struct Long {
        std::string line;
        TokenKind kind;
    };
    const std::string ones(40, '1');
    const Long cases[] = {
        {ones, TokenKind::BadNumber},
        {"sin(" + ones + ")", TokenKind::BadFunction},
        {"x(" + ones + ")", TokenKind::BadLetter},
        {"sin(" + std::string(34, '1') + ")", TokenKind::FunctionToken},   // 39 characters
        {std::string(39, '9'), TokenKind::NumberToken},
    };
    for (const Long& c : cases) {
        SCOPED_TRACE(c.line);
        // The guard lies directly behind the token, so a write one past the end changes it. Being
        // nonzero, it also makes an unterminated token count as too long in the size check below.
        struct {
            char token[formula::token_capacity];
            char guard = '#';
        } buffer;
        const char* cursor = c.line.c_str();
        EXPECT_EQ(formula::next_token(cursor, buffer.token), c.kind);
        EXPECT_EQ(buffer.guard, '#');
        EXPECT_LT(std::string(buffer.token).size(), formula::token_capacity);
    }
}

}  // namespace
