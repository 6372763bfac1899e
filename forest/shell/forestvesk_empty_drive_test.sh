#!/usr/bin/env bash
# A new user's stand from an empty drive that holds only a weather file, by
# the Input menu's road: Climate (name, latitude, the file), Hydrology >
# Upland, Forest (a pine stand of 60 years, every Confirm), Soil (texture,
# humus, pH, "Use data ... or obtain default library data", "Review and
# modify", Confirm), then Run > Site. No region is entered and no
# management: the run ends in its records and its run display.
#   forestvesk_empty_drive_test.sh FORESTVESK EXAMPLES_DIR
# VESK_SHOTS=DIR keeps the pictures (the forest and soil dialogs, the run).
set -u
forestvesk=$1 examples=$2
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/xdg"

# The weather file: a year of day, maximum and minimum temperature and rain.
mkdir -p "$work/drive"
awk 'BEGIN { print "Jday MaxT MinT Rainfall" } { print $1, $2, $3, $5 }' \
  "$examples/forest-seattle/drive/DATA/INPUTS/clim_1.day" >"$work/drive/weather.txt"

cat >"$work/road.script" <<SCRIPT
command 32775
set 1003 Pinewood
set 1004 47.61
set 1026 1
answer file \\weather.txt
click 1056
click 1
command 32776
check 1046 1
command 32777
set 1010 60
select 1045 1
click 1012
select 1046 0
click 1029
click 1031
click 1079
shot $work/forest.png
click 1
command 32778
select 1040 2
select 1041 1
set 1033 4.8
set 1032 5.6
click 1015
click 1016
shot $work/soil.png
click 1
command 32780
shot $work/run.png
SCRIPT
"$forestvesk" --drive "$work/drive" --script "$work/road.script" >"$work/road.out" 2>&1
status=$?
check "the road runs to its end and the program exits cleanly" '[ $status -eq 0 ]'
check "no message ended or interrupted it" '! grep -q "ForestVESK:" "$work/road.out"'
check "no region was asked for or written" '[ ! -e "$work/drive/DATA/INPUTS/Region" ]'
for file in site land clim_1.day Fore-1 tree-1 C_pool SoilBasic Soil-1 Soil_P Management; do
  check "the dialogs wrote $file" '[ -s "$work/drive/DATA/INPUTS/$file" ]'
done
check "the stand is not managed" '[ "$(tr -s " \n" "  " <"$work/drive/DATA/INPUTS/Management")" = "0 0 0 0.000000 0 0 0 0.000000 0 0 0 0.000000 0 0 0 0 0 0 0.000000 0 0 0 0.000000 0.000000 0 0 0 0 " ]'
check "Run > Site wrote the year's report" '[ -s "$work/drive/DATA/RECORD/Year1_0" ]'
check "and its daily records" '[ -s "$work/drive/DATA/RECORD/Day_Climate_1_0" ] && [ -s "$work/drive/DATA/RECORD/Day_Upperstory_1_0" ]'
check "the report holds numbers only" '! grep -qiE "(^|[^a-z])(nan|inf)([^a-z]|$)" "$work/drive/DATA/RECORD/Year1_0"'
for shot in forest soil run; do
  check "the $shot picture was saved" '[ -s "$work/$shot.png" ]'
done
# The road's stand saved as an input set and taken on a fresh drive by each
# dialog's "Use data" and Confirm, the soil by "Use data", "Review and
# modify" and Confirm: the upland soil is set up again as the first time.
mkdir -p "$work/fresh"
cp "$work/drive/weather.txt" "$work/fresh/"
cat >"$work/again.script" <<SCRIPT
command 32781
answer file $work/pinewood
click 1001
command 32782
answer file $work/pinewood.vsk
click 1002
click 1
SCRIPT
"$forestvesk" --drive "$work/drive" --script "$work/again.script" >"$work/save.out" 2>&1
check "File > Save keeps the road's stand, unmanaged" '[ $? -eq 0 ] && grep -q "^       0               -cutting year" "$work/pinewood.vsk"'
cat >>"$work/again.script" <<SCRIPT
command 32775
click 1051
click 1
command 32776
click 1052
click 1
command 32777
click 1051
click 1012
click 1053
click 1029
click 1077
click 1031
click 1078
click 1079
click 1
command 32778
click 1015
click 1016
click 1
SCRIPT
sed -i '1,3d' "$work/again.script"
"$forestvesk" --drive "$work/fresh" --script "$work/again.script" >"$work/again.out" 2>&1
check "a fresh drive takes the stand" '[ $? -eq 0 ]'
for file in site clim_1.day land tree-1 C_pool SoilBasic Soil_P Soil-1 Management; do
  check "the same $file" 'cmp -s "$work/drive/DATA/INPUTS/$file" "$work/fresh/DATA/INPUTS/$file"'
done
if [ -n "${VESK_SHOTS:-}" ]; then mkdir -p "$VESK_SHOTS" && cp "$work"/*.png "$VESK_SHOTS"/; fi
[ $failures -eq 0 ] || { cat "$work/road.out" "$work/save.out" "$work/again.out"; diff "$work/drive/DATA/INPUTS/C_pool" "$work/fresh/DATA/INPUTS/C_pool"; diff "$work/drive/DATA/INPUTS/Soil-1" "$work/fresh/DATA/INPUTS/Soil-1" | head; }
[ $failures -eq 0 ]
