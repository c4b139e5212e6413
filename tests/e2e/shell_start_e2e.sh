# A resident copy as start-up files and scripts use it: the marker in the shell's
# environment and the guarded start line, keys typed with the one that ends the
# installed window, /D and the check for a loaded copy with standard input and
# output elsewhere, and the long options.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: shell_start_e2e.sh BUILD_DIR}"

e2e_resident_shell

# bash reads a start-up file that starts a copy unless it already runs under one.
guarded_start_line() {
    cat > "$E2E_DIR/rc" <<RC
PS1='shell> '
PATH="$E2E_BUILD:\$PATH"
[ -z "\$TALLYPOP_RESIDENT" ] && exec tallypop /R /Q
RC
    printf '#!/bin/sh\nexec bash --rcfile %q --noprofile -i\n' "$E2E_DIR/rc" > "$E2E_DIR/rcshell"
    chmod +x "$E2E_DIR/rcshell"
    e2e_tmux new-session -d -s guarded -x 80 -y 24 \
        "env SHELL=$(printf '%q' "$E2E_DIR/rcshell") $(printf '%q' "$E2E_DIR/rcshell"); echo \$? > $(printf '%q' "$E2E_DIR/guarded.exit")"
    e2e_wait_for guarded "shell>"
    e2e_send guarded -l 'echo marker=$TALLYPOP_RESIDENT'
    e2e_send guarded Enter
    e2e_wait_for guarded "marker=1"
    e2e_send guarded M-1
    e2e_wait_for guarded " PROGRAMMERS' CALCULATOR "
    e2e_send guarded Escape
    e2e_wait_gone guarded " PROGRAMMERS' CALCULATOR "
    e2e_send guarded -l 'exit 3'
    e2e_send guarded Enter
    e2e_wait_exit guarded
    e2e_expect_eq "$E2E_EXIT_CODE" 3 "exit status of the copy" guarded
}

# The key that ends the window is taken; what came with it in one read reaches the shell.
keys_after_the_installed_window() {
    e2e_start installed 80 24 /R
    e2e_wait_for installed "TALLYPOP PROGRAM LOADED IN MEMORY"
    e2e_send installed -l $'xecho after-$((6*7))\r'
    e2e_wait_for installed "after-42"
    if e2e_screen installed | grep -qF "xecho"; then e2e_fail "the key that ended the window reached the shell" installed; fi
    e2e_send installed -l 'exit'
    e2e_send installed Enter
    e2e_expect_restored installed
}

unload_with_the_standard_streams_elsewhere() {
    e2e_start streams 80 24 /R /Q
    e2e_wait_for streams "shell>"
    e2e_send streams -l 'tallypop /X </dev/null; echo loaded=$?'
    e2e_send streams Enter
    e2e_wait_for streams "TALLYPOP ALREADY LOADED IN MEMORY"
    e2e_send streams Space
    e2e_wait_for streams "loaded=0"
    e2e_send streams -l 'clear; tallypop /D /Q </dev/null >/dev/null; echo removed=$?'
    e2e_send streams Enter
    e2e_wait_for streams "removed=0"
    e2e_send streams -l 'clear; tallypop /D | cat; echo again=$?'
    e2e_send streams Enter
    e2e_wait_for streams "TALLYPOP NOT FOUND IN MEMORY"
    e2e_send streams Space
    e2e_wait_for streams "again=0"
    # With no copy, a run that must draw still needs the terminal on both.
    e2e_send streams -l 'clear; tallypop </dev/null 2>&1 | cat; echo ran=${PIPESTATUS[0]}'
    e2e_send streams Enter
    e2e_wait_for streams "ran=1"
    e2e_wait_for streams "standard input and output must be a terminal"
    e2e_send streams -l 'exit'
    e2e_send streams Enter
    e2e_expect_restored streams
}

long_options() {
    local row args code message out err
    while IFS='|' read -r args code message; do
        read -ra row <<< "$args"
        out="$E2E_DIR/long.out" err="$E2E_DIR/long.err"
        "$E2E_PROGRAM" "${row[@]}" < /dev/null > "$out" 2> "$err"
        e2e_expect_eq "$?" "$code" "exit code of: $args"
        e2e_expect_eq "$(cat "$err")" "$message" "standard error of: $args"
    done <<'TABLE'
--bogus|2|tallypop: unknown option '--bogus'; tallypop --help lists the options
/R --fix|2|tallypop: option '--fix' needs a value (--fix=...); tallypop --help lists the options
--quiet=yes|2|tallypop: option '--quiet' takes no value; tallypop --help lists the options
/Zq --help|0|
--help -- --bogus|0|
--version|0|
TABLE
    "$E2E_PROGRAM" --help > "$out"
    local form
    for form in "--resident              /R" "--unload                /D" "--quiet                 /Q" "--fix=n                 /Pn"; do
        grep -qxF -- "$form" "$out" || e2e_fail "--help does not list: $form"
    done
    # The long forms act as their letters: --unload --quiet is /D /Q, silent.
    e2e_start unload 80 24 --unload --quiet
    e2e_wait_exit unload 3000
    e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code of --unload --quiet" unload
    if e2e_screen unload | grep -qF "NOT FOUND"; then e2e_fail "--quiet did not silence --unload" unload; fi
}

e2e_run guarded_start_line
e2e_run keys_after_the_installed_window
e2e_run unload_with_the_standard_streams_elsewhere
e2e_run long_options
e2e_finish
