#!/usr/bin/env bash
# Runs the formula fuzzer for the given number of seconds; further arguments go to
# the fuzzer (e.g. -jobs=4). See tools/fuzz.sh.
set -euo pipefail
[[ $# -ge 1 ]] || { echo "usage: tools/fuzz-formula.sh SECONDS [FUZZER OPTION ...]" >&2; exit 2; }
seconds=$1
shift
exec "$(dirname "${BASH_SOURCE[0]}")/fuzz.sh" "$seconds" formula_fuzz -- "$@"
