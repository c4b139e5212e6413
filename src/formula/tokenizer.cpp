// The tokenizer: character classes and the grammar of the four token kinds.
#include "formula/tokenizer.hpp"

namespace formula {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return c >= 'a' && c <= 'z'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_in(char c, const char* set) {
    for (; *set != '\0'; ++set) {
        if (*set == c) return true;
    }
    return false;
}

namespace {

// Copies characters into the token buffer; what does not fit is counted, not written.
class TokenWriter {
public:
    explicit TokenWriter(char (&text)[token_capacity]) : m_text(text) {}
    void take(const char*& cursor) {
        if (m_length + 1 < token_capacity) {
            m_text[m_length++] = *cursor;
        } else {
            m_overflow = true;
        }
        ++cursor;
    }
    void take_digits(const char*& cursor) {
        while (is_digit(*cursor)) take(cursor);
    }
    // Terminates the text; a token that did not fit gives its bad kind.
    TokenKind finish(TokenKind kind, TokenKind bad) {
        m_text[m_length] = '\0';
        return m_overflow ? bad : kind;
    }

private:
    char (&m_text)[token_capacity];
    std::size_t m_length = 0;
    bool m_overflow = false;
};

bool ends_token(char c) { return c == '\0' || is_in(c, follow_characters); }

// Copies the '(' at the cursor up to its matching ')'; false when the text ends first.
bool copy_group(const char*& cursor, TokenWriter& out) {
    out.take(cursor);
    std::size_t depth = 1;
    while (depth > 0 && *cursor != '\0') {
        if (*cursor == '(') {
            ++depth;
        } else if (*cursor == ')') {
            --depth;
        }
        out.take(cursor);
    }
    return depth == 0;
}

TokenKind name_token(const char*& cursor, TokenWriter& out) {
    out.take(cursor);
    if (is_letter(*cursor)) {
        while (is_letter(*cursor) || is_digit(*cursor)) out.take(cursor);
        const bool called = *cursor == '(' && copy_group(cursor, out) && ends_token(*cursor);
        return out.finish(called ? TokenKind::FunctionToken : TokenKind::BadFunction,
                          TokenKind::BadFunction);
    }
    if (is_digit(*cursor)) out.take(cursor);
    bool good = true;
    if (*cursor == '(') good = copy_group(cursor, out);
    good = good && ends_token(*cursor);
    return out.finish(good ? TokenKind::LetterToken : TokenKind::BadLetter, TokenKind::BadLetter);
}

TokenKind number_token(const char*& cursor, TokenWriter& out) {
    out.take(cursor);  // a digit, or a '.' that counts as the integer part
    out.take_digits(cursor);
    if (*cursor == '.') {
        out.take(cursor);
        out.take_digits(cursor);
    }
    bool good = true;
    if (*cursor == 'e' || *cursor == 'E') {
        out.take(cursor);
        good = *cursor == '+' || *cursor == '-';
        if (good) {
            out.take(cursor);
            good = is_digit(*cursor);
            out.take_digits(cursor);
        }
    }
    good = good && ends_token(*cursor);
    return out.finish(good ? TokenKind::NumberToken : TokenKind::BadNumber, TokenKind::BadNumber);
}

}  // namespace

TokenKind next_token(const char*& cursor, char (&token)[token_capacity]) {
    while (is_blank(*cursor)) ++cursor;
    TokenWriter out(token);
    if (is_letter(*cursor)) return name_token(cursor, out);
    if (is_digit(*cursor) || *cursor == '.') return number_token(cursor, out);
    if (is_in(*cursor, operator_characters)) {
        out.take(cursor);
        return out.finish(TokenKind::OperatorToken, TokenKind::OperatorToken);
    }
    out.finish(TokenKind::BadCharacter, TokenKind::BadCharacter);
    return TokenKind::BadCharacter;
}

}  // namespace formula
