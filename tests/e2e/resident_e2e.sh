# A resident copy in a real terminal: /R runs a shell under it, the shell's output
# and its size come through, a second copy in that shell finds the first, /D
# removes it so that ALT-1 reaches the program, and the shell's exit status is
# the copy's.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: resident_e2e.sh BUILD_DIR}"

e2e_resident_shell

shell_under_a_resident_copy() {
    e2e_start res 80 24 /R
    e2e_wait_for res "TALLYPOP PROGRAM LOADED IN MEMORY"
    e2e_send res Space   # a key ends the status window
    e2e_wait_for res "shell>"
    e2e_send res -l 'echo out-$((6*7)); stty size'
    e2e_send res Enter
    e2e_wait_for res "out-42"
    e2e_wait_for res "24 80"
    e2e_tmux resize-window -t res -x 100 -y 30
    e2e_send res -l 'clear; stty size'
    e2e_send res Enter
    e2e_wait_for res "30 100"

    # A second copy in the shell finds this one, for the user's own uid only.
    e2e_send res -l 'clear; tallypop /Q; echo second=$?'
    e2e_send res Enter
    e2e_wait_for res "second=0"
    e2e_send res -l 'clear; tallypop'
    e2e_send res Enter
    e2e_wait_for res "TALLYPOP ALREADY LOADED IN MEMORY"
    e2e_send res Space
    e2e_wait_for res "shell>"

    # /D removes it; from then on ALT-1 reaches a program as ESC 1.
    e2e_send res -l 'clear; tallypop /D /Q; echo removed=$?'
    e2e_send res Enter
    e2e_wait_for res "removed=0"
    e2e_send res -l "clear; python3 -c 'import os,tty; tty.setraw(0); os.write(1, b\"raw-%d \" % 42); print(\"got\", os.read(0, 8))'"
    e2e_send res Enter
    e2e_wait_for res "raw-42"
    e2e_send res M-1
    e2e_wait_for res "got b'\\x1b1'"
    e2e_send res -l 'tallypop /D'
    e2e_send res Enter
    e2e_wait_for res "TALLYPOP NOT FOUND IN MEMORY"
    e2e_send res Space
    e2e_wait_for res "shell>"

    e2e_send res -l 'exit 7'
    e2e_send res Enter
    e2e_expect_restored res 7
}

e2e_run shell_under_a_resident_copy
e2e_finish
