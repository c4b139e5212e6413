# Printing in a real terminal: /W1=FILE sends LPT1 to a file, ALT-G appends the
# listing to it byte for byte; a destination that cannot be opened shows its
# message on the calculator and its reason on standard error after the run.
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

e2e_run listing_to_a_file
e2e_run destination_that_cannot_be_opened
e2e_finish
