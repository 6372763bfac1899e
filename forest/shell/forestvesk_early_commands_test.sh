#!/usr/bin/env bash
# Commands chosen before what they read exists, on a drive that holds only a
# weather file: each names the file and what to enter or lay first, the
# window stays up for the next step, and no file is written or changed. Then
# the watershed example: Run > Hydro with its list of watershed files gone,
# and the grid site dialog's Review on it without its soil grids, which
# names the grid and keeps the dialog open.
#   forestvesk_early_commands_test.sh FORESTVESK EXAMPLES_DIR
# VESK_SHOTS=DIR keeps the pictures of the window and the dialog after a refusal.
set -u
forestvesk=$1 examples=$2
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/xdg"
# Every file of a drive with its checksum.
listing() { (cd "$1" && find . -type f -exec md5sum {} + | sort -k 2); }

mkdir -p "$work/drive" "$work/soil"
awk 'BEGIN { print "Jday MaxT MinT Rainfall" } { print $1, $2, $3, $5 }' \
  "$examples/forest-seattle/drive/DATA/INPUTS/clim_1.day" >"$work/drive/weather.txt"
cp "$work/drive/weather.txt" "$work/soil/"
# The program lays its library and welcome picture when it starts: what a
# start alone leaves is what the refusals must leave.
echo "# nothing" >"$work/start.script"
"$forestvesk" --drive "$work/drive" --script "$work/start.script" >/dev/null 2>&1
listing "$work/drive" >"$work/before"

cat >"$work/early.script" <<SCRIPT
command 32780
command 32789
command 32793
command 32791
shot $work/window.png
command 32776
click 1022
click 1000
click 1002
click 2
command 32777
click 1052
click 1012
set 1010 60
select 1045 1
set 1033 2
leave 1033
set 1087 5
leave 1087
set 1015 10
select 1046 1
click 2
command 32778
click 1015
select 1040 2
select 1041 1
set 1033 4.8
set 1032 5.6
click 1
click 2
SCRIPT
"$forestvesk" --drive "$work/drive" --script "$work/early.script" >"$work/early.out" 2>&1
status=$?
check "every command returns to the window and the script runs to its end" '[ $status -eq 0 ]'
said() { grep -cF -- "$1" "$work/early.out"; }
check "Run > Site names the site's files and the Input dialogs" \
  '[ "$(said "Enter the site first: Input > Climate, Hydrology, Forest, Soil and Management")" -eq 1 ]'
check "Run > Region, Monte Carlo and Hydro name LandType and Input > Region" \
  '[ "$(said "Can not open file \DATA\INPUTS\LandType")" -eq 3 ] && [ "$(said "Choose the region first: Input > Region.")" -eq 3 ]'
check "the hydrology dialog's three file buttons, the forest dialog's Confirm, story choices and drained years need the climate first" \
  '[ "$(said "Can not find file \DATA\INPUTS\site")" -eq 7 ] && [ "$(said "Enter the climate first: Input > Climate.")" -eq 7 ]'
# Run > Site names land too.
check "the forest dialog's Review and site fertility, the soil dialog's Use data and its OK need the land type first" \
  '[ "$(said "Can not find file \DATA\INPUTS\land")" -eq 5 ] && [ "$(said "Choose the land type first: Input > Hydrology.")" -eq 4 ]'
listing "$work/drive" >"$work/after"
check "no file was written or changed" 'cmp -s "$work/before" "$work/after"'
check "the window's picture after the refusals was saved" '[ -s "$work/window.png" ]'

# After the climate and an upland, the soil dialog's Review and Use data
# derive the soil from the stand: the forest dialog's Confirm comes first;
# Run > Site asks for the stand too.
cat >"$work/soil.script" <<SCRIPT
command 32775
set 1003 Pinewood
set 1004 47.61
set 1026 1
answer file \\weather.txt
click 1056
click 1
command 32776
check 1046 1
command 32778
select 1040 2
select 1041 1
click 1016
click 1015
click 2
command 32780
SCRIPT
"$forestvesk" --drive "$work/soil" --script "$work/soil.script" >"$work/soil.out" 2>&1
check "the soil dialog's Review and Use data before the stand return to the dialog" '[ $? -eq 0 ]'
check "and name Fore-1 and the forest dialog's Confirm" \
  '[ "$(grep -A1 -F "Can not find file \DATA\INPUTS\Fore-1" "$work/soil.out" | grep -cF "Confirm the upper-story first: Input > Forest.")" -eq 2 ]'
check "Run > Site then names the stand's first file and the forest dialog" \
  'grep -A1 -F "Can not find file \DATA\INPUTS\Fore-1" "$work/soil.out" | grep -qF "Enter the stand first: Input > Forest, every Confirm and then OK."'
check "and writes no soil file or record" '[ ! -e "$work/soil/DATA/INPUTS/Soil-1" ] && [ ! -e "$work/soil/DATA/INPUTS/SoilBasic" ] && [ ! -e "$work/soil/DATA/RECORD/Year1_0" ]'

