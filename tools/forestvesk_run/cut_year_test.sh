#!/usr/bin/env bash
# A run continued over a year that a killed run cut, on the forest-seattle
# and wetland-newyork examples: the run is killed (SIGKILL, nothing
# flushed) right after it writes YrPass-<A> (A = 2, 3, 4), the file a run
# continued from year A starts from. Year A-1's records, balances, report
# and multi-year rows are then already whole, the killed run's lock file is
# taken by the next run, and --years A-4 leaves the drive byte for byte as
# the uninterrupted run does.
#   cut_year_test.sh FORESTVESK_RUN
set -u
run=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }

for example in forest-seattle wetland-newyork; do
  sound=$work/$example-sound
  "$run" --drive "$sound" --example "$example" --quiet >/dev/null 2>"$work/err-$example"
  check "$example: the uninterrupted run" '[ $? -eq 0 ]'
  for year in 2 3 4; do
    drive=$work/$example-$year
    VESK_FOREST_END_AFTER=YrPass-$year "$run" --drive "$drive" --example "$example" --quiet >/dev/null 2>&1
    status=$?
    check "$example: the run killed as YrPass-$year appears" '[ $status -eq 137 ] && [ -s "$drive/DATA/INPUTS/YrPass-$year" ]'
    last=$((year - 1))
    whole=0 records=0
    for file in "$sound/DATA/RECORD/"*"_${last}_0"* "$sound/DATA/RECORD/Year${last}_0"; do
      records=$((records + 1))
      cmp -s "$file" "$drive/DATA/RECORD/$(basename "$file")" && whole=$((whole + 1))
    done
    check "$example: year $last's records are whole when YrPass-$year is there" '[ $records -gt 10 ] && [ $whole -eq $records ]'
    check "$example: the multi-year tables hold years 1 to $last" \
      '[ "$(wc -l <"$drive/DATA/RECORD/MultiYrC_0_"*)" -eq $year ] && [ "$(wc -l <"$drive/DATA/RECORD/MultiYrGas_0_"*)" -eq $year ]'
    check "$example: no record of year $year" '! ls "$drive/DATA/RECORD/" | grep -q "_${year}_0"'
    check "$example: the killed run's lock file stays" 'grep -q "^forestvesk-run (site), process " "$drive/DATA/RunLock"'
    "$run" --drive "$drive" --years "$year-4" --quiet >/dev/null 2>"$work/err-$example-$year"
    status=$?
    check "$example: --years $year-4 after the kill ends well and takes the drive" \
      '[ $status -eq 0 ] && [ ! -s "$work/err-$example-$year" ] && [ ! -e "$drive/DATA/RunLock" ]'
    check "$example: --years $year-4 after the kill equals the uninterrupted run" \
      'diff -r "$sound/DATA" "$drive/DATA" >"$work/diff" 2>&1'
    [ -s "$work/diff" ] && head -5 "$work/diff"
  done
done

[ $failures -eq 0 ]
