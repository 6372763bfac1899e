#!/usr/bin/env bash
# A new user's road, headless, from an empty drive through the dialogs only,
# the livestock page never visited: the climate page (four years of the
# Seattle weather), the soil page, the Crop tab with one field of maize in
# year 1 (a tillage and a fertilization) and soybean in year 2, years 3 and
# 4 never defined (fallow), Save, OK, Site > Run. No message, four years of
# results. The saved file opened on a fresh drive runs to the same result
# files. A second session opens the sheet on the site of the last OK, and a
# refused OK keeps the sheet open and deletes nothing.
set -u
# Run as a file from the top of a built tree, the arguments default to the
# tree's own program and source.
top=$(cd "$(dirname "$0")/.." && pwd)
vesk95=${1:-$top/build/desktop/shell/vesk95}
source=${2:-$top}
[ -x "$vesk95" ] || { echo "usage: $0 [VESK95 [SOURCE_TREE]] (no program at $vesk95: build first)" >&2; exit 2; }
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
[ -n "${VESK_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
source "$(dirname "$0")/script_checks.sh"
shots=${VESK_SHOTS:-$work}
weather=$source/data/examples/seattle-corn/site/drive/Weather/layout-5

new_drive() {
  mkdir -p "$1/ManureVESK/Climate"
  cp "$weather"/seattle_201[2-5].txt "$1/ManureVESK/Climate/"
}

# Field 1 in the Crop tab's year ($1 clicks of "-->" on from the one shown)
# with the crop of list row $2 planted and harvested on the dates given.
crop_year() {
  for _ in $(seq 1 "$1"); do echo "click 1146"; done
  cat <<EOF2
click 1506
set 1115 1
set 1116 1
select 1135 $2
set 1043 $3
set 1044 $4
set 1045 $5
leave 1045
set 1046 $6
set 1048 0.8
click 1117
EOF2
}

drive=$work/drive
new_drive "$drive"
climate=$drive/ManureVESK/Climate
{ cat <<EOF2
command 32794
set 1023 Ithaca
set 1024 42.44
set 1025 4
leave 1025
answer file $climate/seattle_2012.txt $climate/seattle_2013.txt $climate/seattle_2014.txt $climate/seattle_2015.txt
click 1033
check 1048 1
set 1040 0.5
set 1041 0.06
set 1042 400
set 1044 2
click 1043
shot $shots/new-climate.png
# Climate, Livestock, Soil, Crop, Save: the livestock tab is never chosen.
tab 2
select 1047 0
select 1046 3
set 1042 0.14
set 1059 1.3
set 1060 6.5
set 1048 0.0116
leave 1048
click 1055
shot $shots/new-soil.png
tab 3
set 1510 10
check 1508 1
shot $shots/new-crop-tab.png
EOF2
crop_year 0 1 5 10 10 15
cat <<EOF2
tab 1
set 1110 1
set 1112 4
set 1113 20
select 1114 2
click 1063
tab 2
set 1100 1
set 1102 5
set 1103 12
set 1106 120
click 1066
click 1
EOF2
crop_year 1 3 5 20 10 1
cat <<EOF2
click 1
tab 4
answer file $work/ithaca
click 32787
click 1
command 32774
EOF2
} >"$work/road.script"
"$vesk95" --drive "$drive" --script "$work/road.script" >"$work/out1" 2>"$work/err1"
status=$?
check "the road script exits 0" '[ $status -eq 0 ]'
check "no message on the road" '[ -z "$(quiet "$work/err1")" ]'
check "no livestock file was written" '[ ! -e "$drive/ManureVESK/Result/Inter/ManureHouse_1_1.txt" ]'
check "the site file was saved" '[ -s "$work/ithaca.vsk" ]'
folder=$drive/ManureVESK/Result/Inter/Management_1
check "year 3 nobody defined is fallow" '[ "$(cat "$folder/CropRotation_1_3.txt")" = 0 ] && [ -e "$folder/CropTill_1_4.txt" ]'
results=$drive/ManureVESK/Result/Record/Site/FarmField_1
check "four years of daily results" '[ -s "$results/Day_Climate_4.csv" ]'
check "the annual report of year 4" '[ -s "$results/AnnualReport_CroppingSystem_Yr4.txt" ]'

# The farm never had a manure field: its cropland is its one field of 10 ha.
check "the site file carries the field's 10 ha as the farm's cropland" \
  'grep -q "^------Crop_land_area  *10.0000$" "$work/ithaca.vsk"'

# The saved file on a fresh drive: open, accept, the Crop tab with the
# field's management opened and closed again, OK, run; the same results.
# The silt loam keeps the least conductivity a site holds (0.008 m/hour)
# through the save and the opening.
again=$work/again
new_drive "$again"
cat >"$work/reopen.script" <<EOF2
command 32794
answer file $work/ithaca.vsk
click 32785
click 1043
tab 3
shot $shots/new-reopened-crop-tab.png
check 1508 1
click 1506
click 1
click 1
command 32774
EOF2
"$vesk95" --drive "$again" --script "$work/reopen.script" >"$work/out2" 2>"$work/err2"
status=$?
check "the reopen script exits 0" '[ $status -eq 0 ]'
check "no message on reopening" '[ -z "$(quiet "$work/err2")" ]' || quiet "$work/err2" | head -5
differ=""
unstamped() { sed '/ANNUAL REPORT:/s/  *[A-Z][a-z][a-z] [A-Z][a-z][a-z] .*$//' "$1"; }
for file in "$results"/*; do
  name=${file##*/}
  # An annual report's heading stamps the clock time of its run.
  cmp -s <(unstamped "$file") <(unstamped "$again/ManureVESK/Result/Record/Site/FarmField_1/$name") ||
    differ="$differ $name"
