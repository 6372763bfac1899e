#!/usr/bin/env bash
# The forest program driven by script, headless: a stand entered through
# Input > Climate, Hydrology, Forest, Soil and Management, saved as an
# input set by File > Save, chosen by File > Read and taken back by the
# management dialog, then Run > Site
# with a pause, a continue and a stop. The records equal those of
# forestvesk-run on the inputs the dialogs wrote, stopped on the same day.
#   forestvesk_test.sh FORESTVESK FORESTVESK_RUN TESTDATA_DIR EXAMPLES_DIR
set -u
forestvesk=$1 run=$2 testdata=$3 examples=$4
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }
export QT_QPA_PLATFORM=offscreen

# The user's climate files: the example stand's first two years, as
# day, maximum and minimum temperature and rain.
mkdir -p "$work/drive/DATA/CLIMATE"
for year in 1 2; do
  awk 'BEGIN { print "Jday MaxT MinT Rainfall" } { print $1, $2, $3, $5 }' \
    "$examples/forest-seattle/drive/DATA/INPUTS/clim_$year.day" >"$work/drive/DATA/CLIMATE/seattle_$year.txt"
done
sed "s|@WORK@|$work|g" "$testdata/stand.script" >"$work/stand.script"
"$forestvesk" --drive "$work/drive" --script "$work/stand.script" >"$work/enter.out" 2>&1
status=$?
check "the stand is entered through the Input commands" '[ $status -eq 0 ]'
for file in site land clim_2.day Fore-1 Soil-1 Soil_P Management; do
  check "the dialogs wrote $file" '[ -s "$work/drive/DATA/INPUTS/$file" ]'
done
check "File > Save wrote the input set under a new name" 'grep -q "Seattle               -site name" "$work/seattle_stand.vsk"'
check "File > Read chose it" '[ "$(cat "$work/drive/DATA/INPUTS/mode")" = "$(printf "1\n%s" "$work/seattle_stand.vsk")" ]'
cp -r "$work/drive" "$work/headless"

cat >"$work/run.script" <<SCRIPT
events 200:pause,210:continue,500:stop
command 32780
shot $work/run.png
SCRIPT
"$forestvesk" --drive "$work/drive" --script "$work/run.script" >"$work/run.out" 2>&1
status=$?
check "Run > Site with pause, continue and stop ends cleanly" '[ $status -eq 0 ]'
check "the run display was saved" '[ -s "$work/run.png" ]'
"$run" --drive "$work/headless" --events 500:stop --quiet >"$work/headless.out" 2>&1
check "forestvesk-run ran on the same inputs" '[ $? -eq 0 ]'
check "the stop ended the run on day 135 of year 2" '[ -s "$work/drive/DATA/RECORD/Day_Climate_2_0" ] && [ ! -e "$work/drive/DATA/RECORD/Day_Climate_3_0" ]'
check "the same record files" 'diff <(ls "$work/drive/DATA/RECORD") <(ls "$work/headless/DATA/RECORD") >/dev/null'
check "the same records" 'diff -r "$work/drive/DATA/RECORD" "$work/headless/DATA/RECORD" >/dev/null'
[ $failures -eq 0 ] || { cat "$work/enter.out" "$work/run.out" "$work/headless.out"; }
[ $failures -eq 0 ]
