# The calculator over programs under a resident copy: ALT-1 draws only the window,
# ESC gives back the screen exactly (text, colours, cursor) over a shell, less and
# vim; ALT-K types the answer into the program; output written while the window
# is open comes after it, complete and in order; memories live on between pop-ups.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: popup_e2e.sh BUILD_DIR}"

e2e_resident_shell

start_copy() {
    e2e_start "$1" 80 24 /R /Q
    e2e_wait_for "$1" "shell>"
}

cursor_of() { e2e_tmux display -p -t "$1" '#{cursor_x},#{cursor_y},#{cursor_flag}'; }

# Opens the window over what is shown, types KEYS in it, closes it, and checks
# that the screen with its colours and the cursor are as before.
expect_popup_leaves_no_trace() {
    local session=$1 keys=$2 before cursor
    before=$(e2e_screen_escapes "$session")
    cursor=$(cursor_of "$session")
    e2e_send "$session" M-1
    e2e_wait_for "$session" "CALCULATOR"
    [ -n "$keys" ] && e2e_send "$session" -l "$keys"
    e2e_send "$session" Escape
    e2e_wait_gone "$session" "CALCULATOR"
    e2e_wait_equal "$session" "$E2E_TIMEOUT_MS" "the screen after the pop-up" "$before" e2e_screen_escapes "$session"
    e2e_wait_equal "$session" "$E2E_TIMEOUT_MS" "the cursor after the pop-up" "$cursor" cursor_of "$session"
}

# Waits until the copy has passed the terminal's size on to its shell: "ROWS COLUMNS".
wait_shell_size() {
    local tty
    tty=$(e2e_copy_shell_tty "$1") || exit 1
    e2e_wait_equal "$1" "$E2E_TIMEOUT_MS" "the size of the shell's terminal" "$2" stty -F "$tty" size
}

over_a_shell_less_and_vim() {
    start_copy programs
    seq 1 300 | sed 's/^/numbered line /' > "$E2E_DIR/lines.txt"
    e2e_send programs -l "ls --color=always / | head -20; printf '\\033[1;31mred \\033[44mon blue\\033[0m wide: \\344\\270\\255\\346\\226\\207\\n'"
    e2e_send programs Enter
    e2e_wait_for programs "on blue"
    expect_popup_leaves_no_trace programs "12+30"
    e2e_send programs -l "less $E2E_DIR/lines.txt"
    e2e_send programs Enter
    e2e_wait_for programs "numbered line 20"
    expect_popup_leaves_no_trace programs ""
    e2e_send programs q
    e2e_send programs -l "vim -u NONE -N -c 'syntax on' -c 'set number' $E2E_DIR/lines.txt"
    e2e_send programs Enter
    e2e_wait_for programs "numbered line 20"
    expect_popup_leaves_no_trace programs "7*6"
    e2e_send programs -l ':q!'
    e2e_send programs Enter
    e2e_wait_for programs "shell>"
}

paste_and_memories() {
    start_copy paste
    # The float calculator, a memory written by sav, the answer typed by ALT-K.
    e2e_send paste -l 'echo '
    e2e_send paste M-1
    e2e_wait_for paste "PROGRAMMERS' CALCULATOR"
    e2e_send paste M-f
    e2e_wait_for paste "FLOAT CALCULATOR"
    e2e_send paste -l '6*7+sav(3)'
    e2e_send paste Enter
    e2e_wait_for paste "Answer        : 42"
    e2e_send paste M-k
    e2e_wait_for paste "shell> echo 42"
    e2e_send paste Enter
    e2e_wait_for paste "42"
    # The next pop-up is the float calculator again, with memory 3 still there.
    e2e_send paste -l 'clear'
    e2e_send paste Enter
    e2e_send paste M-1
    e2e_wait_for paste "FLOAT CALCULATOR"
    e2e_send paste -l 'rec(3)+1'
    e2e_send paste Enter
    e2e_wait_for paste "Answer        : 43"
    e2e_send paste Escape
}

