# Sourced by ensure-build.sh and tools/fuzz.sh: installs with apt-get the Debian
# packages that building, testing and fuzzing need, when any is missing.
packages=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config libncurses-dev libgtest-dev libbenchmark-dev tmux screen valgrind dpkg-dev python3)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing Debian packages: ${missing[*]}" >&2
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >&2
fi
