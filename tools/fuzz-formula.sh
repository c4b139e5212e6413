#!/usr/bin/env bash
# Builds the formula fuzzer in build-fuzz/ (clang, libFuzzer, ASan, UBSan) and runs it
# for the given number of seconds. Further arguments go to the fuzzer (e.g. -jobs=4).
set -euo pipefail

if [[ $# -lt 1 || ! $1 =~ ^[0-9]+$ ]]; then
    echo "usage: tools/fuzz-formula.sh SECONDS [FUZZER OPTION ...]" >&2
    exit 2
fi
seconds=$1
shift

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DTALLYPOP_FUZZ=ON -DTALLYPOP_TESTS=OFF -DTALLYPOP_BENCH=OFF >/dev/null
cmake --build "$build" --target formula_fuzz

# Seeds: a control byte (angle mode and fixed places), then a formula.
corpus=$build/formula-corpus
mkdir -p "$corpus"
if [[ -z $(ls -A "$corpus") ]]; then
    i=0
    while IFS= read -r formula; do
        printf '\x07%s' "$formula" >"$corpus/seed-$i"
        i=$((i + 1))
    done <<'SEEDS'
2+3*4
2^3^2
(4)]+1
3,8
1:30'36
2*3+sav(1)
sin(30)*2
sqr((2+2)*4)
fact(2.5)
atanh(1)
1e+300*1e+300
int(3E+9)
frac(40000.5)
fix(3)+fore(2)
cube(neg(8))
.5.3
x(2)+1
SEEDS
fi

# Run inside the build folder: with -jobs the fuzzer writes its logs to the current one.
cd "$build"
exec "$build/fuzz/formula_fuzz" -max_total_time="$seconds" -dict="$root/fuzz/formula.dict" \
    -max_len=512 -artifact_prefix="$build/" "$@" "$corpus"
