#!/usr/bin/env bash
# The forest program by script on a fresh drive: Run > Region, Run > Monte
# Carlo and Run > Hydro before Input > Region say what to enter and the
# program goes on; then Input > Region chooses a polygon file and Run >
# Monte Carlo draws three samples of its polygon, each kept under its own
# run name. VESK_SHOTS=DIR keeps the picture of the last sample's display.
#   forestvesk_monte_carlo_test.sh FORESTVESK EXAMPLES_DIR
set -u
forestvesk=$1 examples=$2
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$work/.xdg

drive=$work/drive
mkdir -p "$drive"
printf 'command 32789\ncommand 32793\ncommand 32791\n' >"$work/early.script"
"$forestvesk" --drive "$drive" --script "$work/early.script" >"$work/early.out" 2>&1
status=$?
check "the run commands before Input > Region leave the program running" '[ $status -eq 0 ]'
check "each says to choose the region first" '[ "$(grep -c "Input > Region" "$work/early.out")" -eq 3 ]'

awk 'BEGIN { print "Jday MaxT MinT Rainfall" } { print $1, $2, $3, $5 }' \
  "$examples/forest-seattle/drive/DATA/INPUTS/clim_1.day" >"$work/seattle_1.txt"
{
  echo 'Name Lat RainN Species Humus Texture pH floorPH Clay Stone SOC floorSOC Climate'
  echo 1
  echo "PolyB 47.6 0.5 5 2 0 5.5 4.5 0.18 0.05 60000 30000 $work/seattle_1.txt"
} >"$work/polygons.txt"
shot=${VESK_SHOTS:-$work}/monte_carlo_3_samples.png
cat >"$work/mc.script" <<SCRIPT
command 32787
set 1088 1
check 1098 1
check 1046 1
answer file $work/polygons.txt
click 1072
answer message 1
click 1
command 32793
set 1085 PolyB
set 1086 3
click 1
shot $shot
SCRIPT
"$forestvesk" --drive "$drive" --script "$work/mc.script" >"$work/mc.out" 2>&1
status=$?
check "Input > Region, then a Monte Carlo test of three samples, ends cleanly" \
  '[ $status -eq 0 ] && grep -q "The Monte Carlo test is accomplished" "$work/mc.out"'
records=$drive/DATA/RECORD
check "three samples keep three sets of records" \
  '[ "$(ls "$records"/MultiYrC_PolyB-*_max | wc -l)" -eq 3 ] && [ "$(ls "$records"/Year1_PolyB-* | wc -l)" -eq 3 ]'
check "the samples drew their own soils" \
  '[ "$(tail -q -n 1 "$records"/MultiYrC_PolyB-*_max | awk "{ print \$NF }" | sort -u | wc -l)" -ge 2 ]'
check "the last sample's display was saved" '[ -s "$shot" ]'
[ $failures -eq 0 ] || cat "$work/early.out" "$work/mc.out"
[ $failures -eq 0 ]
