# The float calculator in a real terminal: a formula evaluated at 80 and at 132
# columns, the columns past 80 left alone, an overflow reported and recovered from.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: float_calculator_e2e.sh BUILD_DIR}"

# Window at columns 10..70, rows 5..15: the message line at row 7 from column 13, the
# fields at column 29 (entry row 8, Prev. Formula row 10, Answer row 12), 40 cells each.
empty_entry="▄$(e2e_repeat ' ' 39)"   # only the cursor, at the start of the field

formula_at_width() {
    local columns=$1 session=float$1
    e2e_start "$session" "$columns" 25 /X
    e2e_wait_for "$session" " FLOAT CALCULATOR "
    e2e_send "$session" -l '2*sin(30)'
    e2e_send "$session" Enter
    e2e_wait_text_at "$session" 29 12 "$(e2e_pad 1 40)"    # sin 30 degrees is 0.5
    e2e_wait_text_at "$session" 29 10 "$(e2e_pad '2*sin(30)' 40)"
    e2e_wait_text_at "$session" 29 8 "$empty_entry"
    local row
    for (( row = 0; row < 25; ++row )); do
        local beyond
        beyond=$(e2e_row "$session" "$row")
        beyond=${beyond:80}
        [ -z "${beyond// /}" ] || e2e_fail "row $row has [$beyond] past column 80" "$session"
    done
    e2e_send "$session" Escape
    e2e_expect_restored "$session"
}

formula_at_80_and_132_columns() {
    local columns
    for columns in 80 132; do formula_at_width "$columns"; done
}

# An overflow in the arithmetic: the message, an empty entry line, a blank Answer row,
# the formula not kept; the next formula is evaluated as usual and clears the message.
overflow_then_next_formula() {
    e2e_start overflow 80 25 /X
    e2e_wait_for overflow " FLOAT CALCULATOR "
    e2e_send overflow -l '1e+300*1e+300'
    e2e_send overflow Enter
    e2e_wait_text_at overflow 13 7 "$(e2e_pad "CALCULATION OVERFLOW" 27)"
    e2e_wait_text_at overflow 29 8 "$empty_entry"
    e2e_wait_text_at overflow 29 10 "$(e2e_repeat ' ' 40)"
    e2e_wait_text_at overflow 29 12 "$(e2e_repeat ' ' 40)"
    e2e_send overflow -l '1+1'
    e2e_send overflow Enter
    e2e_wait_text_at overflow 29 12 "$(e2e_pad 2 40)"
    e2e_wait_text_at overflow 29 10 "$(e2e_pad 1+1 40)"
    e2e_wait_text_at overflow 13 7 "$(e2e_repeat ' ' 27)"
    e2e_send overflow Escape
    e2e_expect_restored overflow
}

e2e_run formula_at_80_and_132_columns
e2e_run overflow_then_next_formula
e2e_finish
