#!/usr/bin/env bash
# Builds the fuzz programs in build-fuzz/ (clang, libFuzzer, ASan, UBSan) and runs
# each named one, or every one the fuzz build defines, for SECONDS seconds. A program
# NAME_fuzz starts from its seeds in fuzz/corpus/NAME_fuzz/ and uses the dictionary
# fuzz/NAME.dict, where they exist; what it finds stays in build-fuzz/. Options after
# -- go to every fuzzer (e.g. -jobs=4). Fails when any fuzzer finds a fault.
set -euo pipefail

usage() {
    echo "usage: tools/fuzz.sh SECONDS [TARGET ...] [-- FUZZER OPTION ...]" >&2
    exit 2
}
[[ $# -ge 1 && $1 =~ ^[0-9]+$ ]] || usage
seconds=$1
shift
targets=()
while [[ $# -gt 0 && $1 != -- ]]; do
    targets+=("$1")
    shift
done
[[ $# -gt 0 ]] && shift
fuzzer_options=("$@")

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/ensure-packages.sh"
build=$root/build-fuzz
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTALLYPOP_FUZZ=ON -DTALLYPOP_TESTS=OFF -DTALLYPOP_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_all

if [[ ${#targets[@]} -eq 0 ]]; then
    mapfile -t targets < <(find "$build/fuzz" -maxdepth 1 -type f -executable -name '*_fuzz' -printf '%f\n' | sort)
    [[ ${#targets[@]} -gt 0 ]] || { echo "tools/fuzz.sh: the fuzz build defines no *_fuzz program" >&2; exit 1; }
fi

failed=()
for target in "${targets[@]}"; do
    program=$build/fuzz/$target
    [[ -x $program ]] || { echo "tools/fuzz.sh: no fuzz program $target" >&2; exit 1; }
    # New inputs go to the first corpus folder, so the seeds in the tree stay as they are.
    corpus=$build/corpus/$target
    mkdir -p "$corpus"
    seeds=()
    [[ -d $root/fuzz/corpus/$target ]] && seeds=("$root/fuzz/corpus/$target")
    dictionary=()
    [[ -f $root/fuzz/${target%_fuzz}.dict ]] && dictionary=(-dict="$root/fuzz/${target%_fuzz}.dict")
    log=$build/$target.log
    echo "--- $target for $seconds s (log: $log)" >&2
    # Run inside the build folder: with -jobs the fuzzer writes its logs to the current one.
    if (cd "$build" && "$program" -max_total_time="$seconds" -max_len=512 -timeout=10 "${dictionary[@]}" \
            -artifact_prefix="$build/$target-" -print_final_stats=1 "${fuzzer_options[@]}" \
            "$corpus" "${seeds[@]}") >"$log" 2>&1; then
        grep -E '^(Done|stat::(number_of_executed_units|new_units_added))' "$log" >&2 || true
    else
        echo "FAIL: $target found a fault; the end of its log:" >&2
        tail -n 60 "$log" >&2
        failed+=("$target")
    fi
done
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "tools/fuzz.sh: faults found by ${failed[*]}; inputs in $build/" >&2
    exit 1
fi
