# The windows that end the program at once, in a real terminal: usage, program
# information, /D with no resident copy; the plain texts without a terminal; a
# terminal too small.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: startup_windows_e2e.sh BUILD_DIR}"

curtain=░

usage_window() {
    e2e_start usage 80 25 /?
    e2e_wait_for usage " PRESS ANY KEY TO EXIT "
    # Row 0: the curtain, then the frame's top edge with the title centred at
    # column 29 + 46 div 2 - 22 div 2 = 41; the shadow starts on the next row.
    e2e_expect_eq "$(e2e_row usage 0)" \
        "$(e2e_repeat $curtain 29)█$(e2e_repeat ▀ 11) COMMAND LINE OPTIONS $(e2e_repeat ▀ 12)█$(e2e_repeat $curtain 4)" \
        "row 0" usage
    e2e_expect_eq "$(e2e_text_at usage 31 2 8)" "usage : " "row 2" usage
    e2e_expect_eq "$(e2e_text_at usage 31 8 27)" "/Hn : Set hot key to ALT-n." "row 8" usage
    e2e_expect_eq "$(e2e_text_at usage 31 20 40)" "      (Make sure this is at END of list)" "row 20" usage
    # The shadow: two columns right of the frame from row 1, and row 22 from column 31.
    e2e_expect_eq "$(e2e_text_at usage 75 1 5)" "█  $curtain$curtain" "right shadow" usage
    e2e_expect_eq "$(e2e_row usage 22)" "$(e2e_repeat $curtain 31)$(e2e_repeat ' ' 47)$curtain$curtain" \
        "bottom shadow" usage
    e2e_expect_eq "$(e2e_row usage 24)" "$(e2e_repeat $curtain 80)" "curtain on the last row" usage
    # The key window (1, 1)-(25, 3) and its shadow over the curtain.
    e2e_expect_eq "$(e2e_text_at usage 0 2 30)" "$curtain█ PRESS ANY KEY TO EXIT █  $curtain█" "key window" usage
    e2e_expect_eq "$(e2e_text_at usage 0 4 30)" "$curtain$curtain$curtain$(e2e_repeat ' ' 25)$curtain█" \
        "key window shadow" usage

    e2e_send usage x
    e2e_wait_exit usage 3000
    e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after a key" usage
    if e2e_screen usage | grep -qF "$curtain"; then e2e_fail "the curtain is still on the screen" usage; fi
}

information_window() {
    e2e_start info 80 25 /I
    e2e_wait_for info " PRESS ANY KEY TO EXIT "
    e2e_expect_eq "$(e2e_text_at info 14 5 49)" "█$(e2e_repeat ▀ 18) TALLYPOP $(e2e_repeat ▀ 19)█" "title row" info
    e2e_expect_eq "$(e2e_text_at info 16 7 45)" " Program  : TALLYPOP, The Ultimate Calculator" "row 7" info
    e2e_expect_eq "$(e2e_text_at info 16 8 16)" " Version  : 9.50" "row 8" info
    e2e_expect_eq "$(e2e_text_at info 16 9 20)" " Released : 02/06/93" "row 9: slashes, no division signs" info
    e2e_expect_eq "$(e2e_text_at info 49 20 23)" " PRESS ANY KEY TO EXIT " "key window" info
    e2e_send info Enter
    e2e_wait_exit info 3000
    e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after a key" info
}

# With nothing resident: the not-found status window, grey on black, for three
# seconds (54 ticks of 55 ms).
not_found_window_times_out() {
    e2e_start notfound 80 25 /D
    e2e_wait_for notfound "TALLYPOP NOT FOUND IN MEMORY "
    local shown
    shown=$(e2e_now_ms)
    e2e_expect_eq "$(e2e_text_at notfound 27 10 29)" "TALLYPOP NOT FOUND IN MEMORY " "row 10" notfound
    e2e_expect_eq "$(e2e_text_at notfound 25 8 32)" "█$(e2e_repeat ▀ 7) STATUS WINDOW $(e2e_repeat ▀ 8)█" \
        "status window frame" notfound
    local colours
    colours=$(e2e_colours_at notfound "TALLYPOP NOT FOUND") || exit 1
    e2e_expect_eq "$colours" "37 40" "colours of the text (07h)" notfound
    e2e_wait_exit notfound 8000
    local waited=$(( $(e2e_now_ms) - shown ))
    e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code" notfound
    if [ "$waited" -lt 2000 ] || [ "$waited" -gt 6000 ]; then
        e2e_fail "the window stayed ${waited} ms, not about three seconds" notfound
    fi
}

not_found_window_ends_on_a_key() {
    e2e_start notfoundkey 80 25 /D
    e2e_wait_for notfoundkey "TALLYPOP NOT FOUND IN MEMORY "
    e2e_send notfoundkey Space
    e2e_wait_exit notfoundkey 1500
    e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code" notfoundkey
}

plain_texts_without_a_terminal() {
    local out="$E2E_DIR/plain.out" err="$E2E_DIR/plain.err" status
    "$E2E_PROGRAM" --help < /dev/null | cat > "$out"
    status=${PIPESTATUS[0]}
    e2e_expect_eq "$status" 0 "exit code of --help"
    grep -qxF "/Hn : Set hot key to ALT-n." "$out" || e2e_fail "--help lacks the /Hn line: $(cat "$out")"
    grep -qxF "      (Make sure this is at END of list)" "$out" || e2e_fail "--help lacks the last line"
    if grep -q $'\e' "$out" || grep -qF "$curtain" "$out"; then e2e_fail "--help is not plain text"; fi

    "$E2E_PROGRAM" /I < /dev/null | cat > "$out"
    e2e_expect_eq "${PIPESTATUS[0]}" 0 "exit code of /I"
    grep -qF "Released : 02/06/93" "$out" || e2e_fail "/I lacks the release date: $(cat "$out")"

    "$E2E_PROGRAM" /X < /dev/null > "$out" 2> "$err"
    status=$?
    e2e_expect_eq "$status" 1 "exit code of a calculator run without a terminal"
    e2e_expect_eq "$(wc -l < "$err")" 1 "lines on standard error"
    grep -q "terminal" "$err" || e2e_fail "the message does not say why: $(cat "$err")"
}

terminal_too_small() {
    e2e_start small 70 20 /X
    e2e_wait_exit small 3000
    e2e_expect_eq "$E2E_EXIT_CODE" 1 "exit code" small
    e2e_expect_eq "$(cat "$E2E_DIR/small.err")" \
        "tallypop: the terminal is 70x20; it needs at least 80 columns and 24 rows" "message" small
}

e2e_run usage_window
e2e_run information_window
e2e_run not_found_window_times_out
e2e_run not_found_window_ends_on_a_key
e2e_run plain_texts_without_a_terminal
e2e_run terminal_too_small
e2e_finish
