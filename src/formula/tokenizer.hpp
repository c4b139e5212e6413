// Splitting a formula line into tokens: one call, one token, no look-ahead.
#pragma once
#include <cstddef>
#include <cstdint>

namespace formula {

enum class TokenKind : std::int8_t {
    OperatorToken = 1,   // one of operator_characters
    NumberToken = 2,     // digits, point, digits, exponent
    FunctionToken = 3,   // a name of two or more characters and its bracket group
    LetterToken = 4,     // one letter, optionally one digit, optionally a bracket group
    BadCharacter = -1,   // the character at the cursor starts no token
    BadNumber = -2,
    BadFunction = -3,
    BadLetter = -4,
};

constexpr bool is_bad(TokenKind kind) { return static_cast<int>(kind) < 0; }

// A token of up to 39 characters and its terminator: no token of a 39-character
// formula is longer. A longer token, possible only in a longer text, is a bad kind.
inline constexpr std::size_t token_capacity = 40;

inline constexpr const char operator_characters[] = "^*/+-()],:'";
// What may stand right after a number, a function call or a letter token.
inline constexpr const char follow_characters[] = " ^*+/-],:)'";

bool is_digit(char c);
bool is_letter(char c);   // 'a' to 'z' only
bool is_blank(char c);    // space or tab
// c is one of the characters of the zero-terminated set (never the terminator).
bool is_in(char c, const char* set);

// Skips blanks, copies the token at the cursor into token (always zero-terminated)
// and advances the cursor past it. Never reads past the text's terminator. After a
// bad kind the cursor stands inside the rejected text.
TokenKind next_token(const char*& cursor, char (&token)[token_capacity]);

}  // namespace formula
