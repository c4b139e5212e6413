# The terminals people use: an 80x24 window, one that shrinks and grows, Ctrl-L,
# a locale that is not UTF-8, ALT sent as an eighth bit, TERM=dumb, vt220 and
# linux, no alternate screen, GNU screen with an inherited COLORTERM, Ctrl-Z and
# fg in a shell with job control, --help and --version on a small terminal.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: terminals_e2e.sh BUILD_DIR}"

curtain=░

# A resident copy's shell: a plain bash with a prompt of its own.
cat > "$E2E_DIR/shell" <<SHELL
#!/bin/sh
PS1='shell> ' exec bash --norc --noprofile -i
SHELL
chmod +x "$E2E_DIR/shell"
export XDG_RUNTIME_DIR="$E2E_DIR/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

# At 24 rows the PC screen's rows 0..23 show: the calculator and its help whole,
# the memory window all but its bottom frame.
calculator_help_and_memory_window_at_80x24() {
    e2e_start small 80 24 /X
    e2e_wait_for small " FLOAT CALCULATOR "
    e2e_expect_eq "$(e2e_screen small | wc -l)" 24 "rows shown" small
    e2e_expect_eq "$(e2e_row small 23)" "$(e2e_repeat $curtain 80)" "row 23: the curtain" small
    e2e_send small -l '1+2'
    e2e_send small Enter
    e2e_wait_text_at small 13 12 "Answer        : 3 "

    e2e_send small M-m
    e2e_wait_for small " MEMORY DISPLAY "
    e2e_expect_eq "$(e2e_text_at small 0 23 7)" "█ 9  0." "the last memory on row 23" small
    e2e_send small M-m
    e2e_wait_for small "ALT-M»MEMORIES"

    e2e_send small M-h
    e2e_wait_for small " PROGRAM FEATURES AVAILABLE "
    e2e_expect_eq "$(e2e_text_at small 30 22 46)" "█$(e2e_repeat ▄ 44)█" "the help page's bottom frame" small
    e2e_send small Down
    e2e_wait_for small " COMMON FUNCTIONS "
    e2e_send small M-q
    e2e_wait_for small " FLOAT CALCULATOR "
    e2e_send small Escape
    e2e_expect_restored small
}

# Below 80x24 a notice stands in for the screen; keys still reach the calculator,
# and the screen comes back whole when the terminal grows.
shrinks_and_grows_back() {
    e2e_start shrink 80 24 /X
    e2e_wait_for shrink " FLOAT CALCULATOR "
    e2e_tmux resize-window -t shrink -x 70 -y 24
    e2e_wait_for shrink "terminal too small: 80x24 needed"
    if e2e_screen shrink | grep -qF "$curtain"; then e2e_fail "the clipped screen is still shown" shrink; fi
    e2e_send shrink -l '6*7'
    e2e_send shrink Enter
    e2e_tmux resize-window -t shrink -x 80 -y 23
    e2e_wait_for shrink "terminal too small: 80x24 needed"
    e2e_tmux resize-window -t shrink -x 80 -y 24
    e2e_wait_text_at shrink 13 12 "Answer        : 42 "
    e2e_expect_eq "$(e2e_row shrink 0)" "$(e2e_repeat $curtain 80)" "row 0 drawn again" shrink
    e2e_send shrink Escape
    e2e_expect_restored shrink
}

# Output from elsewhere spoils the screen; Ctrl-L draws all of it again.
ctrl_l_redraws_the_screen() {
    e2e_start redraw 80 24 /X
    e2e_wait_for redraw " FLOAT CALCULATOR "
    local tty
    tty=$(e2e_tmux display-message -p -t redraw '#{pane_tty}')
    printf '\e[H\e[2Jspoilt by a wall message' > "$tty"
    e2e_wait_for redraw "spoilt by a wall message"
    e2e_send redraw C-l
    e2e_wait_for redraw " FLOAT CALCULATOR "
    e2e_expect_eq "$(e2e_row redraw 0)" "$(e2e_repeat $curtain 80)" "row 0 drawn again" redraw
    e2e_send redraw Escape
    e2e_expect_restored redraw
}

