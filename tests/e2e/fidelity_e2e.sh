# What a program printed comes back exactly after a pop-up under a resident copy:
# every case of the table is printed in a plain tmux pane (the reference) and under
# the copy, and the copy's screen must equal the reference as printed, after
# ALT-1 ESC, after help left by ALT-Q, after help left by ESC (which closes the
# window too), and after the program prints "qX" in whatever pen, character set
# and position it left. A case compares its rows with their SGR, its line as
# capture -J joins it (a soft wrap lost shows there) and, the last of a screen,
# the cursor. Cases share a screen, one a row on the rows the window covers; a
# case that leaves a pen, a character set or a pending wrap ends its screen, so
# that the "qX" shows it.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: fidelity_e2e.sh BUILD_DIR}"

e2e_resident_shell

# The window covers rows 5..15, columns 10..70; each case is on those rows, its
# bytes from column 16 on, after its name.
first_row=5
last_row=15
label_width=16
wait_ms=3000

name_label() { printf '%-*s' "$label_width" "$1"; }

# Bytes made here: a line that wraps, one that ends at the last column and waits
# to wrap, the sixteen indexed colours as 256-colour indexes, and a block that
# fills the window's area in mixed pens, its last row waiting to wrap.
long_line=$(e2e_repeat 0123456789 10)
to_last_column=$(e2e_repeat wrap $(( (80 - label_width) / 4 )))
indexes_fg="" indexes_bg=""
for i in $(seq 0 15); do
    indexes_fg+="\\e[38;5;${i}m$(printf %x "$i")"
    indexes_bg+="\\e[48;5;${i}m$(printf %x "$i")"
done
fill="" pens=(1 3 4 7 31 42 '38;5;100' '48;5;200' '38;2;9;99;199' 94 '1;4;45')
letters=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789
for (( row = 0; row < 11; ++row )); do
    (( row > 0 )) && fill+='\n'
    start=0
    (( row == 0 )) && start=$label_width
    for (( column = start; column < 80; ++column )); do
        (( column % 8 == 0 || column == start )) && fill+="\\e[0;${pens[(row + column / 8) % ${#pens[@]}]}m"
        fill+=${letters:(row * 7 + column) % 62:1}
    done
done

