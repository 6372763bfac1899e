#!/usr/bin/env bash
# A run continued over a year that a killed run cut, on the forest-seattle
# and wetland-newyork examples: the run is killed (SIGKILL, nothing
# flushed) right after it writes YrPass-<A> (A = 2, 3, 4), the file a run
# continued from year A starts from. Year A-1's records, balances, report
# and multi-year rows are then already whole, the killed run's lock file is
# taken by the next run, and --years A-4 leaves the drive byte for byte as
# the uninterrupted run does.
# Then a continuation over an earlier run's year files: on the drive of a
# whole run, year 2's weather changed and the site run again, that run
# killed right after it writes Soil-3 (before year 2 closes) or stopped on
# day 500 (day 135 of year 2): --years 3-4 is refused naming YrPass-3 and
# changes nothing (it would start from the earlier run's YrPass-3 with the
# new run's Soil-3), and --years 2-4 then gives the whole run on the
# changed weather.
#   cut_year_test.sh FORESTVESK_RUN
set -u
run=$1
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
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

# Every file of a drive with its checksum, the lock file aside.
listing() { (cd "$1" && find . -type f ! -name RunLock -exec md5sum {} + | sort -k 2); }
for example in forest-seattle wetland-newyork; do
  changed=$work/$example-changed
  "$run" --drive "$changed" --example "$example" --quiet >/dev/null 2>&1
  cp "$changed/DATA/INPUTS/clim_4.day" "$changed/DATA/INPUTS/clim_2.day"
  "$run" --drive "$changed" --quiet >/dev/null 2>&1
  check "$example: the whole run on year 2's changed weather" '[ $? -eq 0 ]'
  for cut in kill stop; do
    drive=$work/$example-over-$cut
    "$run" --drive "$drive" --example "$example" --quiet >/dev/null 2>&1
    cp "$drive/DATA/INPUTS/clim_4.day" "$drive/DATA/INPUTS/clim_2.day"
    if [ $cut = kill ]; then
      VESK_FOREST_END_AFTER=Soil-3 "$run" --drive "$drive" --quiet >/dev/null 2>&1
      status=$?
      check "$example: the run on the changed weather killed as Soil-3 appears" '[ $status -eq 137 ]'
    else
      "$run" --drive "$drive" --events 500:stop >"$work/out-stop" 2>&1
      status=$?
      check "$example: the run on the changed weather stopped on day 135 of year 2" \
        '[ $status -eq 0 ] && grep -q "^Run stopped by request" "$work/out-stop"'
    fi
    check "$example ($cut): year 2 left no close mark, nor any later year" \
      '[ -e "$drive/DATA/INPUTS/YrPass-2" ] && ! ls "$drive/DATA/INPUTS" | grep -q "^YrPass-[345]$"'
    listing "$drive" >"$work/before"
    "$run" --drive "$drive" --years 3-4 --quiet >/dev/null 2>"$work/err-over"
    status=$?
    check "$example ($cut): --years 3-4 over the earlier run's year files is refused, naming YrPass-3" \
      '[ $status -eq 1 ] && grep -q "YrPass-3, which holds it, is missing" "$work/err-over"'
    listing "$drive" >"$work/after"
    check "$example ($cut): and changes nothing" 'cmp -s "$work/before" "$work/after"'
    "$run" --drive "$drive" --years 2-4 --quiet >/dev/null 2>&1
    check "$example ($cut): --years 2-4 then gives the whole run on the changed weather" \
      '[ $? -eq 0 ] && diff -r "$changed/DATA" "$drive/DATA" >"$work/diff" 2>&1'
    [ -s "$work/diff" ] && head -5 "$work/diff"
  done
done

[ $failures -eq 0 ]
