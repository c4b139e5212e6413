# End-to-end test helpers: the built program in a detached tmux session of a given
# size, keys sent to it, its screen read back, its exit code kept in a file.
# Source it, call e2e_init with the build directory, run tests with e2e_run and
# end with e2e_finish. Every path out removes the sessions and the temporary files.

export LC_ALL=C.UTF-8

E2E_TIMEOUT_MS=${E2E_TIMEOUT_MS:-10000}   # how long a wait may take before the test fails
E2E_PASSED=0
E2E_FAILED=0

e2e_init() {
    E2E_BUILD=$(cd "${1:?the build directory}" && pwd)
    E2E_PROGRAM="$E2E_BUILD/tallypop"
    [ -x "$E2E_PROGRAM" ] || { echo "FAIL: $E2E_PROGRAM is not built" >&2; exit 1; }
    command -v tmux >/dev/null || { echo "FAIL: tmux is not installed" >&2; exit 1; }
    E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tallypop-e2e.XXXXXX")
    E2E_SOCKET="tallypop-e2e-$$"   # a server of our own, never the user's
    # No status line, so the pane is the whole window; a pane whose program has
    # ended stays, so that the restored screen can still be read.
    cat > "$E2E_DIR/tmux.conf" <<'CONF'
set -g status off
set -g remain-on-exit on
set -g default-shell /bin/bash
set -g history-limit 0
CONF
    trap e2e_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

# For a resident copy: a plain bash with the prompt "shell> " as the user's shell,
# finding the built programs by name, and a socket directory of the test's own.
e2e_resident_shell() {
    cat > "$E2E_DIR/shell" <<SHELL
#!/bin/sh
PATH="$E2E_BUILD:\$PATH" PS1='shell> ' exec bash --norc --noprofile -i
SHELL
    chmod +x "$E2E_DIR/shell"
    export E2E_SHELL="$E2E_DIR/shell"
    export XDG_RUNTIME_DIR="$E2E_DIR/runtime"
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
}

e2e_tmux() { tmux -L "$E2E_SOCKET" -f "$E2E_DIR/tmux.conf" "$@"; }

e2e_cleanup() {
    e2e_tmux kill-server >/dev/null 2>&1
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$E2E_SOCKET"   # the server leaves its socket
    [ -n "${E2E_DIR:-}" ] && rm -rf "$E2E_DIR"
}

# Reports a failed check with the screen of the session, if one is named, and
# ends the test (each test runs in its own subshell).
e2e_fail() {
    local message=$1 session=${2:-}
    echo "FAIL: $message" >&2
    if [ -n "$session" ]; then
        echo "--- screen of $session:" >&2
        e2e_tmux capture-pane -p -t "$session" 2>/dev/null | sed 's/^/| /' >&2
        if [ -s "$E2E_DIR/$session.err" ]; then
            echo "--- standard error of $session:" >&2
            sed 's/^/| /' "$E2E_DIR/$session.err" >&2
        fi
        echo "---" >&2
    fi
    exit 1
}

# e2e_start SESSION COLUMNS ROWS [ARGUMENTS...]: the program in a new session; its
# standard error goes to $E2E_DIR/SESSION.err, its exit code to SESSION.exit when
# it ends, and the terminal's mode after it (stty -a) to SESSION.stty. COLORTERM is
# E2E_COLORTERM, unset unless given, so that colours come as the 16 ANSI colours.
# E2E_ENV, when given, adds settings to the program's environment (TERM=vt220 LC_ALL=C).
# The shell only waits through Ctrl-C and Ctrl-\, so that the program's exit code
# is still written.
e2e_start() {
    local session=$1 columns=$2 rows=$3
    shift 3
    local colorterm=(-u COLORTERM)
    [ -n "${E2E_COLORTERM:-}" ] && colorterm=("COLORTERM=$E2E_COLORTERM")
    # A resident copy starts E2E_SHELL, when given, as the user's shell.
    [ -n "${E2E_SHELL:-}" ] && colorterm+=("SHELL=$E2E_SHELL")
    local settings
    read -ra settings <<< "${E2E_ENV:-}"
    colorterm+=("${settings[@]}")
    local file="$E2E_DIR/$session" command
    command="trap : INT QUIT; $(printf '%q ' env "${colorterm[@]}" "$E2E_PROGRAM" "$@") 2> $(printf '%q' "$file.err");"
    command+=" echo \$? > $(printf '%q' "$file.exit.tmp"); stty -a > $(printf '%q' "$file.stty");"
    command+=" mv $(printf '%q' "$file.exit.tmp") $(printf '%q' "$file.exit")"
    rm -f "$file.exit" "$file.err" "$file.stty"
    e2e_tmux new-session -d -s "$session" -x "$columns" -y "$rows" "$command" ||
        e2e_fail "cannot start a tmux session for: $*"
}

# Keys by tmux's names (Enter, Escape, M-1) or literal text with -l.
e2e_send() {
    local session=$1
    shift
    e2e_tmux send-keys -t "$session" "$@"
}

e2e_screen() { e2e_tmux capture-pane -p -t "$1"; }
e2e_screen_escapes() { e2e_tmux capture-pane -p -e -t "$1"; }
# One row of the plain screen, counted from 0.
e2e_row() { e2e_screen "$1" | sed -n "$(( $2 + 1 ))p"; }

e2e_now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Waits until TEXT is on the screen; fails after TIMEOUT_MS.
e2e_wait_for() {
    local session=$1 text=$2 timeout_ms=${3:-$E2E_TIMEOUT_MS}
    local deadline=$(( $(e2e_now_ms) + timeout_ms ))
    while [ "$(e2e_now_ms)" -lt "$deadline" ]; do
        e2e_screen "$session" | grep -qF -- "$text" && return 0
        sleep 0.05
    done
    e2e_fail "\"$text\" did not appear within ${timeout_ms} ms" "$session"
}

# Waits until TEXT has left the screen (a window that closes); fails after 3 s.
e2e_wait_gone() {
    local session=$1 text=$2
    local deadline=$(( $(e2e_now_ms) + 3000 ))
    while e2e_screen "$session" | grep -qF -- "$text"; do
        [ "$(e2e_now_ms)" -lt "$deadline" ] || e2e_fail "\"$text\" did not go within 3000 ms" "$session"
        sleep 0.05
    done
}

# Waits until the program has ended and sets E2E_EXIT_CODE; fails after TIMEOUT_MS.
e2e_wait_exit() {
    local session=$1 timeout_ms=${2:-$E2E_TIMEOUT_MS}
    local file="$E2E_DIR/$session.exit"
    local deadline=$(( $(e2e_now_ms) + timeout_ms ))
    while [ "$(e2e_now_ms)" -lt "$deadline" ]; do
        if [ -s "$file" ]; then
            E2E_EXIT_CODE=$(cat "$file")
            return 0
        fi
        sleep 0.05
    done
    e2e_fail "the program did not end within ${timeout_ms} ms" "$session"
}

# e2e_wait_until SESSION TIMEOUT_MS WHAT COMMAND...: runs COMMAND every 50 ms until it
# succeeds; fails with WHAT after TIMEOUT_MS.
e2e_wait_until() {
    local session=$1 timeout_ms=$2 what=$3
    shift 3
    local deadline=$(( $(e2e_now_ms) + timeout_ms ))
    until "$@"; do
        [ "$(e2e_now_ms)" -lt "$deadline" ] || e2e_fail "$what (waited ${timeout_ms} ms)" "$session"
        sleep 0.05
    done
}

# e2e_wait_equal SESSION TIMEOUT_MS WHAT EXPECTED COMMAND...: waits until COMMAND prints
# EXPECTED, so that a check does not read a redraw half done; fails with what it
# printed last after TIMEOUT_MS.
e2e_wait_equal() {
    local session=$1 timeout_ms=$2 what=$3 expected=$4 shown
    shift 4
    local deadline=$(( $(e2e_now_ms) + timeout_ms ))
    while :; do
        shown=$("$@")
        [ "$shown" == "$expected" ] && return 0
        [ "$(e2e_now_ms)" -lt "$deadline" ] || break
        sleep 0.05
    done
    e2e_fail "$what: expected [$expected], got [$shown]" "$session"
}

# Waits until no part of the calculator's window is on the screen: neither its title
# nor its frame; fails after 3 s.
e2e_wait_window_gone() {
    e2e_wait_until "$1" 3000 "the window is left on the screen" e2e_shows_no_window "$1"
}
e2e_shows_no_window() { ! e2e_screen "$1" | grep -qE 'CALCULATOR|[█▀▄]'; }

# The resident copy's process in SESSION: the child of the pane's shell.
e2e_copy_pid() {
    pgrep -x -P "$(e2e_tmux display -p -t "$1" '#{pane_pid}')" tallypop || e2e_fail "no resident copy" "$1"
}

# The shell the copy in SESSION runs, and the terminal the copy gives it.
e2e_copy_shell_pid() {
    local copy
    copy=$(e2e_copy_pid "$1") || exit 1
    pgrep -P "$copy" || e2e_fail "no shell under the copy" "$1"
}
e2e_copy_shell_tty() {
    local shell
    shell=$(e2e_copy_shell_pid "$1") || exit 1
    readlink "/proc/$shell/fd/0" || e2e_fail "no terminal for the shell under the copy" "$1"
}

# e2e_wait_command SESSION NAME: waits until the shell under the copy runs NAME.
e2e_wait_command() {
    local shell
    shell=$(e2e_copy_shell_pid "$1") || exit 1
    e2e_wait_until "$1" "$E2E_TIMEOUT_MS" "the shell did not start $2" pgrep -x -P "$shell" "$2" >/dev/null
}

# e2e_expect_eq ACTUAL EXPECTED WHAT [SESSION]
e2e_expect_eq() {
    [ "$1" == "$2" ] && return 0
    e2e_fail "$3: expected [$2], got [$1]" "${4:-}"
}

# The text of a row from a column on, LENGTH characters long.
e2e_text_at() {
    local row
    row=$(e2e_row "$1" "$3")
    printf '%s' "${row:$2:$4}"
}

# N copies of a string.
e2e_repeat() {
    local out="" i
    for (( i = 0; i < $2; ++i )); do out+=$1; done
    printf '%s' "$out"
}

# The foreground and background in force where TEXT first appears on the screen
# with escapes, as tmux writes them ("37 40"); "default" for a colour never set.
e2e_colours_at() {
    local screen prefix fg=default bg=default sequence
    screen=$(e2e_screen_escapes "$1")
    prefix=${screen%%"$2"*}
    [ "$prefix" != "$screen" ] || e2e_fail "\"$2\" is not on the screen" "$1"
    while read -r sequence; do
        local -a params
        IFS=';' read -ra params <<< "${sequence:2:-1}"
        [ ${#params[@]} -eq 0 ] && params=(0)
        local i=0
        while [ $i -lt ${#params[@]} ]; do
            local p=${params[$i]}
            case $p in
                ''|0) fg=default; bg=default ;;
                3[0-7]|9[0-7]) fg=$p ;;
                39) fg=default ;;
                4[0-7]|10[0-7]) bg=$p ;;
                49) bg=default ;;
                38|48)
                    if [ "${params[$((i + 1))]:-}" = 2 ]; then
                        local rgb="${params[$((i + 2))]},${params[$((i + 3))]},${params[$((i + 4))]}"
                        [ "$p" = 38 ] && fg="rgb:$rgb" || bg="rgb:$rgb"
                        i=$((i + 4))
                    else
                        [ "$p" = 38 ] && fg="colour${params[$((i + 2))]}" || bg="colour${params[$((i + 2))]}"
                        i=$((i + 2))
                    fi ;;
            esac
            i=$((i + 1))
        done
    done < <(printf '%s' "$prefix" | grep -o $'\e\\[[0-9;]*m')
    printf '%s %s' "$fg" "$bg"
}

