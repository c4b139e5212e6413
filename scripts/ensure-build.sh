# Sourced by run.sh and test.sh: installs the Debian packages the build needs when
# they are missing, then configures and builds. build_flavour, set before, chooses
# the build: release (the default) into build/, sanitize into build-asan/, a Debug
# build with clang and the address and undefined-behaviour sanitizers.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$top/scripts/ensure-packages.sh"

case "${build_flavour:-release}" in
  release)
    build_dir="$top/build"
    configuration=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  sanitize)
    build_dir="$top/build-asan"
    configuration=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DTALLYPOP_SANITIZE=ON -DTALLYPOP_BENCH=OFF) ;;
  *)
    echo "unknown build_flavour: $build_flavour" >&2
    exit 2 ;;
esac

# CI configures on every run, so that warnings are errors whatever an existing
# build tree was configured with; elsewhere an existing tree keeps its settings.
generator=()
[ -f "$build_dir/CMakeCache.txt" ] || generator=(-G Ninja)
if [ "${CI:-}" = "true" ]; then
  cmake -S "$top" -B "$build_dir" "${generator[@]}" "${configuration[@]}" -DTALLYPOP_WERROR=ON >&2
elif [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build_dir" "${generator[@]}" "${configuration[@]}" -DTALLYPOP_WERROR=OFF >&2
fi
cmake --build "$build_dir" >&2