# In the C locale everything drawn is ASCII, and an ALT key may come as one byte
# with the eighth bit set (E6h: ALT-F).
c_locale_draws_ascii_and_takes_eighth_bit_alt() {
    E2E_ENV="LC_ALL=C" e2e_start ascii 80 24 /X
    e2e_wait_for ascii " FLOAT CALCULATOR "
    e2e_expect_eq "$(e2e_row ascii 5)" \
        "$(e2e_repeat : 10)#$(e2e_repeat '#' 20) FLOAT CALCULATOR $(e2e_repeat '#' 21)#$(e2e_repeat : 9)" \
        "the window's top row" ascii
    e2e_send ascii -l '10/4'
    e2e_send ascii Enter
    e2e_wait_text_at ascii 13 10 "Prev. Formula : 10/4 "
    e2e_send ascii M-s
    e2e_wait_text_at ascii 13 12 "Answer        : 2o30'0\" "
    if e2e_screen ascii | LC_ALL=C grep -q '[^ -~]'; then e2e_fail "a character outside ASCII is drawn" ascii; fi
    e2e_send ascii -H e6
    e2e_wait_for ascii " PROGRAMMERS' CALCULATOR "
    e2e_send ascii Escape
    e2e_expect_restored ascii
}

# In UTF-8, ALT-F as U+00E6 (what xterm sends by default) switches calculators.
utf8_eighth_bit_alt() {
    e2e_start meta 80 24 /X
    e2e_wait_for meta " FLOAT CALCULATOR "
    e2e_send meta -H c3 a6
    e2e_wait_for meta " PROGRAMMERS' CALCULATOR "
    e2e_send meta Escape
    e2e_expect_restored meta
}

# TERM=dumb cannot be drawn on: one line on why, exit 1. The Linux console and the
# VTs take no 24-bit colour, whatever COLORTERM says.
terminal_types() {
    E2E_ENV="TERM=dumb" e2e_start dumb 80 24 /X
    e2e_wait_exit dumb 3000
    e2e_expect_eq "$E2E_EXIT_CODE" 1 "exit code on TERM=dumb" dumb
    e2e_expect_eq "$(cat "$E2E_DIR/dumb.err")" \
        "tallypop: the terminal (TERM=dumb) cannot move its cursor; the calculator needs one that can" "message" dumb

    local term
    for term in vt220 linux; do
        E2E_COLORTERM=truecolor E2E_ENV="TERM=$term" e2e_start "$term" 80 24 /X
        e2e_wait_for "$term" " FLOAT CALCULATOR "
        e2e_expect_colours "$term" " FLOAT CALCULATOR " "34 47"
        e2e_send "$term" Escape
        e2e_expect_restored "$term"
    done
}

# Without an alternate screen the calculator's screen stays after the end, unless
# the end clears it in the terminal's own colours.
no_alternate_screen_ends_in_default_colours() {
    e2e_tmux new-session -d -s keep
    e2e_tmux set-option -wg alternate-screen off
    E2E_ENV="TERM=vt220" e2e_start plain 80 24 /X
    e2e_wait_for plain " FLOAT CALCULATOR "
    e2e_send plain Escape
    e2e_expect_restored plain
    local left
    left=$(e2e_screen_escapes plain | grep -v "Pane is dead")
    if grep -q $'\e\\[' <<< "$left"; then e2e_fail "colours are left on the screen: $(cat -v <<< "$left" | head -3)" plain; fi
    if grep -q '[^[:space:]]' <<< "$left"; then e2e_fail "the screen is not cleared" plain; fi
}

# GNU screen with COLORTERM=truecolor inherited: the 16 colours, which it shows.
inside_gnu_screen() {
    command -v screen >/dev/null || e2e_fail "GNU screen is not installed"
    local program=$E2E_PROGRAM screendir="$E2E_DIR/screens"
    mkdir -m 0700 "$screendir"
    printf 'startup_message off\n' > "$E2E_DIR/screenrc"
    E2E_PROGRAM=screen E2E_COLORTERM=truecolor E2E_ENV="SCREENDIR=$screendir" \
        e2e_start screened 80 24 -c "$E2E_DIR/screenrc" "$program" /X
    e2e_wait_for screened " FLOAT CALCULATOR "
    e2e_expect_colours screened " FLOAT CALCULATOR " "34 47"
    e2e_expect_colours screened "Enter Formula" "37 44"
    e2e_send screened Escape
    e2e_expect_restored screened
}

