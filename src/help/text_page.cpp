// Drawing a window with its lines of text.
#include "help/text_page.hpp"

#include "screen/text_screen.hpp"

void draw_text_page(Context& cx, const TextPage& page) {
    Attribute attribute = cx.state.screen.window_attribute;
    draw_window(cx, page.left, page.top, page.right, page.bottom, attribute, page.title);
    int row = page.first_row;
    for (const char* line : page.lines) write_text(cx, page.text_column, row++, attribute, line);
}
