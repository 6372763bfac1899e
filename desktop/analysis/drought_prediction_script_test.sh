#!/usr/bin/env bash
# The drought prediction on the example region UsDemo, headless: the
# drought popup's Region > Input with drought mode "Yes" opens the target
# dialog (King county's maize, 2014, observed weather to 1 July); Region >
# Run then writes both irrigation variants' flux tables of the target cell
# and the yield table; Tools > Drought prediction runs the site prediction,
# whose dry, mid and wet daily crop files the chart draws. Pictures are
# kept in $VESK_SHOTS when it names a folder.
set -u
vesk95=$1
example=$2
. "$(dirname "$0")/../regional/script_test_common.sh"
gis=$drive/ManureVESK/Database/UsDemo/GIS
# Drought mode reads the climate-and-soil table with the scenario years.
cp "$gis/UsDemo_ClimateSoil.drought.txt" "$gis/UsDemo_ClimateSoil.txt"

cat >"$work/input.script" <<SCRIPT
command 32917
answer file $gis/UsDemo_CropArea.txt
click 1245
set 1105 UsDemo
leave 1105
set 1107 drought
set 1109 2
leave 1109
set 1111 2013
check 1550 1
select 1554 0
select 1006 0
set 1540 2014
set 1542 7
set 1541 1
shot $shots/yield-predict.png
click 1
click 1380
click 1169
click 1
click 1170
click 1
click 1386
click 1
answer dialog 262 2
answer message 1
command 32778
SCRIPT
"$vesk95" --drive "$drive" --script "$work/input.script" >/dev/null 2>"$work/err1"
status=$?
check "the drought input and run exit 0" '[ $status -eq 0 ]'
check "the target dialog wrote the prediction file" \
  '[ "$(cat "$inter/YieldPrediction")" = "$(printf "53033  1  2014  182  King  7  1\nMaize 1")" ]'
region=$record/Region/UsDemo/drought
check "drought mode runs both irrigation variants of the average soil" \
  '[ -s "$region/UsDemo_ZeroIrri_ave_flux.csv" ] && [ -s "$region/UsDemo_FullIrri_ave_flux.csv" ] && [ $(ls "$region" | wc -l) -eq 3 ]'
check "only the target cell's target system runs" \
  '[ -z "$(tail -n +3 "$region/UsDemo_ZeroIrri_ave_flux.csv" | grep -v "^   53033 , 1        , Maize ")" ] && [ "$(tail -n +3 "$region/UsDemo_ZeroIrri_ave_flux.csv" | wc -l)" -gt 0 ]'
check "the yield table has its three heading lines" \
  'head -1 "$region/UsDemo_Maize_yield_Year2014_Day182.csv" | grep -q "^VESK-predicted yields for Maize in UsDemo$" && [ "$(wc -l <"$region/UsDemo_Maize_yield_Year2014_Day182.csv")" -ge 3 ]'

cat >"$work/drought.script" <<SCRIPT
command 32914
select 1554 0
select 1006 0
set 1540 2014
set 1542 7
set 1541 1
click 1
click 1
shot $shots/draw-drought.png
click 2
SCRIPT
"$vesk95" --drive "$drive" --script "$work/drought.script" >/dev/null 2>"$work/err2"
status=$?
check "the drought prediction exits 0" '[ $status -eq 0 ]'
check "the dry, mid and wet daily crop files" \
  'for k in dry mid wet; do [ "$(wc -l <"$record/Site/Day_FieldCrop_2_$k.csv")" -ge 369 ] || exit 1; done'
check "the chart was drawn and saved" '[ -s "$shots/draw-drought.png" ]'

king_mid=$(md5sum <"$record/Site/Day_FieldCrop_2_mid.csv")

# A second area, Snohomish, from the drought popup's Re-set and the Tools
# command: its own site and weather.
cat >"$work/second.script" <<SCRIPT
command 32923
select 1554 1
select 1006 0
set 1540 2014
set 1542 7
set 1541 1
click 1
command 32914
select 1554 1
select 1006 0
set 1540 2014
set 1542 7
set 1541 1
click 1
click 1
shot $shots/draw-drought-snohomish.png
click 2
SCRIPT
"$vesk95" --drive "$drive" --script "$work/second.script" >/dev/null 2>"$work/err3"
status=$?
check "Snohomish's prediction exits 0" '[ $status -eq 0 ] && ! grep -q "Cannot open" "$work/err3"'
check "the prediction file names Snohomish" 'head -1 "$inter/YieldPrediction" | grep -q "^53061  1  2014  182  Snohomish  7  1$"'
check "Snohomish's daily crop files differ from King's" \
  '[ "$(wc -l <"$record/Site/Day_FieldCrop_2_mid.csv")" -ge 369 ] && [ "$(md5sum <"$record/Site/Day_FieldCrop_2_mid.csv")" != "$king_mid" ]'
check "Snohomish's chart was saved" '[ -s "$shots/draw-drought-snohomish.png" ]'

# A crop whose site file does not ship: the file is named, the program goes on.
cat >"$work/soybean.script" <<SCRIPT
command 32914
select 1554 2
select 1006 1
set 1540 2014
set 1542 7
set 1541 1
click 1
command 32915
click 2
SCRIPT
"$vesk95" --drive "$drive" --script "$work/soybean.script" >/dev/null 2>"$work/err4"
status=$?
check "a crop without its site file: exits 0 naming the file" \
  '[ $status -eq 0 ] && grep -q "Cannot open .*Pierce_Soybean_2013_2014.vsk: the drought prediction" "$work/err4"'

# Before any region: Re-set, Drought prediction and View say what to do first.
fresh=$work/fresh
mkdir -p "$fresh"
printf 'command 32923\ncommand 32914\ncommand 32915\nclick 1\nclick 2\n' >"$work/fresh.script"
"$vesk95" --drive "$fresh" --script "$work/fresh.script" >/dev/null 2>"$work/err5"
status=$?
check "before any region: exits 0" '[ $status -eq 0 ]'
check "Re-set and the prediction say to choose a region first" \
  '[ "$(grep -c "TargetYr: no region has been opened yet. Choose the region with Region > Input" "$work/err5")" -eq 2 ]'
check "the chart says to run the prediction first" 'grep -q "YieldPrediction: there is no drought prediction to show yet" "$work/err5"'

[ $failures -eq 0 ] || { cat "$work/err1" "$work/err2" "$work/err3" "$work/err4" "$work/err5" >&2; exit 1; }
