# tallypop-eval as other programs use it: a co-process that writes a line and waits
# for its answer, and standard streams that fail (a full disk, a closed pipe, a
# directory as input), each with a message and status 1.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: eval_e2e.sh BUILD_DIR}"
EVAL="$E2E_BUILD/tallypop-eval"

# Each answer must come while the next line is still unwritten: buffered answers
# that waited for more input would end the read in a time-out.
answers_a_co_process_line_by_line() {
    local answer
    coproc calc { "$EVAL" --fix=2; }
    local -a lines=("2+3" "sav(1)" "rec(1)*2" "fix(0)" "1/4" "x")
    local -a answers=("5.00" "0.00" "6.00" "0" "0.25" "SYNTAX ERROR")
    local i
    for i in "${!lines[@]}"; do
        printf '%s\n' "${lines[$i]}" >&"${calc[1]}"
        IFS= read -r -t 5 answer <&"${calc[0]}" || e2e_fail "no answer to ${lines[$i]} within 5 s"
        e2e_expect_eq "$answer" "${answers[$i]}" "answer to ${lines[$i]}"
    done
    exec {calc[1]}>&-
    wait "$calc_PID"
    e2e_expect_eq "$?" 1 "exit status after a message"
}

# expect_failure WHAT MESSAGE: the command run before it ended with status 1 and
# MESSAGE on standard error, as it left them in $E2E_DIR/status and $E2E_DIR/err.
expect_failure() {
    local what=$1 message=$2
    e2e_expect_eq "$(cat "$E2E_DIR/status")" 1 "$what: exit status"
    e2e_expect_eq "$(cat "$E2E_DIR/err")" "$message" "$what: standard error"
}

reports_a_full_disk() {
    "$EVAL" 1+1 >/dev/full 2>"$E2E_DIR/err"
    echo $? >"$E2E_DIR/status"
    expect_failure "answers to /dev/full" "tallypop-eval: cannot write standard output: No space left on device"
    "$EVAL" --help >/dev/full 2>"$E2E_DIR/err"
    echo $? >"$E2E_DIR/status"
    expect_failure "help to /dev/full" "tallypop-eval: cannot write standard output: No space left on device"
}

# The reader goes away after one line; the next write finds the pipe closed.
reports_a_closed_pipe() {
    { yes 1+1 | "$EVAL" 2>"$E2E_DIR/err"; echo $? >"$E2E_DIR/status"; } | head -n 1 >"$E2E_DIR/out"
    e2e_expect_eq "$(cat "$E2E_DIR/out")" "2" "the line read"
    expect_failure "a closed pipe" "tallypop-eval: cannot write standard output: Broken pipe"
}

reports_a_read_error() {
    "$EVAL" </tmp >"$E2E_DIR/out" 2>"$E2E_DIR/err"
    echo $? >"$E2E_DIR/status"
    expect_failure "a directory as input" "tallypop-eval: cannot read standard input: Is a directory"
}

e2e_run answers_a_co_process_line_by_line
e2e_run reports_a_full_disk
e2e_run reports_a_closed_pipe
e2e_run reports_a_read_error
e2e_finish
