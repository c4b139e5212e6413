# cpack -G DEB from the build: the package holds both programs, their man pages
# gzipped and the copyright file, and names what the programs need at run time.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "${1:?usage: debian_package_e2e.sh BUILD_DIR}"

package_contents() {
    command -v dpkg-deb >/dev/null || e2e_fail "dpkg-deb is not installed"
    cpack -G DEB -B "$E2E_DIR/package" --config "$E2E_BUILD/CPackConfig.cmake" > "$E2E_DIR/cpack.log" 2>&1 ||
        e2e_fail "cpack failed: $(cat "$E2E_DIR/cpack.log")"
    local deb
    deb=$(ls "$E2E_DIR"/package/tallypop_*.deb 2>/dev/null | head -1)
    [ -n "$deb" ] || e2e_fail "no .deb was made: $(cat "$E2E_DIR/cpack.log")"

    local files path
    files=$(dpkg-deb -c "$deb" | awk '{print $1 " " $NF}')
    for path in "-rwxr-xr-x ./usr/bin/tallypop" "-rwxr-xr-x ./usr/bin/tallypop-eval" \
                "-rw-r--r-- ./usr/share/man/man1/tallypop.1.gz" "-rw-r--r-- ./usr/share/man/man1/tallypop-eval.1.gz" \
                "-rw-r--r-- ./usr/share/doc/tallypop/copyright"; do
        grep -qxF -- "$path" <<< "$files" || e2e_fail "the package lacks $path: $files"
    done
    if grep -qE '\.1$' <<< "$files"; then e2e_fail "a man page is not compressed: $files"; fi
    dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man1/tallypop.1.gz | gunzip | cmp -s - "$(dirname "$0")/../../docs/tallypop.1" ||
        e2e_fail "the packaged tallypop.1.gz is not docs/tallypop.1"

    # Each library the programs load at start comes from a package in Depends; the
    # terminfo library, loaded by name, is recommended.
    local depends recommends library
    depends=$(dpkg-deb -f "$deb" Depends)
    recommends=$(dpkg-deb -f "$deb" Recommends)
    for library in $(ldd "$E2E_BUILD/tallypop" "$E2E_BUILD/tallypop-eval" | awk '$2 == "=>" {print $3}' | sort -u); do
        local owner
        owner=$(dpkg -S "$library" 2>/dev/null | head -1 | cut -d: -f1)
        [ -n "$owner" ] || continue   # a library of no package
        grep -qE "(^|, )$owner( |,|$)" <<< "$depends" || e2e_fail "Depends [$depends] does not name $owner, for $library"
    done
    e2e_expect_eq "$recommends" "libtinfo6" "Recommends"
    e2e_expect_eq "$(dpkg-deb -f "$deb" Package)" "tallypop" "Package"
}

e2e_run package_contents
e2e_finish