# One line a case: its name; where it runs (utf8: under LANG=C.UTF-8; both: also
# under LANG=C); its kind (row: a line of its own, ended in the default pen by the
# test; last: ends its screen, leaving its pen, character set and cursor for the
# "qX"; alone: a screen of its own, and its last); how many rows it takes; its
# bytes as a printf format. tmux's capture writes 6 (rapid blink) as 5 and 21 as
# 4:2, and 38:2::R:G:B as 38;2;R;G;B: those rows compare what the capture shows.
cases=(
    'bold            utf8 row   1 \e[1mbold'
    'faint           utf8 row   1 \e[2mfaint'
    'italic          utf8 row   1 \e[3mitalic'
    'underline       utf8 row   1 \e[4munderline'
    'ul-double       utf8 row   1 \e[4:2mdouble underline'
    'ul-curly        utf8 row   1 \e[4:3mcurly underline'
    'ul-dotted       utf8 row   1 \e[4:4mdotted underline'
    'ul-dashed       utf8 row   1 \e[4:5mdashed underline'
    'ul-21           utf8 row   1 \e[21mdouble underline by 21'
    'ul-colour-256   utf8 row   1 \e[4;58;5;200mpink underline'
    'faint-left      utf8 last  1 \e[2mfaint left set'
    'ul-colour-rgb   utf8 row   1 \e[4;58;2;10;200;30mgreen underline'
    'ul-colour-colon utf8 row   1 \e[4;58:2::10:200:30mgreen underline by colons'
    'blink           utf8 row   1 \e[5mblink'
    'rapid-blink     utf8 row   1 \e[6mrapid blink'
    'reverse         utf8 row   1 \e[7mreverse'
    'conceal         utf8 row   1 \e[8mconcealed'
    'strike          utf8 row   1 \e[9mstruck through'
    'overline        utf8 row   1 \e[53moverline'
    'fg-16           utf8 row   1 \e[31mred \e[91mbright red'
    'bg-16           utf8 row   1 \e[41mon red \e[101mon bright red'
    'ul-colour-left  utf8 last  1 \e[4;58;5;200mpink underline left set'
    'fg-256-1        utf8 row   1 \e[38;5;1mindex 1'
    'fg-256-200      utf8 row   1 \e[38;5;200mindex 200'
    'bg-256-17       utf8 row   1 \e[48;5;17mon index 17'
    'fg-rgb          utf8 row   1 \e[38;2;255;0;0mrgb red'
    'fg-rgb-colon    utf8 row   1 \e[38:2::255:0:0mrgb red by colons'
    'fg-rgb-no-space utf8 row   1 \e[38:2:10:20:30mrgb by colons without a colour space'
    'bg-rgb-colon    utf8 row   1 \e[48:2::1:2:3mon rgb by colons'
    "fg-index-0-15   utf8 row   1 $indexes_fg"
    "bg-index-0-15   utf8 row   1 $indexes_bg"
    'fg-256-3        utf8 row   1 \e[38;5;3mindex 3, not 33'
    'rgb-left        utf8 last  1 \e[38:2::1:200:3;48;5;52mrgb on index 52 left set'
    'bold-italic-ul  utf8 row   1 \e[1;3;4;31mbold italic underlined red'
    'reverse-colour  utf8 row   1 \e[7;44;93mreverse yellow on blue'
    'faint-strike-ov utf8 row   1 \e[2;9;53;38;2;200;100;0mfaint struck overlined orange'
    'curly-colours   utf8 row   1 \e[3;4:3;58;5;196;48;5;236mitalic curly red underline on grey'
    'bold-faint      utf8 row   1 \e[1;2mbold and faint'
    'turned-off      utf8 row   1 \e[1;3;4;7;9mall on\e[22;23;24;27;29m and off again'
    'tabs            utf8 row   1 a\tb\tc\tend'
    'rep             utf8 row   1 a\e[5b repeated'
    "wrap            utf8 row   2 $long_line"
    "pending-wrap    utf8 last  1 $to_last_column"
    'wide            both row   1 漢字 wide 漢字'
    'combining       both row   1 e\xcc\x81 combining e\xcc\x81'
    'emoji           both row   1 \xf0\x9f\x98\x80 emoji \xf0\x9f\x98\x80'
    'dec-graphics    both row   1 \e(0lqqk x mqqj\e(B box'
    'dec-shift-out   both row   1 \e)0\x0elqqk\x0f box by G1'
    'dec-left        both last  1 \e(0lqqk left selected'
    'alt-screen      utf8 alone 1 main screen\e[?1049h\e[17Gon the \e[1malternate screen'
    "fill            utf8 alone 11 $fill"
)

# A case file is shown by this script: after a reset it prints the file and then
# answers keys until "e": each sets the title to ID-N (N counts the keys), a mark
# that what the program printed before it is on the screen; "x" first prints qX.
cat > "$E2E_DIR/show" <<'SHOW'
printf '\ec'
cat "$1"
n=0
printf '\e]2;%s-%d\a' "$2" "$n"
while IFS= read -rsn1 key && [ "$key" != e ]; do
    [ "$key" = x ] && printf qX
    n=$((n + 1))
    printf '\e]2;%s-%d\a' "$2" "$n"
done
printf '\e[?1049l\ec'
SHOW

cursor_of() { e2e_tmux display -p -t "$1" '#{cursor_x},#{cursor_y},#{cursor_flag}'; }

# Waits until the program in SESSION has set the title TITLE; fails after 3 s.
wait_title() {
    e2e_wait_equal "$1" "$wait_ms" "the mark" "$2" e2e_tmux display -p -t "$1" '#{pane_title}'
}