# A drive with the stand entered but its species file gone (the
# upper-story's Confirm writes Fore-1 and tree-<code> together): the soil
# dialog's library data ("Use data" with no input set chosen) and Review
# name the species file and the forest dialog's Confirm, stay in the dialog
# and write nothing.
cp -r "$examples/forest-seattle/drive" "$work/stand"
rm "$work/stand/DATA/INPUTS/tree-4"
echo "# nothing" | "$forestvesk" --drive "$work/stand" --script /dev/stdin >/dev/null 2>&1
listing "$work/stand" >"$work/stand.before"
cat >"$work/stand.script" <<SCRIPT
command 32778
select 1040 2
select 1041 1
click 1015
click 1016
click 2
command 32780
SCRIPT
"$forestvesk" --drive "$work/stand" --script "$work/stand.script" >"$work/stand.out" 2>&1
check "the soil dialog's Use data and Review without the stand's species file return to the dialog" '[ $? -eq 0 ]'
check "and name tree-4 and the forest dialog's Confirm" \
  '[ "$(grep -A1 -F "Can not find file \DATA\INPUTS\tree-4" "$work/stand.out" | grep -cF "Confirm the upper-story first: Input > Forest.")" -eq 2 ]'
check "Run > Site then names it with the forest dialog" \
  'grep -A1 -F "Can not find file \DATA\INPUTS\tree-4" "$work/stand.out" | grep -qF "Enter the stand first: Input > Forest, every Confirm and then OK."'
listing "$work/stand" >"$work/stand.after"
check "and no file was written or changed" 'cmp -s "$work/stand.before" "$work/stand.after"'

# A wetland input set read before the climate: the hydrology dialog takes
# it, and its OK, which counts the site's years, names the site first and
# writes nothing, not even land.
sed -e 's|^       0              -land-use type$|       1              -land-use type\
       0              -approach for obtaining water table dynamics\
\\wt1.txt              -observed water table file for yr 1\
\\wt2.txt              -observed water table file for yr 2|' \
  "$(dirname "$0")/testdata/seattle.vsk" >"$work/wetland.vsk"
cat >"$work/wetland.script" <<SCRIPT
command 32782
answer file $work/wetland.vsk
click 1002
click 1
command 32776
click 1052
click 1
click 2
SCRIPT
mkdir -p "$work/wetland"
"$forestvesk" --drive "$work/wetland" --script "$work/wetland.script" >"$work/wetland.out" 2>&1
check "the hydrology dialog's OK on a wetland set before the climate returns to the dialog" '[ $? -eq 0 ]'
check "and names site and Input > Climate" \
  'grep -A1 -F "Can not find file \DATA\INPUTS\site" "$work/wetland.out" | grep -qF "Enter the climate first: Input > Climate."'
check "and writes no land file" '[ ! -e "$work/wetland/DATA/INPUTS/land" ]'

# The watershed example without its list of watershed files, then whole but
# without the soil grids.
cat >"$work/hydro.script" <<SCRIPT
command 32791
SCRIPT
mkdir -p "$work/shed/DATA/INPUTS"
echo 1 >"$work/shed/DATA/INPUTS/LandType"
"$forestvesk" --drive "$work/shed" --script "$work/hydro.script" >"$work/hydro.out" 2>&1
check "Run > Hydro without WatershedDatabase returns to the window" '[ $? -eq 0 ]'
check "and names it and Input > Region" \
  'grep -qF "Can not find file \DATA\INPUTS\WatershedDatabase" "$work/hydro.out" && grep -qF "Choose the watershed first: Input > Region" "$work/hydro.out"'
check "and runs nothing" '[ ! -e "$work/shed/DATA/RECORD/Statistic" ]'

cat >"$work/grid.script" <<SCRIPT
command 32791
mouse 0 190 192
click 1081
shot $work/grid_site.png
click 2
SCRIPT
# The example ships its soil grids: taken away, as a user's own watershed
# may lack them.
mkdir -p "$work/grid"
cp -r "$examples/watershed-synthetic/drive/." "$work/grid/"
rm "$work/grid/DATA/wetland/"{SOC,clay,pH,BD}.05
"$forestvesk" --drive "$work/grid" --script "$work/grid.script" >"$work/grid.out" 2>&1
check "the grid site dialog's Review without soil grids returns to the dialog" '[ $? -eq 0 ]'
check "and names the first grid and what to lay" \
  'grep -qF "Can not find file C:\data\Wetland\SOC.05" "$work/grid.out" && grep -qF "lay them under C:\data\Wetland first" "$work/grid.out"'
check "and writes no water table of the cell" '[ ! -e "$work/grid/DATA/INPUTS/GridWaterTable" ] && [ ! -e "$work/grid/DATA/INPUTS/GridInputs" ]'
check "the dialog's picture after the refusal was saved" '[ -s "$work/grid_site.png" ]'

if [ -n "${VESK_SHOTS:-}" ]; then mkdir -p "$VESK_SHOTS" && cp "$work"/*.png "$VESK_SHOTS"/; fi
[ $failures -eq 0 ] || { cat "$work/early.out" "$work/soil.out" "$work/wetland.out" "$work/hydro.out" "$work/grid.out"; diff "$work/before" "$work/after"; }
[ $failures -eq 0 ]