done
check "the reopened site gives the same result files${differ:+ (differ:$differ)}" '[ -z "$differ" ]'

# A second session: the sheet shows the site of the last OK, and OK runs it.
cat >"$work/second.script" <<EOF2
command 32794
shot $shots/new-second-session.png
click 1
command 32774
EOF2
rm -rf "$results"
"$vesk95" --drive "$drive" --script "$work/second.script" >"$work/out3" 2>"$work/err3"
status=$?
check "the second session exits 0" '[ $status -eq 0 ]'
check "no message in the second session" '[ -z "$(quiet "$work/err3")" ]' || quiet "$work/err3" | head -5
check "its OK kept the run's site" '[ -s "$drive/ManureVESK/Result/Inputs/site" ]'
check "and its run wrote four years" '[ -s "$results/Day_Climate_4.csv" ]'

# A refused OK (a climate file gone since it was accepted) keeps the sheet
# open on the climate page: Cancel then ends it, and the last inputs stay.
mv "$climate/seattle_2014.txt" "$work/"
cat >"$work/refused.script" <<EOF2
command 32794
click 1
shot $shots/new-refused-ok.png
click 2
EOF2
"$vesk95" --drive "$drive" --script "$work/refused.script" >"$work/out4" 2>"$work/err4"
status=$?
check "the refused OK does not end the program" '[ $status -eq 0 ]'
check "its message names the missing file" 'grep -q "seattle_2014.txt" "$work/err4"'
check "nothing of the last inputs was deleted" '[ -s "$drive/ManureVESK/Result/Inputs/site" ] && [ -s "$drive/ManureVESK/Result/Inputs/soil-1" ]'

# --example lays the weather its site file names: opening that file, Accept
# and OK need no copy step. The dairy farm takes it from the maize example.
for example in seattle-corn dairy-farm; do
  cat >"$work/example.script" <<EOF2
command 32794
answer file $source/data/examples/$example/$example.vsk
click 32785
click 1043
click 1
EOF2
  "$vesk95" --drive "$work/$example" --example $example --script "$work/example.script" >"$work/out5" 2>"$work/err5"
  status=$?
  check "$example: its site file opens, accepts and writes on the laid drive" '[ $status -eq 0 ] && [ -z "$(quiet "$work/err5")" ]'
done

[ $failures -eq 0 ]
