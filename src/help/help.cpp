// Opening the help, turning its pages and drawing the menu with the page of the
// highlighted item over the curtain.
#include "help/help.hpp"

#include "help/colour_samples.hpp"
#include "help/help_pages.hpp"
#include "help/text_page.hpp"
#include "screen/attributes.hpp"
#include "screen/text_screen.hpp"

namespace {

constexpr int previous_page = 1;
constexpr int next_page = 2;

// Help pages show '/' as a slash; the calculator screens want the division sign back.
void draw_help_with_slashes(Context& cx) {
    cx.state.screen.show_divide_sign = false;
    draw_help(cx);
    cx.state.screen.show_divide_sign = true;
}

void draw_menu(Context& cx, int item) {
    draw_text_page(cx, help_menu_page);
    Attribute highlight = inverse_attribute(cx.state.screen.window_attribute);
    write_text(cx, help_menu_page.text_column, help_menu_page.first_row + item, highlight,
               help_menu_texts[item]);
}

}  // namespace

void open_help(Context& cx) {
    if (cx.state.help.help_shown) return;
    cx.state.screen.shadow_enabled = true;
    cx.state.help.help_shown = true;
    draw_help_with_slashes(cx);
}

void turn_help_page(Context& cx, int direction) {
    std::uint8_t& item = cx.state.help.help_item;
    if (direction == previous_page && item != 0) {
        --item;
    } else if (direction == next_page && item != help_item_count - 1) {
        ++item;
    } else {
        return;
    }
    draw_help_with_slashes(cx);
}

bool help_page_key(Context& cx, KeyCode key) {
    if (!cx.state.help.help_shown) return false;
    if (key == '8' || key == '*') {
        turn_help_page(cx, previous_page);
    } else if (key == '2' || key == '@') {
        turn_help_page(cx, next_page);
    } else {
        return false;
    }
    return true;
}

formula::Fault close_help(Context& cx, Operation redraw) {
    if (!cx.state.help.help_shown) return formula::Fault::None;
    cx.state.screen.shadow_enabled = false;
    restore_screen(cx);
    if (formula::Fault fault = redraw(cx); faulted(fault)) return fault;
    cx.state.help.help_shown = false;
    return formula::Fault::None;
}

// In a pop-up too the curtain covers the whole screen, calculator window included.
void draw_help(Context& cx) {
    int item = cx.state.help.help_item;
    draw_curtain(cx);
    draw_menu(cx, item);
    draw_text_page(cx, help_pages[item]);
    if (item == features_item) draw_text_page(cx, version_page);
    if (item == colour_table_item) draw_colour_samples(cx);
}
