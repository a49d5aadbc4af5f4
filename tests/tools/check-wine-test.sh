#!/usr/bin/env bash
# cmake/wine-test runs a program once more only when it died on SIGSEGV, and a listing of
# tests only once: a stand-in for wine-run that dies or ends as each case asks, counting runs.
# Usage: check-wine-test.sh WINE_TEST
set -euo pipefail
wine_test=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The stand-in: its Nth run ends as the Nth word of $work/ends says (segv, or a status).
cat >"$work/run" <<'STAND_IN'
#!/bin/bash
work=$(dirname "$0")
n=$(($(cat "$work/runs" 2>/dev/null || echo 0) + 1))
echo "$n" >"$work/runs"
echo "run $n: $*"
end=$(cut -d' ' -f"$n" "$work/ends")
[ "$end" = segv ] && kill -SEGV $$
exit "$end"
STAND_IN
chmod +x "$work/run"

fail() { echo "check-wine-test: $*" >&2; exit 1; }
# case: ends, arguments, expected status, expected runs, expected stdout
check() {
    echo "$2" >"$work/ends"
    rm -f "$work/runs"
    set +e
    out=$("$wine_test" "$work/run" program.exe $3 2>/dev/null)
    status=$?
    set -e
    [ "$status" = "$4" ] || fail "$1: status $status, not $4"
    [ "$(cat "$work/runs")" = "$5" ] || fail "$1: $(cat "$work/runs") runs, not $5"
    [ "$out" = "$6" ] || fail "$1: printed '$out'"
}
check "a pass" "0" "" 0 1 "run 1: program.exe"
check "a failure" "1 0" "" 1 1 "run 1: program.exe"
check "Wine's crash, then a pass" "segv 0" "" 0 2 "run 1: program.exe
run 2: program.exe"
check "Wine's crash twice" "segv segv" "" 139 2 "run 1: program.exe
run 2: program.exe"
check "a listing after Wine's crash" "segv 0" "--gtest_list_tests" 0 2 "run 2: program.exe --gtest_list_tests"