# Ctrl-Z in an interactive shell: the terminal is the shell's while the run is
# stopped; fg brings the run back drawn whole, with what was typed.
ctrl_z_then_fg() {
    e2e_tmux new-session -d -s job -x 80 -y 24 "env PS1='shell> ' bash --norc --noprofile -i"
    e2e_wait_for job "shell>"
    e2e_send job -l "$(printf '%q' "$E2E_PROGRAM") /X"
    e2e_send job Enter
    e2e_wait_for job " FLOAT CALCULATOR "
    e2e_send job -l '6*7'
    e2e_send job C-z
    e2e_wait_for job "Stopped"
    e2e_send job -l 'clear; stty -a | grep -o -- "-*icanon" | sed "s/^/mode:/"'
    e2e_send job Enter
    e2e_wait_for job "mode:icanon"
    if e2e_screen job | grep -qF "$curtain"; then e2e_fail "the calculator's screen shows while it is stopped" job; fi
    e2e_send job -l 'fg'
    e2e_send job Enter
    e2e_wait_text_at job 13 8 "Enter Formula : 6*7"
    e2e_expect_eq "$(e2e_row job 0)" "$(e2e_repeat $curtain 80)" "row 0 drawn again" job
    e2e_send job Enter
    e2e_wait_text_at job 13 12 "Answer        : 42 "
    e2e_send job Escape
    e2e_wait_for job "shell>"   # the calculator's screen has gone: the shell reads again
    e2e_send job -l 'echo "status:$?"'
    e2e_send job Enter
    e2e_wait_for job "status:0"
}

# The pop-up draws by the foreground's choice: ASCII in the C locale, the 16
# colours under TERM=screen whatever COLORTERM says; Ctrl-L draws it again.
popup_by_the_same_capabilities() {
    E2E_SHELL="$E2E_DIR/shell" E2E_COLORTERM=truecolor E2E_ENV="LC_ALL=C TERM=screen" e2e_start popup 80 24 /R /Q
    e2e_wait_for popup "shell>"
    e2e_send popup M-1
    e2e_wait_for popup " PROGRAMMERS' CALCULATOR "
    e2e_expect_eq "$(e2e_text_at popup 10 5 62)" \
        "$(e2e_repeat '#' 18) PROGRAMMERS' CALCULATOR $(e2e_repeat '#' 18)" "the window's top row" popup
    e2e_expect_colours popup " PROGRAMMERS' CALCULATOR " "34 47"
    if e2e_screen popup | LC_ALL=C grep -q '[^ -~]'; then e2e_fail "a character outside ASCII is drawn" popup; fi

    local tty
    tty=$(e2e_tmux display-message -p -t popup '#{pane_tty}')
    printf '\e[Hspoilt\e[7;20Hspoilt' > "$tty"
    e2e_wait_for popup "spoilt"
    e2e_send popup C-l
    e2e_wait_text_at popup 10 6 "#                   + - * / %"
    e2e_wait_text_at popup 0 0 "shell>"
    if e2e_screen popup | grep -qF "spoilt"; then e2e_fail "Ctrl-L left the spoilt cells" popup; fi
    e2e_send popup Escape
    e2e_wait_gone popup "CALCULATOR"
    e2e_send popup -l 'exit'
    e2e_send popup Enter
    e2e_expect_restored popup
}

# --help and --version print on the terminal, however small, and exit 0; the
# rightmost of them and /? decides.
help_and_version_on_a_small_terminal() {
    e2e_start help 40 10 --help
    e2e_wait_exit help 3000
    e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code of --help" help
    e2e_wait_for help "(milliseconds, 100 by default)."
    if e2e_screen help | grep -qF "$curtain"; then e2e_fail "--help drew the calculator's screen" help; fi

    e2e_start version 40 10 /? --version
    e2e_wait_exit version 3000
    e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code of --version" version
    e2e_wait_for version " Released : 02/06/93"

    e2e_start window 80 24 --help /?
    e2e_wait_for window " PRESS ANY KEY TO EXIT "
    e2e_send window x
    e2e_expect_restored window
}

e2e_run calculator_help_and_memory_window_at_80x24
e2e_run shrinks_and_grows_back
e2e_run ctrl_l_redraws_the_screen
e2e_run c_locale_draws_ascii_and_takes_eighth_bit_alt
e2e_run utf8_eighth_bit_alt
e2e_run terminal_types
e2e_run no_alternate_screen_ends_in_default_colours
e2e_run inside_gnu_screen
e2e_run ctrl_z_then_fg
e2e_run help_and_version_on_a_small_terminal
e2e_run popup_by_the_same_capabilities
e2e_finish
