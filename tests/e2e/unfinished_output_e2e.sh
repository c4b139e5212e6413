# The window over a program stopped in the middle of its output, under a resident
# copy: ALT-1 shows the window within 300 ms, and after ESC the program's next
# bytes complete what it had begun as if no window had been there. Each case runs
# once in a plain tmux pane (the reference) and once under the copy, where the
# window opens and closes between the two parts of its output; the screen with
# its escapes, the cursor and the pane's title must then be the same in both.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: unfinished_output_e2e.sh BUILD_DIR}"

e2e_resident_shell

window_bound_ms=300

# One line a case: its name, then its two parts as printf formats, split by "|".
# The program prints its name and the first part at row 9, under the window, and
# waits for a key before it prints the second.
cases=(
    'csi|start \e[3|1mRED\e[m'
    'utf8-split|a\xe6\xbc|\xa2b'
    'osc-title|\e]2;half|-title\a'
    'apc|\e_hidden| text\e\\shown'
    'dcs-short|\eP1$r|m\e\\after'
    'lone-esc|\e|[31mX'
    'dcs-long'
)
above=$(e2e_repeat '\n' 8)

# A key case's program: its name and first part in one write, so that once the
# name is on the screen the copy has read the first part too.
write_key_program() {
    cat > "$1" <<PROGRAM
printf '$above%s: $3' '$2'
IFS= read -rsn1 key
printf -- '$4'
PROGRAM
}

# The long case: a DCS string of 1 MiB of "D", its first 256 KiB at once (past what
# the copy keeps to write again), then "ready", the rest over about 2 s, then
# "written" and the string's end.
write_long_program() {
    cat > "$1" <<PROGRAM
printf '$above%s: \eP' '$2'
head -c 262144 /dev/zero | tr '\0' D
: > $(printf '%q' "$1.ready")
for i in \$(seq 48); do head -c 16384 /dev/zero | tr '\0' D; sleep 0.04; done
: > $(printf '%q' "$1.written")
printf '\e\\\\after'
PROGRAM
}

# Waits until the program has ended: the shell's prompt ends the cursor's row.
wait_prompt() {
    e2e_wait_until "$1" "$E2E_TIMEOUT_MS" "the program did not end" prompt_ends_cursor_row "$1"
}
prompt_ends_cursor_row() {
    [[ $(e2e_row "$1" "$(e2e_tmux display -p -t "$1" '#{cursor_y}')") == *"shell>" ]]
}

wait_file() { e2e_wait_until "$2" "$E2E_TIMEOUT_MS" "$1 did not appear" test -e "$1"; }

# The screen with its escapes, the cursor and the title.
state_of() {
    e2e_screen_escapes "$1"
    e2e_tmux display -p -t "$1" 'cursor: #{cursor_x},#{cursor_y} title: #{pane_title}'
}
visible() { sed 's/\x1b/\\e/g; s/\x07/\\a/g'; }

# The whole window on the screen: its title and its bottom edge.
window_shown() {
    local screen
    screen=$(e2e_screen "$1")
    [[ $screen == *CALCULATOR* && $screen == *"▄▄▄▄▄▄█"* ]]
}

# run_program SESSION NAME PROGRAM KIND: starts the program at the shell and waits
# until it has written its first part.
run_program() {
    e2e_send "$1" -l "bash $3"
    e2e_send "$1" Enter
    if [ "$4" = long ]; then wait_file "$3.ready" "$1"; else e2e_wait_for "$1" "$2:"; fi
}

# run_case NAME [FIRST SECOND]: the case in both panes; prints how soon the window came.
run_case() {
    local name=$1 kind=key program="$E2E_DIR/$1"
    [ $# -eq 1 ] && kind=long
    if [ "$kind" = long ]; then write_long_program "$program" "$name"; else write_key_program "$program" "$name" "$2" "$3"; fi

    e2e_tmux new-session -d -s ref -x 80 -y 24 "$E2E_SHELL"
    e2e_start relay 80 24 /R /Q
    e2e_wait_text_at ref 0 0 "shell>"
    e2e_wait_text_at relay 0 0 "shell>"

    run_program ref "$name" "$program" "$kind"
    [ "$kind" = key ] && e2e_send ref g
    wait_prompt ref
    rm -f "$program.ready" "$program.written"

    run_program relay "$name" "$program" "$kind"
    local start shown_ms
    start=$(e2e_now_ms)
    e2e_send relay M-1
    until window_shown relay; do
        [ $(( $(e2e_now_ms) - start )) -lt "$E2E_TIMEOUT_MS" ] || e2e_fail "the window did not come" relay
    done
    shown_ms=$(( $(e2e_now_ms) - start ))
    [ "$shown_ms" -le "$window_bound_ms" ] || e2e_fail "the window came $shown_ms ms after the key, past $window_bound_ms ms" relay
    # The long string is aborted, not waited for to its end.
    [ -e "$program.written" ] && e2e_fail "the window came only after the program had written its string" relay
    e2e_send relay Escape
    e2e_wait_gone relay "CALCULATOR"
    [ "$kind" = key ] && e2e_send relay g
    wait_prompt relay

    local diff
    diff=$(diff <(state_of ref | visible) <(state_of relay | visible) | grep '^[<>]')
    [ -z "$diff" ] || e2e_fail "the pane differs from the plain one (< plain, > under the copy):"$'\n'"$diff"
    if e2e_screen relay | grep -qF DDDD; then e2e_fail "the long string was printed as text" relay; fi
    echo "window in $shown_ms ms"
}

for entry in "${cases[@]}"; do
    IFS='|' read -r -a fields <<< "$entry"
    if message=$( (set -u; run_case "${fields[@]}") 2>&1 ); then
        echo "ok ${fields[0]} ($message)"
        E2E_PASSED=$((E2E_PASSED + 1))
    else
        echo "FAIL ${fields[0]}"
        printf '%s\n' "$message" | sed 's/^/  /'
        E2E_FAILED=$((E2E_FAILED + 1))
    fi
    e2e_tmux kill-server >/dev/null 2>&1
done
e2e_finish
