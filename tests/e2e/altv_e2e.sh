# ALT-V over a program under a resident copy: the window gives way to hints on the
# program's numbers, the number whose hint is typed goes into the calculator, ESC
# in the pick leaves everything as it was, and after the pop-up the screen is the
# program's again, exactly.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: altv_e2e.sh BUILD_DIR}"

e2e_resident_shell

# The hint over the number that stood at COLUMN of ROW: the letters now there
# (numbers are followed by a blank in the table, so a hint is its letters alone).
hint_at() {
    local text
    text=$(e2e_text_at "$1" "$2" "$3" 2)
    text=${text%%[!a-z]*}
    [ -n "$text" ] || e2e_fail "no hint at column $2 of row $3" "$1"
    printf '%s' "$text"
}

# Opens the pick and waits for the hint over COLUMN of ROW: the window is gone.
open_pick() {
    e2e_send "$1" M-v
    e2e_wait_gone "$1" "CALCULATOR"
    e2e_wait_until "$1" 3000 "no hint came at column $2 of row $3" hint_shown "$@"
}
hint_shown() { [[ "$(e2e_text_at "$1" "$2" "$3" 1)" == [a-z] ]]; }

picks_from_a_table() {
    e2e_start table 80 24 /R /Q
    e2e_wait_for table "shell>"
    # Rows 0..3 of the screen: the numbers stand at column 10.
    e2e_send table -l "clear; printf 'size      1,234.5 bytes\\nitems     42 left\\nmask      0x1f set\\nword      utf8 x86_64 v1.2\\n'"
    e2e_send table Enter
    e2e_wait_for table "v1.2"
    local before
    before=$(e2e_screen_escapes table)

    e2e_send table M-1
    e2e_wait_for table "PROGRAMMERS' CALCULATOR"
    e2e_send table M-f
    e2e_wait_for table "FLOAT CALCULATOR"
    # The float calculator takes 1,234.5 as 1234.5; no digit inside a word has a hint.
    open_pick table 10 0
    local word_row
    word_row=$(e2e_row table 3)
    e2e_expect_eq "${word_row:10:16}" "utf8 x86_64 v1.2" "the words with digits, under no hint" table
    e2e_send table -l "$(hint_at table 10 0)"
    e2e_wait_for table "Enter Formula : 1234.5"
    e2e_send table -l '*2'
    e2e_send table Enter
    e2e_wait_for table "Answer        : 2469"

    # ESC in the pick changes nothing; the window comes back whole.
    open_pick table 10 1
    e2e_send table Escape
    e2e_wait_for table "FLOAT CALCULATOR"
    e2e_wait_for table "Answer        : 2469"

    # The programmers' calculator takes 0x1f in its own radix.
    e2e_send table M-f
    e2e_wait_for table "PROGRAMMERS' CALCULATOR"
    open_pick table 10 2
    e2e_send table -l "$(hint_at table 10 2)"
    e2e_wait_for table "Hex    [x] : 1f"
    e2e_wait_for table "Entry Line : 31"
    e2e_send table Escape
    e2e_wait_gone table "CALCULATOR"
    e2e_wait_equal table "$E2E_TIMEOUT_MS" "the screen after the pop-up" "$before" e2e_screen_escapes table
}

e2e_run picks_from_a_table
e2e_finish
