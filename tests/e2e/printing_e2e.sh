# Printing in a real terminal: /W1=FILE sends LPT1 to a file, ALT-G appends the
# listing to it byte for byte; a destination that cannot be opened, or a pipe that
# fails, shows its message on the calculator and its reason on standard error
# after the run.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: printing_e2e.sh BUILD_DIR}"

expected="$(cd "$(dirname "$0")/.." && pwd)/data/float_listing.txt"

enter_formulas() {
    local session=$1 formula
    for formula in '2*3+sav(1)' '1/4' 'sin(30)'; do
        e2e_send "$session" -l "$formula"
        e2e_send "$session" Enter
    done
    e2e_wait_for "$session" "Prev. Formula : sin(30)"
}

listing_to_a_file() {
    local file="$E2E_DIR/listing.txt"
    printf 'kept\n' > "$file"
    e2e_start print 80 25 /X "/W1=$file"
    e2e_wait_for print " FLOAT CALCULATOR "
    enter_formulas print
    e2e_send print M-g
    # A key typed after ALT-G is taken only once the printing step has ended, so the
    # screen that shows it shows that step's last message line, and the file is whole.
    e2e_send print -l 7
    e2e_wait_text_at print 29 8 "$(e2e_pad '7▄' 40)"
    e2e_expect_eq "$(e2e_text_at print 13 7 27)" "$(e2e_repeat ' ' 27)" "the message line after printing" print
    { printf 'kept\n'; cat "$expected"; } | cmp -s - "$file" ||
        e2e_fail "the file does not hold what was there before and then the listing" print
    e2e_send print Escape
    e2e_wait_exit print
    e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code" print
}

destination_that_cannot_be_opened() {
    local file="$E2E_DIR/no/such/folder/listing.txt"
    e2e_start missing 80 25 /X "/W2=$file"
    e2e_wait_for missing " FLOAT CALCULATOR "
    e2e_send missing -l '1+1'
    e2e_send missing Enter
    e2e_send missing M-g
    e2e_wait_for missing "PRINTER NOT SELECTED"
    e2e_send missing Escape
    e2e_wait_exit missing
    e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code" missing
    e2e_expect_eq "$(cat "$E2E_DIR/missing.err")" \
        "tallypop: cannot open printer $file: No such file or directory" "standard error" missing
}

# Waits for the process PID to end, at most five seconds.
wait_for_process_end() {
    e2e_wait_until "$2" 5000 "process $1 did not end" process_ended "$1"
}
process_ended() { ! kill -0 "$1" 2>/dev/null; }

# A pipe whose reader goes away: the next listing is an I/O error on the message
# line, and the program goes on and gives the terminal back at ESC.
fifo_whose_reader_goes_away() {
    local fifo="$E2E_DIR/printer" reader
    mkfifo "$fifo"
    (exec 3<"$fifo"; head -c 10 <&3 >/dev/null) &
    reader=$!
    e2e_start gone 80 25 /X "/W1=$fifo"
    e2e_wait_for gone " FLOAT CALCULATOR "
    e2e_send gone M-g
    wait_for_process_end "$reader" gone
    e2e_send gone M-g
    e2e_wait_for gone "PRINTER IO ERROR"
    e2e_send gone -l '2*4'
    e2e_send gone Enter
    e2e_wait_text_at gone 29 12 "$(e2e_pad 8 40)"
    e2e_send gone Escape
    e2e_expect_restored gone
    e2e_expect_eq "$(cat "$E2E_DIR/gone.err")" \
        "tallypop: cannot write to printer $fifo: Broken pipe" "standard error" gone
}

# A pipe that is full and never read: PRINTING... while the calculator waits, one
# time-out, the key typed meanwhile taken after it, and the reason at the end.
fifo_that_takes_nothing() {
    local fifo="$E2E_DIR/stalled" holder
    mkfifo "$fifo"
    # Open for reading and writing, never reading: filled until it takes no more.
    python3 - "$fifo" "$E2E_DIR/stalled.full" <<'PY' &
import os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR | os.O_NONBLOCK)
try:
    while True:
        os.write(fd, b"f" * 4096)
except BlockingIOError:
    pass
open(sys.argv[2], "w").close()
time.sleep(60)
PY
    holder=$!
    local tries=0
    until [ -e "$E2E_DIR/stalled.full" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || { kill "$holder"; e2e_fail "the pipe was not filled"; }
        sleep 0.05
    done
    e2e_start stalled 80 25 /X "/W1=$fifo"
    e2e_wait_for stalled " FLOAT CALCULATOR "
    e2e_send stalled M-g
    e2e_wait_for stalled "PRINTING..."
    e2e_send stalled -l 7
    e2e_wait_for stalled "PRINTER TIME-OUT ERROR"
    e2e_wait_text_at stalled 29 8 "$(e2e_pad '7▄' 40)"
    e2e_send stalled Escape
    e2e_expect_restored stalled
    kill "$holder"
    e2e_expect_eq "$(cat "$E2E_DIR/stalled.err")" \
        "tallypop: cannot write to printer $fifo: it took no byte for 5 seconds (time-out)" "standard error" stalled
}

e2e_run listing_to_a_file
e2e_run destination_that_cannot_be_opened
e2e_run fifo_whose_reader_goes_away
e2e_run fifo_that_takes_nothing
e2e_finish