output_waits_for_the_window() {
    start_copy loop
    # Everything the terminal receives from the copy, as it arrives.
    e2e_tmux pipe-pane -t loop -o "cat > $(printf '%q' "$E2E_DIR/loop.out")"
    # The loop writes once the window is open, and marks when it has written all.
    local go done
    go=$(printf '%q' "$E2E_DIR/loop.go")
    done=$(printf '%q' "$E2E_DIR/loop.done")
    e2e_send loop -l "until [ -e $go ]; do sleep 0.05; done; for i in \$(seq 1 400); do echo \"n=\$i\"; done; echo finished-\$((40+2)); : > $done"
    e2e_send loop Enter
    e2e_send loop M-1
    e2e_wait_for loop "PROGRAMMERS' CALCULATOR"
    : > "$E2E_DIR/loop.go"
    e2e_wait_until loop "$E2E_TIMEOUT_MS" "the loop did not write its output" test -e "$E2E_DIR/loop.done"
    e2e_screen loop | grep -q "finished-42" && e2e_fail "output came while the window was open" loop
    # Two keys drawn in the window, each after the copy read the next: output it
    # had let through before them would be on the screen by now.
    e2e_send loop -l 1
    e2e_wait_for loop "Entry Line : 1"
    e2e_send loop -l 2
    e2e_wait_for loop "Entry Line : 12"
    e2e_screen loop | grep -q "finished-42" && e2e_fail "output came while the window was open" loop
    e2e_send loop Escape
    e2e_wait_for loop "finished-42"
    local lines
    lines=$(tr -d '\r' < "$E2E_DIR/loop.out" | grep -aoE 'n=[0-9]+' | tr '\n' ' ')
    e2e_expect_eq "$lines" "$(seq 1 400 | sed 's/^/n=/' | tr '\n' ' ')" "the loop's output" loop
}

# A resize leaves the lines as the terminal lays them out (here it wraps the long
# ones at 70 columns and joins them again at 80). A pop-up after it gives the lines
# it covered back as the program wrote them (cut at 70 columns, where the mirror
# does not lay lines out anew), leaves the others, and a second pop-up leaves no
# trace.
after_a_resize() {
    start_copy resized
    e2e_send resized -l "clear; for i in 1 2 3 4 5 6 7 8 9; do printf '%78s\\n' \"edge\$i\"; done"
    e2e_send resized Enter
    e2e_wait_for resized "edge9"
    local before
    before=$(e2e_screen resized)
    e2e_tmux resize-window -t resized -x 70 -y 24
    wait_shell_size resized "24 70"
    e2e_tmux resize-window -t resized -x 80 -y 24
    wait_shell_size resized "24 80"
    e2e_wait_equal resized "$E2E_TIMEOUT_MS" "the screen after the resize" "$before" e2e_screen resized
    e2e_send resized M-1
    e2e_wait_for resized "CALCULATOR"
    e2e_send resized Escape
    e2e_wait_window_gone resized
    e2e_expect_eq "$(e2e_screen resized | head -5)" "$(printf '%s\n' "$before" | head -5)" "the lines above the window" resized
    e2e_expect_eq "$(e2e_screen resized | grep -c edge)" "5" "the lines with their ends" resized
    expect_popup_leaves_no_trace resized ""
}

# Shrunk below 80x24 while the window is open: a notice in place of the window over
# the program's screen, the window whole again once the terminal has grown back,
# and after ESC the screen as it was.
shrunk_while_open() {
    start_copy shrunk
    e2e_send shrunk -l "clear; for i in 1 2 3 4 5 6 7 8 9 10 11 12; do echo line\$i; done"
    e2e_send shrunk Enter
    e2e_wait_for shrunk "line12"
    local before
    before=$(e2e_screen shrunk)
    e2e_send shrunk M-1
    e2e_wait_for shrunk "CALCULATOR"
    e2e_tmux resize-window -t shrunk -x 70 -y 20
    e2e_wait_for shrunk "needs 80x24"
    e2e_expect_eq "$(e2e_screen shrunk | grep -c -e CALCULATOR -e ENTRY)" "0" "no window drawn clipped" shrunk
    e2e_expect_eq "$(e2e_screen shrunk | grep -c '^line')" "11" "the program's lines under the notice" shrunk
    e2e_tmux resize-window -t shrunk -x 80 -y 24
    e2e_wait_for shrunk "CALCULATOR"
    e2e_wait_gone shrunk "needs 80x24"
    e2e_send shrunk Escape
    e2e_wait_gone shrunk "CALCULATOR"
    e2e_expect_eq "$(e2e_screen shrunk)" "$before" "the screen after the pop-up" shrunk
}

e2e_run over_a_shell_less_and_vim
e2e_run after_a_resize
e2e_run shrunk_while_open
e2e_run paste_and_memories
e2e_run output_waits_for_the_window
e2e_finish