# e2e_expect_colours SESSION TEXT "FG BG": the colours where TEXT first appears.
e2e_expect_colours() {
    local colours
    colours=$(e2e_colours_at "$1" "$2") || exit 1
    e2e_expect_eq "$colours" "$3" "colours of \"$2\"" "$1"
}

# e2e_run NAME: runs the function NAME as one test in a subshell, then ends every
# session it started.
e2e_run() {
    local name=$1
    echo "--- $name"
    if ( set -u; "$name" ); then
        echo "ok: $name"
        E2E_PASSED=$((E2E_PASSED + 1))
    else
        echo "FAILED: $name"
        E2E_FAILED=$((E2E_FAILED + 1))
    fi
    e2e_tmux kill-server >/dev/null 2>&1
}

e2e_finish() {
    echo "$E2E_PASSED passed, $E2E_FAILED failed"
    [ "$E2E_FAILED" -eq 0 ]
}

# TEXT padded with blanks to WIDTH characters: a screen field as it is drawn.
e2e_pad() {
    local text=$1
    printf '%s%s' "$text" "$(e2e_repeat ' ' $(( $2 - ${#text} )))"
}

# e2e_wait_text_at SESSION COLUMN ROW TEXT [TIMEOUT_MS]: waits until the screen holds
# TEXT from COLUMN of ROW on, so that a check does not read a redraw half done; fails
# with what is there after TIMEOUT_MS.
e2e_wait_text_at() {
    local session=$1 column=$2 row=$3 text=$4 timeout_ms=${5:-$E2E_TIMEOUT_MS}
    e2e_wait_equal "$session" "$timeout_ms" "row $row from column $column" "$text" \
        e2e_text_at "$session" "$column" "$row" "${#text}"
}

# e2e_expect_restored SESSION [CODE]: waits for the program to end with CODE (0 unless
# given) and checks that it gave the terminal back: line editing and echo on, and
# the calculator's curtain gone from the screen.
e2e_expect_restored() {
    local session=$1 code=${2:-0} mode flag
    e2e_wait_exit "$session" 3000
    e2e_expect_eq "$E2E_EXIT_CODE" "$code" "exit code" "$session"
    mode=$(cat "$E2E_DIR/$session.stty")
    for flag in icanon echo; do
        grep -qE -- "(^| )$flag( |;|$)" <<< "$mode" || e2e_fail "the terminal is left without $flag: $mode" "$session"
    done
    if e2e_screen "$session" | grep -qF "░"; then e2e_fail "the calculator's screen is still shown" "$session"; fi
}
