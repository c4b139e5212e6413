// The answer text: the number text cut or padded to the fixed places, with the
// rounding done on the text itself.
#include <algorithm>
#include <cstring>

#include "formula/formula.hpp"

namespace formula {

namespace {

constexpr int most_fixed_places = 9;

// Adds one in the last kept digit of text: nines become zeros, the point is stepped
// over; when every digit was a nine a 1 goes in front, after the sign.
void round_up_text(char* text, int last) {
    int i = last;
    for (; i >= 0 && text[i] != '-'; --i) {
        if (text[i] == '.') continue;
        if (text[i] != '9') {
            ++text[i];
            return;
        }
        text[i] = '0';
    }
    char* front = text + i + 1;
    std::memmove(front + 1, front, std::strlen(front) + 1);
    *front = '1';
}

}  // namespace

void format_answer(double value, int fixed_places, char (&out)[answer_capacity]) {
    format_number(value, 10, out);
    char* point = std::strchr(out, '.');
    if (point == nullptr || std::strchr(out, 'e') != nullptr) return;
    const auto places = static_cast<std::size_t>(std::clamp(fixed_places, 0, most_fixed_places));
    char* fraction = point + 1;
    std::size_t length = std::strlen(fraction);
    if (places == 0) {
        if (length == 0) *point = '\0';
        return;
    }
    if (length > places) {
        const bool up = fraction[places] >= '5';
        fraction[places] = '\0';
        if (up) round_up_text(out, static_cast<int>(fraction + places - 1 - out));
        return;
    }
    for (; length < places; ++length) fraction[length] = '0';
    fraction[places] = '\0';
}

}  // namespace formula
