# ALT-C in a real terminal: the answer reaches tmux's clipboard through OSC 52.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: clipboard_e2e.sh BUILD_DIR}"

clipboard() { e2e_tmux show-buffer 2>/dev/null; }

answer_to_the_clipboard() {
    e2e_start clip 80 25 /X
    e2e_tmux set -g set-clipboard on
    e2e_wait_for clip " FLOAT CALCULATOR "
    e2e_send clip -l '6*7'
    e2e_send clip Enter
    e2e_wait_for clip "Answer        : 42"
    e2e_send clip M-c
    e2e_wait_for clip "COPIED TO CLIPBOARD"
    e2e_wait_equal clip 3000 "the clipboard" 42 clipboard
    e2e_send clip Escape
    e2e_wait_exit clip
}

e2e_run answer_to_the_clipboard
e2e_finish
