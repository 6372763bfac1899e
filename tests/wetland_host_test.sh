#!/usr/bin/env bash
# The forest program's headless host on the wetland-newyork example, whose
# water table comes from the daily hydrology model: a four-year run leaves
# DayHydro_1..4 and Summary.ini in \DATA\RECORD and WaterTable_1..4 in
# \DATA\INPUTS, each water table the conversion of its DayHydro file; the
# model runs once, in year 1, for all years, so a stop in year 1 still leaves
# every DayHydro file and a run continued from year 3 equals the whole run;
# no file holds NaN or inf.
set -u
host=$1
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }

"$host" --drive "$work/full" --example wetland-newyork >"$work/out1" 2>"$work/err1"
status=$?
check "four-year wetland run exits 0" '[ $status -eq 0 ]'
check "no messages on a clean run" '[ ! -s "$work/err1" ]'
records=$work/full/DATA/RECORD
inputs=$work/full/DATA/INPUTS
for year in 1 2 3 4; do
  check "DayHydro_$year: days 1..365 in order" \
    '[ "$(awk "{print \$1}" "$records/DayHydro_$year" | tr "\n" " ")" = "$(seq -s " " 1 365) " ]'
  check "WaterTable_$year: the conversion of DayHydro_$year" \
    'diff <(awk "{printf \"%4d  %10.2f\\n\", \$1, \$2}" "$records/DayHydro_$year") "$inputs/WaterTable_$year" >/dev/null'
  check "year $year ran the wetland day loop" '[ "$(grep -cE "^ *[0-9]" "$records/Day_Hydrology_${year}_0")" -eq 365 ]'
done
check "Summary.ini describes the site and four years" \
  'head -1 "$records/Summary.ini" | grep -q NewYork_swamp && [ "$(grep -c "^Total Simulation (Met.) days:  365$" "$records/Summary.ini")" -eq 4 ]'
check "no NaN or inf in any file" '! grep -rliE "(^|[^a-z])-?(nan|inf)([^a-z]|$)" "$work/full/DATA"'
check "the ground vegetation file is laid with the library" '[ -f "$work/full/DATA/lib_forest/Ground_1.txt" ]'

"$host" --drive "$work/stop" --example wetland-newyork --events 100:stop >"$work/out2" 2>"$work/err2"
check "a stop in year 1 still leaves every year's DayHydro file" \
  '[ -s "$work/stop/DATA/RECORD/DayHydro_4" ] && [ ! -e "$work/stop/DATA/INPUTS/WaterTable_2" ]'

# Years 3-4 run again on the drive of the whole run, whose YrPass closes
# year 4: they start from the end of year 2 all the same, and their rows
# of the multi-year tables replace the earlier ones.
cp -r "$work/full" "$work/again"
"$host" --drive "$work/again" --years 3-4 --quiet >/dev/null 2>"$work/err_again"
status=$?
check "years 3-4 run again on the whole run's drive equal the uninterrupted run" \
  '[ $status -eq 0 ] && diff -r "$work/full/DATA" "$work/again/DATA" >"$work/diff_again" 2>&1'
[ -s "$work/diff_again" ] && head -20 "$work/diff_again"

"$host" --drive "$work/cont" --example wetland-newyork --years 1-2 --quiet >/dev/null 2>"$work/err3"
first=$?
"$host" --drive "$work/cont" --years 3-4 --quiet >/dev/null 2>"$work/err4"
second=$?
check "split run's processes exit 0" '[ $first -eq 0 ] && [ $second -eq 0 ]'
check "years 3-4 from the files of years 1-2 equal the uninterrupted run" \
  'diff -r "$work/full/DATA" "$work/cont/DATA" >"$work/diff" 2>&1'
[ -s "$work/diff" ] && head -20 "$work/diff"

# A DayHydro file cut short stops its year, naming the file and the day.
sed -i '200,$d' "$work/cont/DATA/RECORD/DayHydro_3"
"$host" --drive "$work/cont" --years 3-3 --quiet >/dev/null 2>"$work/err5"
status=$?
check "a short DayHydro file is refused" \
  '[ $status -ne 0 ] && grep -q "Error in file \\\\DATA\\\\RECORD\\\\DayHydro_3 on day 200" "$work/err5"'

[ $failures -eq 0 ]