# tmux's capture puts every cell written in the line-drawing set between SO and
# SI, also a space or a capital that the set draws as it is; this cuts the runs
# to the cells it draws otherwise (_ ` a..z { | } ~), and closes them at each line
# end, so that a line compares alone.
graphics_runs() {
    awk '{
        out = ""
        for (i = 1; i <= length($0); ++i) {
            c = substr($0, i, 1)
            if (c == "\016") { so = 1; continue }
            if (c == "\017") { so = 0; continue }
            if (c == "\033" && match(substr($0, i), /^\033\[[0-9;:]*[A-Za-z]/)) {
                out = out substr($0, i, RLENGTH)
                i += RLENGTH - 1
                continue
            }
            graphic = so && c ~ /[_`a-z{|}~]/
            if (graphic != shown) { out = out (graphic ? "\016" : "\017"); shown = graphic }
            out = out c
        }
        if (shown) { out = out "\017"; shown = 0 }
        print out
    }'
}

# capture SESSION NAME: the screen with escapes, joined, and the cursor, in files NAME.*
capture() {
    e2e_tmux capture-pane -p -e -t "$1" | graphics_runs > "$2.rows"
    e2e_tmux capture-pane -p -e -J -t "$1" | graphics_runs > "$2.joined"
    e2e_tmux capture-pane -p -J -t "$1" > "$2.text"
    cursor_of "$1" > "$2.cursor"
}

start_sessions() {
    local locale=$1
    e2e_tmux kill-session -t ref 2>/dev/null
    e2e_tmux kill-session -t "$locale" 2>/dev/null
    e2e_tmux new-session -d -s ref -x 80 -y 24 "$E2E_SHELL"
    E2E_ENV="LANG=$2 LC_ALL=$2" e2e_start "$locale" 80 24 /R /Q
    e2e_wait_text_at ref 0 0 "shell>"
    e2e_wait_text_at "$locale" 0 0 "shell>"
}

# The pop-ups, each ended by a mark key that the program answers with a title.
popup_then_escape() {
    e2e_send "$1" M-1
    e2e_wait_for "$1" "CALCULATOR" "$wait_ms"
    e2e_send "$1" Escape
    e2e_wait_gone "$1" "CALCULATOR"
}
help_then_alt_q() {
    e2e_send "$1" M-1
    e2e_wait_for "$1" "CALCULATOR" "$wait_ms"
    e2e_send "$1" M-h
    e2e_wait_for "$1" " HELP MENU " "$wait_ms"
    e2e_send "$1" M-q
    e2e_wait_gone "$1" " HELP MENU "
    e2e_wait_for "$1" "CALCULATOR" "$wait_ms"
    e2e_send "$1" Escape
    e2e_wait_gone "$1" "CALCULATOR"
}
help_then_escape() {
    e2e_send "$1" M-1
    e2e_wait_for "$1" "CALCULATOR" "$wait_ms"
    e2e_send "$1" M-h
    e2e_wait_for "$1" " HELP MENU " "$wait_ms"
    e2e_send "$1" Escape
    e2e_wait_gone "$1" " HELP MENU "
    e2e_wait_gone "$1" "CALCULATOR"
}
stages=(shown popup_then_escape help_then_alt_q help_then_escape next_character)

# run_screen SESSION ID FILE: the file shown in the reference pane and in SESSION,
# captured at each stage into $E2E_DIR/ID.ref.* and $E2E_DIR/ID.STAGE.*.
run_screen() {
    local session=$1 id=$2 file=$3 base="$E2E_DIR/$2" mark=0 stage
    e2e_send ref -l "bash $E2E_DIR/show $file $id"
    e2e_send ref Enter
    e2e_send "$session" -l "bash $E2E_DIR/show $file $id"
    e2e_send "$session" Enter
    wait_title ref "$id-0"
    capture ref "$base.ref"
    wait_title "$session" "$id-0"
    capture "$session" "$base.shown"
    for stage in "${stages[@]:1:3}"; do
        "$stage" "$session"
        e2e_send "$session" m
        mark=$((mark + 1))
        wait_title "$session" "$id-$mark"
        capture "$session" "$base.$stage"
    done
    e2e_send ref x
    e2e_send "$session" x
    wait_title ref "$id-1"
    capture ref "$base.ref_next"
    wait_title "$session" "$id-$((mark + 1))"
    capture "$session" "$base.next_character"
    e2e_send ref e
    e2e_send "$session" e
    e2e_wait_text_at ref 0 0 "shell>" "$wait_ms"
    e2e_wait_text_at "$session" 0 0 "shell>" "$wait_ms"
}

# What a case shows in a capture: its rows, its line joined, and the cursor when
# it is the screen's last case.
view() {
    local capture=$1 row=$2 count=$3 label=$4 last=$5 line
    sed -n "$(( row + 1 )),$(( row + count ))p" "$capture.rows"
    line=$(awk -v label="$label" 'index($0, label) == 1 { print NR; exit }' "$capture.text")
    printf 'joined: %s\n' "$( [ -n "$line" ] && sed -n "${line}p" "$capture.joined")"
    [ "$last" = 1 ] && printf 'cursor: %s\n' "$(cat "$capture.cursor")"
}
# A diff's escapes, SO and SI made visible.
visible() { sed 's/\x1b/\\e/g; s/\x0e/^N/g; s/\x0f/^O/g'; }

# report_case NAME LOCALE ID ROW COUNT LAST: compares the case at each stage; a
# stage that differs as the one before it did is only named.
report_case() {
    local name=$1 locale=$2 base="$E2E_DIR/$3" row=$4 count=$5 last=$6 stage failed="" out="" diff previous="" label
    label=$(name_label "$name")
    for stage in "${stages[@]}"; do
        local ref="$base.ref" rows=$count
        # The next character may wrap onto the row below.
        [ "$stage" = next_character ] && ref="$base.ref_next" rows=$((count + last))
        diff=$(diff <(view "$ref" "$row" "$rows" "$label" "$last" | visible) \
                    <(view "$base.$stage" "$row" "$rows" "$label" "$last" | visible) | grep '^[<>]')
        [ -z "$diff" ] && continue
        failed+=" $stage"
        if [ "$diff" == "$previous" ]; then
            out+="  $stage: the same"$'\n'
        else
            out+="  $stage (< in the plain pane, > under the copy):"$'\n'$(sed 's/^/    /' <<< "$diff")$'\n'
        fi
        previous=$diff
    done
    if [ -z "$failed" ]; then
        echo "ok $name ($locale)"
        echo ok >> "$E2E_DIR/results"
    else
        echo "FAIL $name ($locale):$failed"
        printf '%s' "$out"
        echo fail >> "$E2E_DIR/results"
    fi
}

# run_locale SESSION LANG WHERE: every case that runs WHERE, packed into screens.
run_locale() {
    local session=$1 lang=$2 where=$3 screen=0 entry
    local -a names=() rows=() counts=() contents=()
    start_sessions "$session" "$lang"
    flush() {
        [ ${#names[@]} -gt 0 ] || return 0
        screen=$((screen + 1))
        local id="$session-$screen" file="$E2E_DIR/$session-$screen.txt" i message
        printf '\n%.0s' $(seq 1 $first_row) > "$file"
        for (( i = 0; i < ${#names[@]}; ++i )); do printf '%s' "${contents[$i]}" >> "$file"; done
        if message=$( (run_screen "$session" "$id" "$file") 2>&1 ); then
            for (( i = 0; i < ${#names[@]}; ++i )); do
                report_case "${names[$i]}" "$lang" "$id" "${rows[$i]}" "${counts[$i]}" $(( i + 1 == ${#names[@]} ))
            done
        else
            for (( i = 0; i < ${#names[@]}; ++i )); do
                echo "FAIL ${names[$i]} ($lang): the screen did not run through"
                echo fail >> "$E2E_DIR/results"
            done
            printf '%s\n' "$message" | sed 's/^/  /'
            start_sessions "$session" "$lang"
        fi
        names=() rows=() counts=() contents=()
    }
    for entry in "${cases[@]}"; do
        local name runs kind count bytes next_row
        read -r name runs kind count bytes <<< "$entry"
        [ "$runs" = both ] || [ "$runs" = "$where" ] || continue
        [ "$kind" = alone ] && flush
        next_row=$first_row
        [ ${#names[@]} -gt 0 ] && next_row=$(( ${rows[-1]} + ${counts[-1]} ))
        if (( next_row + count - 1 > last_row )); then
            flush
            next_row=$first_row
        fi
        # A row ends on a "." in the default pen, so that the capture of the row
        # below starts from no pen of this one.
        local content
        content=$(name_label "$name"; printf -- "$bytes"; [ "$kind" = row ] && printf '\e[m.\n' ; printf '|')
        names+=("$name") rows+=("$next_row") counts+=("$count") contents+=("${content%|}")
        [ "$kind" = row ] || flush
    done
    flush
    e2e_tmux kill-session -t "$session"
}

: > "$E2E_DIR/results"
run_locale utf8 C.UTF-8 utf8
run_locale c C both
E2E_PASSED=$(grep -c '^ok' "$E2E_DIR/results")
E2E_FAILED=$(grep -c '^fail' "$E2E_DIR/results")
e2e_finish
