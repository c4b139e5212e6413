# A resident copy as an unlucky and a hostile world treat it: stopped and brought
# back with fg, sent a paste start with no end, told to end with its window open,
# crowded by socket peers that say nothing, and given a runtime directory others
# may write in.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: relay_reliability_e2e.sh BUILD_DIR}"

e2e_resident_shell

start_copy() {
    e2e_start "$1" 80 24 /R /Q
    e2e_wait_for "$1" "shell>"
}

# The copy's process: the child of the pane's shell.
relay_pid() {
    local pid
    pid=$(pgrep -x -P "$(e2e_tmux display -p -t "$1" '#{pane_pid}')" tallypop) || e2e_fail "no relay process" "$1"
    printf '%s' "$pid"
}

# The copy started from an interactive shell with job control, as a user starts
# it: SIGSTOP, then fg. The shell puts its own mode back meanwhile (line editing,
# echo) and writes over the screen; the copy takes its raw mode back, so that a
# line typed is echoed once (by the program) and ALT-1 opens the window at once,
# and draws the program's screen and an open window again.
stopped_and_brought_back() {
    cat > "$E2E_DIR/outer" <<OUTER
#!/bin/sh
PS1='outer\$ ' exec bash --norc --noprofile -i
OUTER
    chmod +x "$E2E_DIR/outer"
    e2e_tmux new-session -d -s stop -x 80 -y 24 "$E2E_DIR/outer" || e2e_fail "cannot start a tmux session"
    e2e_wait_for stop 'outer$'
    e2e_send stop -l "SHELL=$E2E_SHELL $E2E_PROGRAM /R /Q"
    e2e_send stop Enter
    e2e_wait_for stop "shell>"
    local pid tty mode
    pid=$(relay_pid stop)
    tty=$(e2e_tmux display -p -t stop '#{pane_tty}')
    e2e_send stop -l 'clear; echo first'
    e2e_send stop Enter
    e2e_wait_for stop "first"
    kill -STOP "$pid"
    e2e_wait_for stop "Stopped"
    e2e_send stop -l 'fg'
    e2e_send stop Enter
    e2e_wait_gone stop "Stopped"
    mode=$(stty -a -F "$tty")
    grep -qE -- "(^| )-icanon( |;|$)" <<< "$mode" && grep -qE -- "(^| )-echo( |;|$)" <<< "$mode" ||
        e2e_fail "the terminal is not raw after fg: $mode" stop
    e2e_send stop -l 'echo typed-$((6*7))'
    e2e_send stop Enter
    e2e_wait_for stop "typed-42"
    e2e_expect_eq "$(e2e_screen stop | grep -cF 'echo typed-')" 1 "lines showing the typed command" stop
    e2e_send stop M-1
    e2e_wait_for stop "CALCULATOR" 1000
    # Stopped with the window open: it is drawn again over the program's screen.
    kill -STOP "$pid"
    e2e_wait_for stop "Stopped"
    e2e_send stop -l 'fg'
    e2e_send stop Enter
    e2e_wait_gone stop "Stopped"
    e2e_wait_for stop "CALCULATOR"
    e2e_expect_eq "$(e2e_row stop 0)" "first" "the program's first row" stop
    e2e_send stop Escape
    e2e_wait_gone stop "CALCULATOR"
    e2e_send stop -l 'exit'
    e2e_send stop Enter
    e2e_wait_for stop 'outer$'
}

# A paste start with no end: in the window the keys after it are typed, ESC still
# closes the window; with the window closed the hot key after it is the
# program's text until the terminal has been quiet for 2 s, then opens the window.
stray_paste_start() {
    start_copy paste
    e2e_send paste M-1
    e2e_wait_for paste "PROGRAMMERS' CALCULATOR"
    e2e_send paste -H 1b 5b 32 30 30 7e
    e2e_send paste -l '12'
    e2e_wait_for paste "Entry Line : 12"
    e2e_send paste Escape
    e2e_wait_gone paste "CALCULATOR"
    e2e_send paste -l 'cat > /dev/null'
    e2e_send paste Enter
    sleep 0.2
    e2e_send paste -H 1b 5b 32 30 30 7e
    e2e_send paste M-1
    sleep 0.5
    if e2e_screen paste | grep -qF "CALCULATOR"; then e2e_fail "ALT-1 inside a paste opened the window" paste; fi
    sleep 2.5  # 2 s from the last byte taken as pasted (that ALT-1), and a margin
    e2e_send paste M-1
    e2e_wait_for paste "CALCULATOR" 1000
    e2e_send paste Escape
    e2e_wait_gone paste "CALCULATOR"
    e2e_send paste C-c
    e2e_wait_for paste "shell> "
}

