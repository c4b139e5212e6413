# A soak of the pop-up: 1,000 pop-ups with random calculator keys over a program
# printing all the while. No byte of the program's output may be lost, doubled or
# reordered at the terminal, every window opens and closes, and the screen after
# the last ESC is the program's. The benchmark's soak does the work.
set -u
build=$(cd "${1:?usage: popup_soak_e2e.sh BUILD_DIR}" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
out=$(python3 "$top/bench/popup_bench.py" --tallypop "$build/tallypop" --popups 5 --memory-popups 20 --soak 1000 2>&1)
checks=$(grep -E '^(windows wrong|soak: every line|soak: the output without|soak: final screen)' <<< "$out")
echo "$checks"
if [ "$(grep -c 'PASS$' <<< "$checks")" -ne 4 ]; then
    echo "FAIL: the soak did not pass all its checks" >&2
    echo "$out" >&2
    echo "0 passed, 1 failed"
    exit 1
fi
echo "1 passed, 0 failed"
