#!/usr/bin/env bash
# The forest program's headless host on the forest-seattle example: a
# four-year run leaves every year's records and the state files of year 5;
# a stop on day 100 ends that year's records and starts no other year, nor
# a later run from the next (the stopped year did not close); years 3-4 run in a
# fresh process from the carry-over files of years 1-2 give the same bytes
# as the uninterrupted run; no file holds NaN or inf; damaged input and bad
# arguments fail loudly.
set -u
host=$1
heads=$2
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }
# Lines of a record that start with a day number.
day_rows() { grep -cE '^ *[0-9]' "$1"; }

"$host" --drive "$work/full" --example forest-seattle >"$work/out1" 2>"$work/err1"
status=$?
check "four-year run exits 0" '[ $status -eq 0 ]'
check "run reported as finished running" 'grep -qx "Run finished. Records are in .*" "$work/out1"'
check "no messages on a clean run" '[ ! -s "$work/err1" ]'
records=$work/full/DATA/RECORD
for year in 1 2 3 4; do
  for head in "$heads"/*; do
    name=$(basename "$head")
    file=$records/${name}_${year}_0
    [ "$name" = Day_Gas ] && file=$file.csv
    lines=$(wc -l <"$head")
    check "year $year $name: title and headers" \
      'diff <(sed "s/year 1/year $year/; s/Year 1\./Year $year./" "$head") <(head -n "$lines" "$file") >/dev/null'
    check "year $year $name: 365 day rows" '[ "$(day_rows "$file")" -eq 365 ]'
  done
  for name in Balance_SoilN Balance_SoilC Balance_ForestC Balance_ForestN Day_N_check; do
    check "year $year $name opened" '[ -f "$records/${name}_${year}_0" ]'
  done
done
inputs=$work/full/DATA/INPUTS
for name in Fore-5 UnderStory-5 GroundGrowth-5 Soil-5 YrPass; do
  check "state file $name for year 5" '[ -s "$inputs/$name" ]'
done
check "no sixth year's state" '[ ! -e "$inputs/Fore-6" ]'
check "multi-year tables hold four years" \
  '[ "$(wc -l <"$records/MultiYrGas_0_Fir_ave")" -eq 5 ] && [ "$(wc -l <"$records/MultiYrC_0_Fir_ave")" -eq 5 ]'
check "no NaN or inf in any file" \
  '! grep -rliE "(^|[^a-z])-?(nan|inf)([^a-z]|$)" "$work/full/DATA"'

"$host" --drive "$work/stop" --example forest-seattle --events 100:stop >"$work/out2" 2>"$work/err2"
status=$?
check "stopped run exits 0" '[ $status -eq 0 ]'
check "stopped run reports the stop" 'grep -q "^Run stopped by request. " "$work/out2"'
check "stop on day 100 leaves 100 days" '[ "$(day_rows "$work/stop/DATA/RECORD/Day_Climate_1_0")" -eq 100 ]'
for name in Fore-2 UnderStory-2 GroundGrowth-2 Soil-2 YrPass; do
  check "stopped year writes $name" '[ -s "$work/stop/DATA/INPUTS/$name" ]'
done
check "no year after the stop" '[ ! -e "$work/stop/DATA/RECORD/Day_Climate_2_0" ] && [ ! -e "$work/stop/DATA/INPUTS/Fore-3" ]'
# The stopped year did not close: no run continues from it.
"$host" --drive "$work/stop" --years 2-4 --quiet >/dev/null 2>"$work/err_cont_stop"
status=$?
check "years 2-4 after the stop are refused, naming YrPass-2" \
  '[ $status -eq 1 ] && grep -q "YrPass-2, which holds it, is missing" "$work/err_cont_stop" && [ ! -e "$work/stop/DATA/RECORD/Day_Climate_2_0" ]'

# Years 3-4 run again on the drive of the whole run, whose YrPass closes
# year 4: they start from the end of year 2 all the same, and their rows
# of the multi-year tables replace the earlier ones.
cp -r "$work/full" "$work/again"
"$host" --drive "$work/again" --years 3-4 --quiet >/dev/null 2>"$work/err_again"
status=$?
check "years 3-4 run again on the whole run's drive equal the uninterrupted run" \
  '[ $status -eq 0 ] && diff -r "$work/full/DATA" "$work/again/DATA" >"$work/diff_again" 2>&1'
[ -s "$work/diff_again" ] && head -20 "$work/diff_again"

"$host" --drive "$work/cont" --example forest-seattle --years 1-2 --quiet >/dev/null 2>"$work/err3"
first=$?
"$host" --drive "$work/cont" --years 3-4 --quiet >"$work/out4" 2>"$work/err4"
second=$?
check "split run's processes exit 0" '[ $first -eq 0 ] && [ $second -eq 0 ]'
check "--quiet prints nothing" '[ ! -s "$work/out4" ]'
check "years 3-4 from the carry-over files equal the uninterrupted run" \
  'diff -r "$work/full/DATA" "$work/cont/DATA" >"$work/diff" 2>&1'
[ -s "$work/diff" ] && head -20 "$work/diff"

# A daily climate file one line short stops the run, naming file and day.
sed -i '200d' "$work/cont/DATA/INPUTS/clim_2.day"
"$host" --drive "$work/cont" --years 2-2 --quiet >/dev/null 2>"$work/err5"
status=$?
check "damaged climate file exits non-zero" '[ $status -ne 0 ]'
check "damaged climate file is named with its day" \
  'grep -q "Error in file \\\\DATA\\\\INPUTS\\\\CLIM_2.day on day 200" "$work/err5"'

"$host" --drive "$work/cont" --years 4-5 --quiet >/dev/null 2>"$work/err6"
status=$?
check "years beyond the site are refused" '[ $status -ne 0 ] && grep -q "the site has 4 simulated years" "$work/err6"'

"$host" --drive "$work/empty" >/dev/null 2>"$work/err7"
status=$?
check "a drive without inputs fails naming the land file" \
  '[ $status -ne 0 ] && grep -q "Can not find file \\\\DATA\\\\INPUTS\\\\land" "$work/err7"'

"$host" --drive "$work/x" --events 5:esc >/dev/null 2>&1
check "unknown events are refused" '[ $? -eq 2 ]'
"$host" --drive "$work/x" --years 3-1 >/dev/null 2>&1
check "a backwards span is refused" '[ $? -eq 2 ]'
"$host" --drive "$work/x" --example ../etc >/dev/null 2>&1
check "example names cannot leave the examples folder" '[ $? -eq 2 ]'
check "the bundled species library is laid on a fresh drive" '[ -f "$work/full/DATA/lib_forest/Forest4.txt" ]'

[ $failures -eq 0 ]
