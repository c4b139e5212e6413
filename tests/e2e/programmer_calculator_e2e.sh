# The programmers' calculator in a real terminal: a left-to-right sum in all radices,
# a memory that survives a round trip through the float calculator, and ESC handing
# the shell's screen back.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: programmer_calculator_e2e.sh BUILD_DIR}"

# Window at columns 10..70, rows 5..15: the value lines at rows 9 to 12 from column 26,
# 40 cells each.
value_lines_show() {
    local session=$1 decimal=$2 octal=$3 hex=$4 binary=$5
    e2e_wait_text_at "$session" 26 9 "$(e2e_pad "$decimal" 40)"
    e2e_wait_text_at "$session" 26 10 "$(e2e_pad "$octal" 40)"
    e2e_wait_text_at "$session" 26 11 "$(e2e_pad "$hex" 40)"
    e2e_wait_text_at "$session" 26 12 "$(e2e_pad "$binary" 40)"
}

store_switch_and_leave() {
    # A line on the shell's screen before the program starts, to be seen again after ESC.
    # It goes on the second row: tmux scrolls a pane up by one row when its shell ends.
    local shell_line="shell text before the calculator"
    local program="$E2E_DIR/after-a-line"
    cat > "$program" <<SCRIPT
#!/bin/bash
echo
echo $(printf %q "$shell_line")
exec $(printf %q "$E2E_PROGRAM") "\$@"
SCRIPT
    chmod +x "$program"
    E2E_PROGRAM=$program e2e_start prog 80 25
    e2e_wait_for prog " PROGRAMMERS' CALCULATOR "

    local key
    for key in 1 2 + 5 '*' 2; do e2e_send prog "$key"; done
    e2e_send prog Enter
    value_lines_show prog 34 42 22 100010   # (12 + 5) * 2, strictly left to right

    e2e_send prog M-s 3                     # store the result in memory 3
    e2e_send prog M-f
    e2e_wait_for prog " FLOAT CALCULATOR "
    e2e_send prog M-f
    e2e_wait_for prog " PROGRAMMERS' CALCULATOR "
    value_lines_show prog 0 0 0 0           # the switch clears the value

    e2e_send prog M-m
    e2e_wait_for prog " MEMORY DISPLAY "
    # Memory 3 on row 17: the digit at column 3, decimal at 6, hex at 22, octal at 31,
    # binary at 44.
    e2e_wait_text_at prog 3 17 "$(e2e_pad 3 3)$(e2e_pad 34 16)$(e2e_pad 22 9)$(e2e_pad 42 13)$(e2e_pad 100010 33)"

    e2e_send prog Escape
    e2e_expect_restored prog
    e2e_screen prog | grep -qxF "$shell_line" || e2e_fail "the shell's screen is not shown again after ESC" prog
}

e2e_run store_switch_and_leave
e2e_finish
