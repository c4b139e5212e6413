# The terminal host in a real terminal: typed characters with their shifts, ALT as
# an ESC prefix, the lone ESC, colours as SGR, Ctrl-C putting the terminal back,
# Ctrl-Z where no stop can come, and a start under valgrind.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: terminal_e2e.sh BUILD_DIR}"

typed_keys_reach_the_calculator() {
    e2e_start keys 80 25 /X
    e2e_wait_for keys " FLOAT CALCULATOR "
    # + and ^ need shift on a US keyboard; the whole formula comes in one burst.
    e2e_send keys -l '1+2^3'
    e2e_send keys Enter
    e2e_wait_for keys "Answer        : 9"
    e2e_expect_eq "$(e2e_text_at keys 13 10 22)" "Prev. Formula : 1+2^3 " "previous formula" keys
    e2e_send keys M-f   # ESC f: ALT-F switches calculators
    e2e_wait_for keys " PROGRAMMERS' CALCULATOR "
    e2e_send keys Escape
    e2e_wait_exit keys 3000
    e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after ESC" keys
}

# The window attribute 17h, its title in the inverse 71h, the curtain 1Fh.
colours_as_sgr() {
    e2e_start colours 80 25 /X
    e2e_wait_for colours " FLOAT CALCULATOR "
    local colours
    colours=$(e2e_colours_at colours " FLOAT CALCULATOR ") || exit 1
    e2e_expect_eq "$colours" "34 47" "title colours" colours
    colours=$(e2e_colours_at colours "Enter Formula") || exit 1
    e2e_expect_eq "$colours" "37 44" "window colours" colours
    e2e_send colours Escape
    e2e_wait_exit colours 3000

    E2E_COLORTERM=truecolor e2e_start truecolour 80 25 /X
    e2e_wait_for truecolour " FLOAT CALCULATOR "
    colours=$(e2e_colours_at truecolour " FLOAT CALCULATOR ") || exit 1
    e2e_expect_eq "$colours" "rgb:0,0,170 rgb:170,170,170" "title colours in true colour" truecolour
    e2e_send truecolour Escape
    e2e_wait_exit truecolour 3000
}

ctrl_c_restores_the_terminal() {
    e2e_start interrupted 80 25
    e2e_wait_for interrupted " PROGRAMMERS' CALCULATOR "
    e2e_send interrupted C-c
    e2e_wait_exit interrupted 3000
    e2e_expect_eq "$E2E_EXIT_CODE" 130 "exit code after Ctrl-C" interrupted
    local mode
    mode=$(cat "$E2E_DIR/interrupted.stty")
    for flag in icanon echo isig; do
        grep -qE -- "(^| )$flag( |;|$)" <<< "$mode" || e2e_fail "the terminal is left without $flag: $mode" interrupted
    done
    if e2e_screen interrupted | grep -qF "░"; then e2e_fail "the alternate screen was not left" interrupted; fi
}

# A pane's own program is an orphaned process group, whose stop the kernel drops:
# the calculator keeps the terminal and goes on taking keys.
ctrl_z_in_an_orphaned_group() {
    e2e_start orphan 80 25 /X
    e2e_wait_for orphan " FLOAT CALCULATOR "
    e2e_send orphan C-z
    e2e_send orphan -l '1+2'
    e2e_send orphan Enter
    e2e_wait_for orphan "Answer        : 3"
    e2e_wait_for orphan " FLOAT CALCULATOR "
    e2e_send orphan Escape
    e2e_expect_restored orphan
}

# A checker that keeps a real-time signal for itself leaves the program the rest.
# The sanitizers' runtime cannot run under valgrind: their build runs it not.
starts_under_valgrind() {
    if grep -q '^TALLYPOP_SANITIZE:BOOL=ON' "$E2E_BUILD/CMakeCache.txt" 2>/dev/null; then
        echo "not in a sanitizer build"
        return 0
    fi
    command -v valgrind >/dev/null || e2e_fail "valgrind is not installed"
    e2e_tmux new-session -d -s checked -x 80 -y 25 \
        "valgrind -q --error-exitcode=99 $(printf '%q' "$E2E_PROGRAM") /X 2> $(printf '%q' "$E2E_DIR/checked.err"); echo \$? > $(printf '%q' "$E2E_DIR/checked.exit")"
    e2e_wait_for checked " FLOAT CALCULATOR " 30000
    e2e_send checked Escape
    e2e_wait_exit checked 30000
    e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code under valgrind" checked
}

e2e_run typed_keys_reach_the_calculator
e2e_run colours_as_sgr
e2e_run ctrl_c_restores_the_terminal
e2e_run ctrl_z_in_an_orphaned_group
e2e_run starts_under_valgrind
e2e_finish
