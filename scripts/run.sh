#!/usr/bin/env bash
# Builds whatever is missing and starts the calculator; options pass through.
source "$(dirname "${BASH_SOURCE[0]}")/ensure-build.sh"
exec "$build_dir/tallypop" "$@"
