#!/usr/bin/env bash
# Builds whatever is missing and runs every test, unit and end-to-end.
source "$(dirname "${BASH_SOURCE[0]}")/ensure-build.sh"
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
