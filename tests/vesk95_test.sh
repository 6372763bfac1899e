#!/usr/bin/env bash
# The desktop program driven by scripts, headless: the start picture, a site
# run whose daily files equal the headless host's, a run paused, continued
# and stopped, an empty drive, and a script step that cannot be applied.
set -u
vesk95=$1
veskgo_run=$2
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
source "$(dirname "$0")/script_checks.sh"

"$vesk95" --drive "$work/start" --screenshot "$work/start.png" >"$work/out0" 2>"$work/err0"
status=$?
check "start picture exits 0" '[ $status -eq 0 ]'
check "start picture written" '[ -s "$work/start.png" ]'
check "the start says nothing on standard error (no Qt start-up notices)" '[ ! -s "$work/err0" ]'
size=$(png_size "$work/start.png")
check "start picture is the whole window ($size)" '[ "${size%x*}" -ge 1020 ] && [ "${size#*x}" -ge 690 ]'
check "the working tree is made" '[ -d "$work/start/ManureVESK/Result/Record/MonteCarlo" ]'
check "start-up resets UnitSystem" '[ "$(cat "$work/start/ManureVESK/Result/Inter/UnitSystem")" = 0 ]'

printf 'command 32774\nshot %s\n' "$work/run.png" >"$work/run.script"
"$vesk95" --drive "$work/desk" --example seattle-corn --script "$work/run.script" >"$work/out1" 2>"$work/err1"
status=$?
check "site run script exits 0" '[ $status -eq 0 ]'
check "monitor picture written" '[ -s "$work/run.png" ]'
"$veskgo_run" --drive "$work/host" --example seattle-corn --quiet >"$work/out2" 2>"$work/err2"
desk_field=$(ls -d "$work"/desk/ManureVESK/RESULT/*/Site/FarmField_1)
host_field=$(ls -d "$work"/host/ManureVESK/RESULT/*/Site/FarmField_1)
daily=0
same=0
for file in "$host_field"/Day_*.csv; do
  daily=$((daily + 1))
  cmp -s "$file" "$desk_field/$(basename "$file")" && same=$((same + 1))
done
check "daily files byte-identical to veskgo-run's ($same of $daily)" '[ $daily -ge 40 ] && [ $same -eq $daily ]'

printf 'events 300:pause,310:continue,700:stop\ncommand 32774\n' >"$work/stop.script"
"$vesk95" --drive "$work/stop" --example seattle-corn --script "$work/stop.script" >"$work/out3" 2>"$work/err3"
status=$?
field=$(ls -d "$work"/stop/ManureVESK/RESULT/*/Site/FarmField_1)
check "stopped run exits 0" '[ $status -eq 0 ]'
check "year 1 ran whole" '[ "$(lines "$field/Day_Climate_1.csv")" -eq 367 ]'
check "year 2 stopped on day 334" '[ "$(lines "$field/Day_Climate_2.csv")" -eq 336 ]'
check "year-end files written" '[ -s "$field/AnnualReport_CroppingSystem_Yr2.txt" ] && [ -s "$field/AnnualReport_CroppingSystem_Yr4.txt" ]'

printf 'command 32774\n' >"$work/empty.script"
"$vesk95" --drive "$work/empty" --script "$work/empty.script" >"$work/out4" 2>"$work/err4"
status=$?
check "empty drive script exits 0" '[ $status -eq 0 ]'
check "empty drive reports the missing site file" 'grep -q "^VESK9.5: Can not open file Site: no site inputs have been written yet. Enter a site with Site > Input and OK" "$work/err4"'
check "empty drive runs nothing" '[ -z "$(find "$work/empty" -name "Day_*")" ]'

printf '# Exit > most sensitive factor analysis has no handler\n\ncommand 32822\n' >"$work/bad.script"
"$vesk95" --drive "$work/empty" --script "$work/bad.script" >"$work/out5" 2>"$work/err5"
status=$?
check "a disabled command fails the script" '[ $status -eq 3 ]'
check "the failure names the line" 'grep -q "bad.script:3: command 32822 is disabled" "$work/err5"'

"$vesk95" --no-such-option >/dev/null 2>&1
status=$?
check "an unknown option is a usage error" '[ $status -eq 2 ]'

[ $failures -eq 0 ]