# SIGTERM, or SIGINT, with the window open: the window goes before the copy ends,
# also while the program's output waits for it.
ending_signal_with_the_window_open() {
    local signal
    for signal in TERM INT; do
        start_copy "end$signal"
        e2e_send "end$signal" -l "clear; echo before; while :; do echo x; sleep 0.05; done"
        e2e_send "end$signal" Enter
        e2e_wait_for "end$signal" "x"
        e2e_send "end$signal" M-1
        e2e_wait_for "end$signal" "CALCULATOR"
        sleep 0.3
        kill "-$signal" "$(relay_pid "end$signal")"
        e2e_wait_exit "end$signal"
        local code=143
        [ "$signal" = INT ] && code=130
        e2e_expect_eq "$E2E_EXIT_CODE" "$code" "exit code" "end$signal"
        sleep 0.1
        if e2e_screen "end$signal" | grep -qE "CALCULATOR|█"; then e2e_fail "the window is left on the screen" "end$signal"; fi
    done
}

# Peers of the same user that connect to the copy's socket and send nothing or
# half a record, one after another: keys and output keep flowing, and a copy
# started in the shell still finds the copy loaded.
silent_socket_peers() {
    start_copy peers
    local socket
    socket=$(ls "$XDG_RUNTIME_DIR"/tallypop/pts-*) || e2e_fail "no socket" peers
    python3 - "$socket" "$E2E_DIR/peers.done" <<'PY' &
import os, socket, sys, time
end = time.monotonic() + 4
held = []
while time.monotonic() < end:
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.setblocking(False)
    try:
        s.connect(sys.argv[1])
        if len(held) % 2:
            s.send(b"TPop\x01\x2f\xcd\xab")
        held.append(s)
    except (BlockingIOError, OSError):
        s.close()
    held = held[-200:]
    time.sleep(0.01)
open(sys.argv[2], "w").close()
PY
    local peers=$!
    sleep 0.5
    e2e_send peers -l 'echo flowing-$((6*7))'
    e2e_send peers Enter
    e2e_wait_for peers "flowing-42" 400
    e2e_send peers -l 'clear; tallypop'
    e2e_send peers Enter
    e2e_wait_for peers "TALLYPOP ALREADY LOADED IN MEMORY" 3000
    e2e_send peers Space
    e2e_wait_for peers "shell>"
    wait "$peers"
    [ -e "$E2E_DIR/peers.done" ] || e2e_fail "the peers did not run" peers
}

# A runtime directory that others may write in is not used: the socket goes to
# /tmp/tallypop-UID, where tallypop /D still finds the copy.
world_writable_runtime_directory() {
    export XDG_RUNTIME_DIR="$E2E_DIR/open-runtime"
    mkdir "$XDG_RUNTIME_DIR"
    chmod 0777 "$XDG_RUNTIME_DIR"
    start_copy open
    [ -e "$XDG_RUNTIME_DIR/tallypop" ] && e2e_fail "the socket directory was made in a world-writable runtime directory" open
    ls /tmp/tallypop-"$(id -u)"/pts-* >/dev/null 2>&1 || e2e_fail "no socket in /tmp/tallypop-$(id -u)" open
    e2e_send open -l 'clear; tallypop /D /Q; echo removed=$?'
    e2e_send open Enter
    e2e_wait_for open "removed=0"
    e2e_send open -l 'clear; tallypop /D'
    e2e_send open Enter
    e2e_wait_for open "TALLYPOP NOT FOUND IN MEMORY"
    e2e_send open Space
}

e2e_run stopped_and_brought_back
e2e_run stray_paste_start
e2e_run ending_signal_with_the_window_open
e2e_run silent_socket_peers
e2e_run world_writable_runtime_directory
e2e_finish
