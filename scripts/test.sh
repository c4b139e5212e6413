#!/usr/bin/env bash
# Builds whatever is missing and runs every test, unit and end-to-end; with
# --sanitize, in the Debug build with the address and undefined-behaviour sanitizers
# (build-asan/), where any report fails the test.
if [ "${1:-}" = "--sanitize" ]; then
  build_flavour=sanitize
  shift
  export UBSAN_OPTIONS=print_stacktrace=1
fi
if [ $# -gt 0 ]; then
  echo "usage: scripts/test.sh [--sanitize]" >&2
  exit 2
fi
source "$(dirname "${BASH_SOURCE[0]}")/ensure-build.sh"
ctest --test-dir "$build_dir" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}"
