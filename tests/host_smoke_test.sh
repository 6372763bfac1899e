#!/usr/bin/env bash
# The headless host: a missing site file fails loudly; an example is laid
# into the drive and run to a clean exit.
set -u
host=$1
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }

"$host" --drive "$work/empty" >"$work/out1" 2>"$work/err1"
status=$?
check "missing site file exits non-zero" '[ $status -ne 0 ]'
check "missing site file is named" 'grep -q "Can not open file Site" "$work/err1"'

"$host" --drive "$work/farm" --example empty-farm --examples-dir "$examples" --quiet >"$work/out2" 2>"$work/err2"
status=$?
check "example run exits 0" '[ $status -eq 0 ]'
check "example files laid into the drive" '[ -f "$work/farm/ManureVESK/RESULT/INPUTS/site" ]'
check "result folder reported" 'grep -q "Results are in" "$work/out2"'

"$host" --drive "$work/farm" --example ../etc --examples-dir "$examples" >/dev/null 2>&1
status=$?
check "example names cannot leave the examples folder" '[ $status -eq 2 ]'

rm -f "$work/farm/ManureVESK/RESULT/INTER/ManureFieldAll.txt"
"$host" --drive "$work/farm" --quiet >"$work/out3" 2>"$work/err3"
status=$?
check "missing field count file exits non-zero" '[ $status -ne 0 ]'
check "missing field count file is named" 'grep -q "Cannot open .*ManureFieldAll.txt" "$work/err3"'

[ $failures -eq 0 ]
