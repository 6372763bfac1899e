#!/bin/sh
# Runs the watershed example headless and checks the files of the run:
# Statistic with its twelve month lines and the year's line, result.out
# with a line for every day of 2012, and the two range grids of 8 rows.
# Then an upland land type: the refusal alone, and a failing status.
set -eu
run="$1"
examples="$2"
drive=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$drive"' EXIT
"$run" --drive "$drive" --examples-dir "$examples" --example watershed-synthetic --watershed --quiet
inputs="$drive/DATA/INPUTS"
statistic="$drive/DATA/RECORD/Statistic"
fail() { echo "watershed example: $1" >&2; exit 1; }
for m in 1 2 3 4 5 6 7 8 9 10 11 12; do
    grep -q "^$m/2012    3[01]\|^$m/2012    29" "$statistic" || fail "no statistics for month $m"
done
grep -q "    366 " "$statistic" || fail "no year line over 366 days"
days=$(grep -c "^[0-9]* 2012  " "$inputs/result.out")
[ "$days" -eq 366 ] || fail "result.out has $days day lines"
for f in GridMaxWaterTable GridMinWaterTable; do
    [ "$(wc -l < "$inputs/$f")" -eq 8 ] || fail "$f is not one grid of 8 rows"
done
# The year's water balance closes within 1 mm.
residual=$(awk '/^ BALANCE/ { getline; print $NF }' "$statistic")
[ -n "$residual" ] || fail "no water balance line"
awk -v r="$residual" 'BEGIN { exit !(r < 1 && r > -1) }' || fail "the water balance is off by $residual mm"
# The outside levels of the stream column lie above the ground at times.
head -1 "$inputs/GridMaxWaterTable" | grep -q "^  [0-9]" || fail "the stream cell never rose above the surface"
echo 0 >"$inputs/LandType"
status=0
"$run" --drive "$drive" --watershed >"$drive/upland.out" 2>"$drive/upland.err" || status=$?
[ "$status" -ne 0 ] || fail "an upland land type ran the watershed with status 0"
grep -q "You don't have to run hydrological model for this upland ecosystem" "$drive/upland.err" ||
    fail "an upland land type was not refused"
[ ! -s "$drive/upland.out" ] || fail "an upland land type said: $(cat "$drive/upland.out")"
echo "watershed example: ok"
