#!/usr/bin/env bash
# Region > Input on the example region UsDemo, driven by scripts, headless:
# pick its crop-area table, set the run, define its four years in the year
# dialog, build the cell files and close with OK; then save the set, open
# it in a new session and save again. Pictures are kept in $VESK_SHOTS when
# it names a folder.
set -u
vesk95=$1
example=$2
regionrun=$3
. "$(dirname "$0")/script_test_common.sh"

cat >"$work/input.script" <<SCRIPT
command 32795
answer file $drive/ManureVESK/Database/UsDemo/GIS/UsDemo_CropArea.txt
click 1245
set 1105 UsDemo
leave 1105
set 1107 baseline
set 1109 4
leave 1109
set 1111 2012
select 1126 0
select 1129 3
click 1380
click 1169
set 1164 380
shot $shots/region-year.png
click 1
click 1170
click 1
click 1171
click 1
click 1172
click 1
click 1386
shot $shots/region-input.png
answer file $work/first
click 1365
click 1
SCRIPT
"$vesk95" --drive "$drive" --script "$work/input.script" >"$work/out1" 2>"$work/err1"
status=$?
check "the input script exits 0" '[ $status -eq 0 ]'
check "the build says Done" 'grep -q ": Done$" "$work/err1"'
check "region_input names the region and the run" \
  '[ "$(sed -n 2p "$inter/region_input")" = UsDemo ] && [ "$(sed -n 5p "$inter/region_input")" = baseline ] && [ "$(sed -n 16p "$inter/region_input")" = 6 ] && [ "$(sed -n 18p "$inter/region_input")" = 3 ]'
check "a year file for each of the four years" \
  '[ -s "$inter/region_yr1" ] && [ -s "$inter/region_yr4" ] && [ "$(head -1 "$inter/region_yr1")" = "380.000000 0.000000 1.000000" ]'
check "six cell files" '[ -s "$inter/RegionFiles/UsDemo/UsDemo_1" ] && [ -s "$inter/RegionFiles/UsDemo/UsDemo_6" ] && [ ! -e "$inter/RegionFiles/UsDemo/UsDemo_7" ]'
check "the dairy farm in Snohomish's cell file" 'grep -q "^1 120.000000 22.000000 17.000000 0.400000 900.000000$" "$inter/RegionFiles/UsDemo/UsDemo_2"'
check "RegionCropCode lists the three systems" '[ "$(head -1 "$inter/RegionCropCode")" = 3 ] && grep -q "^ Grass_hay$" "$inter/RegionCropCode"'
check "OK wrote the metric unit system" '[ "$(cat "$inter/UnitSystem")" = 0 ]'
check "the new name was saved as first.vrd" '[ -s "$work/first.vrd" ]'

cat >"$work/again.script" <<SCRIPT
command 32795
answer file $work/first.vrd
click 1366
answer file $work/second.vrd
click 1365
click 2
SCRIPT
"$vesk95" --drive "$drive" --script "$work/again.script" >"$work/out2" 2>"$work/err2"
status=$?
check "the open-and-save script exits 0" '[ $status -eq 0 ]'
check "saved, opened and saved again: the same bytes" 'cmp -s "$work/first.vrd" "$work/second.vrd"'
sed '12s/^380/370/' "$work/first.vrd" >"$work/expected.vrd"
check "the example's data file is what the dialog saves for the same run" 'cmp -s "$work/expected.vrd" "$example/usdemo.vrd"'

# The drought popup's Input opens the dialog in drought mode.
cat >"$work/drought.script" <<SCRIPT
command 32917
shot $shots/region-input-drought.png
answer file $drive/ManureVESK/Database/UsDemo/GIS/UsDemo_CropArea.txt
click 1245
set 1105 UsDemo
set 1107 drought
set 1109 2
click 1380
click 2
SCRIPT
"$vesk95" --drive "$drive" --script "$work/drought.script" >"$work/out3" 2>"$work/err3"
status=$?
check "the drought script exits 0" '[ $status -eq 0 ]'
check "drought mode reaches region_input" '[ "$(cat "$inter/DroughtMode")" = 1 ] && [ "$(sed -n 19p "$inter/region_input")" = 1 ]'

# A region picked from a folder outside the drive: the paths the run builds
# on it ("<picked folder>lib_clim\\2012\\seattle") reach its files, and
# every cropped cell runs.
outside=$work/elsewhere
mkdir -p "$outside"
cp -r "$example/Database/UsDemo" "$outside/"
sed "s|$drive/ManureVESK/Database/UsDemo/GIS/UsDemo_CropArea.txt|$outside/UsDemo/GIS/UsDemo_CropArea.txt|" \
  "$work/input.script" | sed -e '/^shot /d' -e '/^answer file .*first$/,$d' >"$work/outside.script"
echo "click 1" >>"$work/outside.script"
rm -rf "$inter/RegionFiles"
"$vesk95" --drive "$drive" --script "$work/outside.script" >/dev/null 2>"$work/err4"
status=$?
check "Region > Input on a region outside the drive exits 0" '[ $status -eq 0 ] && grep -q ": Done$" "$work/err4"'
check "region_input names the region where it was picked" \
  '[ "$(sed -n 3p "$inter/region_input")" = "$outside/UsDemo/ $outside/" ]'
"$regionrun" --drive "$drive" --region --workers 1 >/dev/null 2>"$work/err5"
status=$?
table=$drive/ManureVESK/Result/Record/Region/UsDemo/baseline/UsDemo_ZeroIrri_ave_flux.csv
# Five cropped cells x three systems x four years.
check "region-run finds every cell's climate there" \
  '[ $status -eq 0 ] && ! grep -q "is missing" "$work/err5" && [ "$(tail -n +3 "$table" | wc -l)" = 60 ]'

# A grid cell chosen from a cell list outside the drive (Uncertainty >
# Select a cell): its cells, systems and tables are read from there.
cat >"$work/cell.script" <<SCRIPT
command 32820
answer file $outside/UsDemo/GIS/UsDemo_1.txt
click 1087
select 1134 1
select 1139 1
click 2
SCRIPT
"$vesk95" --drive "$drive" --script "$work/cell.script" >/dev/null 2>"$work/err6"
status=$?
check "a cell chosen from a cell list outside the drive" '[ $status -eq 0 ] && ! grep -q "Can not open" "$work/err6"'

[ $failures -eq 0 ] || { cat "$work/err1" "$work/err2" "$work/err3" "$work/err4" "$work/err5" "$work/err6" >&2; exit 1; }
