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
    pid=$(e2e_copy_pid stop) || exit 1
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

# The bytes the program of stray_paste_start read, in hex.
pasted_bytes() { od -An -tx1 "$E2E_DIR/pasted" | tr -d ' \n'; }
# Whether the window is open, or the program has read COUNT bytes.
window_or_bytes() {
    e2e_screen "$1" | grep -qF "CALCULATOR" || [ "$(stat -c %s "$E2E_DIR/pasted")" -ge "$2" ]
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
    # What the program reads, byte by byte as it comes.
    e2e_send paste -l "stty -icanon -echo; cat > $(printf '%q' "$E2E_DIR/pasted")"
    e2e_send paste Enter
    e2e_wait_command paste cat
    e2e_send paste -H 1b 5b 32 30 30 7e
    e2e_send paste M-1
    e2e_wait_equal paste "$E2E_TIMEOUT_MS" "what the program read" "1b5b3230307e1b31" pasted_bytes
    if e2e_screen paste | grep -qF "CALCULATOR"; then e2e_fail "ALT-1 inside a paste opened the window" paste; fi
    # 2 s after the last byte taken as pasted (that ALT-1, which reached the program
    # after the copy took it) ALT-1 opens the window. Nothing shows the quiet time
    # but that, so the test lets the 2 s pass; an ALT-1 that came before the copy's
    # own clock saw them is pasted text again, and starts them anew.
    local read=8 try
    for try in 1 2 3; do
        sleep 2  # the quiet time itself
        e2e_send paste M-1
        e2e_wait_until paste 3000 "ALT-1 did neither open the window nor reach the program" \
            window_or_bytes paste $(( read + 2 ))
        e2e_screen paste | grep -qF "CALCULATOR" && break
        read=$(( read + 2 ))
    done
    e2e_wait_for paste "CALCULATOR" 1000
    e2e_send paste Escape
    e2e_wait_gone paste "CALCULATOR"
    e2e_send paste C-c
    e2e_wait_for paste "shell> "
}

lines_at_least() { [ "$(wc -l < "$1")" -ge "$2" ]; }

# SIGTERM, or SIGINT, with the window open: the window goes before the copy ends,
# also while the program's output waits for it, and the input modes the program
# left on (mouse reports, application cursor keys and keypad) go with the copy.
ending_signal_with_the_window_open() {
    local signal
    for signal in TERM INT; do
        start_copy "end$signal"
        # The loop counts its lines in a file.
        local lines="$E2E_DIR/end$signal.lines" written pid
        e2e_send "end$signal" -l "clear; printf '\\033[?1000h\\033[?1006h\\033[?1h\\033='; echo before; while :; do echo x; echo >> $(printf '%q' "$lines"); sleep 0.05; done"
        e2e_send "end$signal" Enter
        e2e_wait_until "end$signal" "$E2E_TIMEOUT_MS" "the loop did not start" test -e "$lines"
        e2e_send "end$signal" M-1
        e2e_wait_for "end$signal" "CALCULATOR"
        # Output now waits for the window: the loop has written lines since it opened.
        written=$(wc -l < "$lines")
        e2e_wait_until "end$signal" "$E2E_TIMEOUT_MS" "the loop wrote nothing while the window was open" \
            lines_at_least "$lines" $(( written + 2 ))
        pid=$(e2e_copy_pid "end$signal") || exit 1
        kill "-$signal" "$pid"
        e2e_wait_exit "end$signal"
        local code=143
        [ "$signal" = INT ] && code=130
        e2e_expect_eq "$E2E_EXIT_CODE" "$code" "exit code" "end$signal"
        e2e_wait_window_gone "end$signal"
        e2e_expect_eq "$(e2e_tmux display -p -t "end$signal" '#{mouse_any_flag}#{keypad_cursor_flag}#{keypad_flag}')" \
            000 "mouse, cursor key and keypad modes after the end" "end$signal"
    done
}

# Peers of the same user that connect to the copy's socket and send nothing or
# half a record, one after another: keys and output keep flowing, and a copy
# started in the shell still finds the copy loaded.
silent_socket_peers() {
    start_copy peers
    local socket
    socket=$(ls "$XDG_RUNTIME_DIR"/tallypop/pts-*) || e2e_fail "no socket" peers
    # The peers go on until told to stop (at most 30 s), and mark that they were.
    python3 - "$socket" "$E2E_DIR/peers.done" "$E2E_DIR/peers.holding" "$E2E_DIR/peers.stop" <<'PY' &
import os, socket, sys, time
end = time.monotonic() + 30
held = []
connected = 0
while not os.path.exists(sys.argv[4]) and time.monotonic() < end:
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.setblocking(False)
    try:
        s.connect(sys.argv[1])
        if len(held) % 2:
            s.send(b"TPop\x01\x2f\xcd\xab")
        held.append(s)
        connected += 1
        if connected == 16:  # as many as the copy serves at once
            open(sys.argv[3], "w").close()
    except (BlockingIOError, OSError):
        s.close()
    held = held[-200:]
    time.sleep(0.01)
if os.path.exists(sys.argv[4]):
    open(sys.argv[2], "w").close()
PY
    local peers=$!
    e2e_wait_until peers "$E2E_TIMEOUT_MS" "the peers did not connect" test -e "$E2E_DIR/peers.holding"
    e2e_send peers -l 'echo flowing-$((6*7))'
    e2e_send peers Enter
    e2e_wait_for peers "flowing-42" 400
    e2e_send peers -l 'clear; tallypop'
    e2e_send peers Enter
    e2e_wait_for peers "TALLYPOP ALREADY LOADED IN MEMORY" 3000
    e2e_send peers Space
    e2e_wait_for peers "shell>"
    : > "$E2E_DIR/peers.stop"
    wait "$peers"
    [ -e "$E2E_DIR/peers.done" ] || e2e_fail "the peers did not run through the checks" peers
}

# A copy started by a program that was already running when the window opened
# asks while the window holds the program's output: it is answered at once
# (loaded), and may not unload the copy until the window has closed.
copy_asked_while_the_window_is_open() {
    start_copy asked
    local go="$E2E_DIR/asked.go" done="$E2E_DIR/asked.done"
    mkfifo "$go"
    e2e_send asked -l "clear; read -r _ < $(printf '%q' "$go"); echo held; tallypop /R /Q; echo second=\$?; tallypop /D /Q; echo unloaded=\$?; : > $(printf '%q' "$done")"
    e2e_send asked Enter
    e2e_send asked M-1
    e2e_wait_for asked "CALCULATOR"
    echo go > "$go"
    e2e_wait_until asked "$E2E_TIMEOUT_MS" "the copies started with the window open got no answer" test -e "$done"
    e2e_send asked Escape
    e2e_wait_for asked "unloaded="
    e2e_wait_for asked "second=0"
    # Still loaded and hooked: the hot key opens the window again.
    e2e_send asked -l 'clear'
    e2e_send asked Enter
    e2e_wait_gone asked "unloaded="
    e2e_send asked M-1
    e2e_wait_for asked "CALCULATOR"
    e2e_send asked Escape
    e2e_wait_gone asked "CALCULATOR"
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
e2e_run copy_asked_while_the_window_is_open
e2e_run world_writable_runtime_directory
e2e_finish
