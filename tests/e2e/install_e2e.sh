# cmake --install into a scratch DESTDIR: both programs and both man pages land
# under the prefix, the installed evaluator runs, and the pages are the ones in
# docs/, of the programs' version, well-formed, naming each other and every option
# that tallypop-eval --help lists.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: install_e2e.sh BUILD_DIR}"
DOCS=$(cd "$(dirname "$0")/../../docs" && pwd)
ROOT="$E2E_DIR/root"
PREFIX=/opt/tallypop
MAN="$ROOT$PREFIX/share/man/man1"

install_into_destdir() {
    DESTDIR="$ROOT" cmake --install "$E2E_BUILD" --prefix "$PREFIX" >"$E2E_DIR/install.log" 2>&1 ||
        e2e_fail "cmake --install failed: $(cat "$E2E_DIR/install.log")"
}

installs_the_programs_and_pages() {
    install_into_destdir
    local program page
    for program in tallypop tallypop-eval; do
        [ -x "$ROOT$PREFIX/bin/$program" ] || e2e_fail "$PREFIX/bin/$program is not installed"
    done
    for page in tallypop.1 tallypop-eval.1; do
        [ -f "$MAN/$page" ] || e2e_fail "$PREFIX/share/man/man1/$page is not installed"
        cmp -s "$MAN/$page" "$DOCS/$page" || e2e_fail "the installed $page is not docs/$page"
    done
    e2e_expect_eq "$("$ROOT$PREFIX/bin/tallypop-eval" '2+3*4')" 14 "the installed tallypop-eval"
}

pages_match_the_programs() {
    install_into_destdir
    local version page
    version=$("$ROOT$PREFIX/bin/tallypop-eval" --version)
    version=${version#tallypop-eval }
    for page in tallypop tallypop-eval; do
        local other=tallypop
        [ "$page" = tallypop ] && other=tallypop-eval
        grep -q "^\.TH [A-Z-]* 1 \"[^\"]*\" \"TALLYPOP $version\"" "$MAN/$page.1" ||
            e2e_fail "$page.1 is not marked TALLYPOP $version: $(grep '^\.TH' "$MAN/$page.1")"
        sed -n '/^\.SH SEE ALSO/,$p' "$MAN/$page.1" | grep -q "^\.BR $other (1)" ||
            e2e_fail "$page.1 does not name $other(1) under SEE ALSO"
        if command -v groff >/dev/null; then
            local warnings
            warnings=$(groff -man -ww -z "$MAN/$page.1" 2>&1)
            [ -z "$warnings" ] || e2e_fail "groff warns about $page.1: $warnings"
        fi
    done
    # Each option of the help text has its entry under OPTIONS (.B or .BI, roff's \-).
    local option
    for option in $("$ROOT$PREFIX/bin/tallypop-eval" --help | grep -o '^  --[a-z]*'); do
        grep -qE -- "^\.BI? ${option//-/\\\\-}(=| |$)" "$MAN/tallypop-eval.1" ||
            e2e_fail "tallypop-eval.1 has no entry for $option"
    done
}

e2e_run installs_the_programs_and_pages
e2e_run pages_match_the_programs
e2e_finish
