#!/usr/bin/env bash
# forestvesk-run --region over a generated polygon file of two upland
# polygons: each polygon's records, both soil profiles' multi-year tables
# and the closing message.
#   forestvesk_region_test.sh FORESTVESK_RUN EXAMPLES_DIR
set -u
run=$1 examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }
drive=$work/drive
mkdir -p "$drive/DATA/CLIMATE" "$drive/DATA/INPUTS"
awk 'BEGIN { print "Jday MaxT MinT Rainfall" } { print $1, $2, $3, $5 }' \
  "$examples/forest-seattle/drive/DATA/INPUTS/clim_1.day" >"$drive/DATA/CLIMATE/seattle_1.txt"
cat >"$drive/DATA/INPUTS/polygons.txt" <<POLYGONS
Name Lat RainN Species Humus Texture pH floorPH Clay Stone SOC floorSOC Climate
2
P1 47.6 0.5 4 2 0 5.5 4.5 0.18 0.05 60000 30000 $drive/DATA/CLIMATE/seattle_1.txt
P2 45.0 0.8 2 1 0 6.0 5.0 0.30 0.10 90000 40000 $drive/DATA/CLIMATE/seattle_1.txt
POLYGONS
printf '%s 0 1 0' "$drive/DATA/INPUTS/polygons.txt" >"$drive/DATA/INPUTS/Region"
echo 0 >"$drive/DATA/INPUTS/LandType"
"$run" --drive "$drive" --region >"$work/out" 2>"$work/err"
status=$?
check "the regional run ends cleanly" '[ $status -eq 0 ]'
check "it says so" 'grep -q "The regional simulation is accomplished" "$work/err"'
for polygon in P1 P2; do
  check "$polygon has a year of daily records" '[ "$(wc -l <"$drive/DATA/RECORD/Day_Climate_1_$polygon")" -ge 365 ]'
done
for table in MultiYrC_P1_Fir_min MultiYrC_P1_Fir_max MultiYrC_P2_Spruce_min MultiYrC_P2_Spruce_max; do
  check "both soil profiles ran: $table" '[ -s "$drive/DATA/RECORD/$table" ]'
done

# The polygon Monte Carlo: two samples of P1, each an upland run as the
# Region file says; the program goes on after its closing message.
printf 'P1\n2\n' >"$drive/DATA/INPUTS/MonteCarlo.txt"
"$run" --drive "$drive" --monte-carlo >"$work/mc.out" 2>"$work/mc.err"
status=$?
check "the Monte Carlo run ends cleanly" '[ $status -eq 0 ] && grep -q "Run finished" "$work/mc.out"'
check "it says so" 'grep -q "The Monte Carlo test is accomplished" "$work/mc.err"'
check "the last sample kept the polygon's land type" '[ "$(head -c 1 "$drive/DATA/INPUTS/land")" = 0 ]'
cat "$work/mc.err" >>"$work/err"
[ $failures -eq 0 ] || cat "$work/err"
[ $failures -eq 0 ]
