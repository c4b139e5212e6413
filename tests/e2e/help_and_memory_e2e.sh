# The help and the float memory window in a real terminal: the menu highlight moving
# down to the last page, ALT-Q back to the calculator as it was, ALT-M parking the
# window above the list of formulas and putting it back.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: help_and_memory_e2e.sh BUILD_DIR}"

curtain=░
menu_first=" FEATURES OF TALLYPOP   "
menu_last=" EXIT HELP / PROBLEMS?  "
window_colours="37 44"      # white on blue, 17h
highlight_colours="34 47"   # its inverse, blue on white, 71h

# The float calculator's top edge, columns 10..70, with its title from column 31.
float_top_edge="█$(e2e_repeat ▀ 20) FLOAT CALCULATOR $(e2e_repeat ▀ 21)█"

menu_item_colours_are() {
    local session=$1 item=$2 expected=$3 colours
    colours=$(e2e_colours_at "$session" "$item") || exit 1
    e2e_expect_eq "$colours" "$expected" "colours of the menu item [$item]" "$session"
}

help_then_memory_window() {
    e2e_start help 80 25 /X
    e2e_wait_for help " FLOAT CALCULATOR "
    e2e_send help -l '2^10'
    e2e_send help Enter
    e2e_wait_text_at help 29 12 "$(e2e_pad 1024 40)"
    e2e_send help -l '7/2'
    e2e_send help Enter
    e2e_wait_text_at help 29 12 "$(e2e_pad 3.5 40)"

    # The menu (0, 0)-(25, 10), its items from row 2 at column 1; the first one lit.
    e2e_send help M-h
    e2e_wait_for help " HELP MENU "
    e2e_wait_text_at help 1 2 "$menu_first"
    e2e_wait_text_at help 1 9 "$menu_last"
    menu_item_colours_are help "$menu_first" "$highlight_colours"
    menu_item_colours_are help " COMMON FUNCTIONS       " "$window_colours"
    menu_item_colours_are help "$menu_last" "$window_colours"

    local i
    for (( i = 0; i < 7; ++i )); do e2e_send help Down; done
    e2e_wait_for help "the calculator enter ALT-Q."
    # The page (30, 3)-(76, 11), its title from column 30 + 46 div 2 - 11 div 2 = 48.
    e2e_wait_text_at help 30 3 "█$(e2e_repeat ▀ 17) EXIT HELP $(e2e_repeat ▀ 17)█"
    menu_item_colours_are help "$menu_last" "$highlight_colours"
    menu_item_colours_are help "$menu_first" "$window_colours"

    e2e_send help M-q
    e2e_wait_text_at help 10 5 "$float_top_edge"
    e2e_wait_text_at help 29 10 "$(e2e_pad 7÷2 40)"
    e2e_wait_text_at help 29 12 "$(e2e_pad 3.5 40)"
    if e2e_screen help | grep -qF " HELP MENU "; then e2e_fail "the help is still shown" help; fi

    # The memory window (0, 11)-(79, 24), its title from column 39 - 8 = 31; the
    # formulas at column 22, their answers (ten digits, with the point) at column 62.
    e2e_send help M-m
    e2e_wait_text_at help 31 11 " MEMORY DISPLAY "
    e2e_wait_text_at help 22 14 "$(e2e_pad '2^10' 40)$(e2e_pad 1024. 16)"
    e2e_wait_text_at help 22 15 "$(e2e_pad 7÷2 40)$(e2e_pad 3.5 16)"
    # The calculator parked at rows 0..10, its Prev. Formula row at 5.
    e2e_wait_text_at help 10 0 "$float_top_edge"
    e2e_wait_text_at help 29 5 "$(e2e_pad 7÷2 40)"

    e2e_send help M-m
    e2e_wait_text_at help 10 5 "$float_top_edge"
    e2e_wait_text_at help 0 0 "$(e2e_repeat $curtain 80)"
    e2e_wait_text_at help 0 20 "$(e2e_repeat $curtain 80)"
    if e2e_screen help | grep -qF " MEMORY DISPLAY "; then e2e_fail "the memory window is still shown" help; fi

    e2e_send help Escape
    e2e_expect_restored help
}

e2e_run help_then_memory_window
e2e_finish
