#!/usr/bin/env bash
# Commands chosen before what they read exists, or on inputs that do not
# agree, say what to do and go back to the window: the program goes on to
# the end of its script (status 0) and every file stays as it was. Then
# the farming management sheet keeps one size, within a 1920 x 1080
# screen, from tab to tab. Pictures are kept in $VESK_SHOTS when it names
# a folder.
set -u
vesk95=$1
source=$2
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
shots=${VESK_SHOTS:-$work/shots}
mkdir -p "$shots"
export QT_QPA_PLATFORM=offscreen
source "$(dirname "$0")/script_checks.sh"
said() { grep -qF "VESK9.5: $1" "$2"; }

# ---- A kept soil, then Site > Input's Cancel, then Site > Run ----------
drive=$work/soil
inputs=$drive/ManureVESK/RESULT/INPUTS
cat >"$work/first.script" <<EOF
command 32774
EOF
"$vesk95" --drive "$drive" --example seattle-corn --script "$work/first.script" >"$work/out1" 2>"$work/err1"
status=$?
# Folder names are matched without regard to case.
record=$(find "$drive/ManureVESK" -ipath "*/record/site/farmfield_1" -type d)
check "the example runs (status $status)" '[ -s "$record/AnnualReport_CroppingSystem_Yr1.txt" ] && [ -s "$inputs/soil-2" ]'

# The soil at the end of year 2 kept and chosen, then Site > Input cancelled.
cat >"$work/kept.script" <<EOF
command 32926
set 1563 2
answer file $work/kept.sol
click 1564
answer file $work/kept.sol
click 1565
click 1
command 32794
click 2
command 32774
EOF
"$vesk95" --drive "$drive" --script "$work/kept.script" >"$work/out2" 2>"$work/err2"
status=$?
check "the kept soil stays chosen after Site > Input's Cancel and runs (status $status)" \
  '[ $status -eq 0 ] && [ "$(cat "$drive/ManureVESK/RESULT/INTER/SoilNewIni")" = 2 ] && ! grep -q "Error in file" "$work/err2" && [ -s "$record/AnnualReport_CroppingSystem_Yr1.txt" ]'

# A kept soil that SoilNewIni calls a description (as the program's Cancel
# left it before): refused before anything of the last run changes.
cp "$work/kept.sol" "$inputs/soil-1"
printf 1 >"$drive/ManureVESK/RESULT/INTER/SoilNewIni"
cp -r "$drive/ManureVESK/RESULT" "$work/before"
printf 'command 32774\ncommand 32882\nclick 2\n' >"$work/refused.script"
"$vesk95" --drive "$drive" --script "$work/refused.script" >"$work/out3" 2>"$work/err3"
status=$?
check "Site > Run on a misnamed kept soil says what to do and goes on (status $status)" \
  '[ $status -eq 0 ] && said "Error in file \ManureVESK\Result\INPUTS\soil-1: it holds a kept soil status, but \ManureVESK\Result\Inter\SoilNewIni (1) says it is a soil description. Choose the soil status file again with Tools > Inheritance of soil status" "$work/err3"'
check "the last run's report, soil-2 and cropini-2 are whole" \
  'diff -r "$work/before" "$drive/ManureVESK/RESULT" >/dev/null && [ -s "$record/AnnualReport_CroppingSystem_Yr1.txt" ] && [ -s "$inputs/soil-2" ] && [ -s "$inputs/cropini-2" ]'

# ---- An empty drive ------------------------------------------------------
empty=$work/empty
mkdir -p "$empty/ManureVESK/Result/Inter"
printf 'the global result tools'"'"' state\n' >"$empty/ManureVESK/Result/Inter/FileReview"
cat >"$work/empty.script" <<EOF
command 32774
command 32778
command 32865
click 1
click 2
command 32886
click 1
click 2
command 32908
command 32895
command 32892
command 32891
command 32889
command 32893
command 32897
command 1258
command 32833
EOF
"$vesk95" --drive "$empty" --script "$work/empty.script" >"$work/out4" 2>"$work/err4"
status=$?
check "every command on the empty drive goes back to the window (status $status)" '[ $status -eq 0 ]'
check "Site > Run says what to do first" \
  'said "Can not open file Site: no site inputs have been written yet. Enter a site with Site > Input and OK" "$work/err4"'
check "Region > Run says what to do first, with the drive path, before the screen-monitor question" \
  'said "Cannot open \ManureVESK\Result\Inter\region_input: no region has been set up yet. Set one up with Region > Input" "$work/err4"'
check "Extract data refuses OK with nothing picked" \
  'said "Please select the four files (FullIrri or ZeroIrri with max or min) from simulated results first" "$work/err4" && ! grep -q "Conversion is accomplished" "$work/err4"'
check "and leaves FileReview, the global result tools' state, as it was" \
  '[ "$(cat "$empty/ManureVESK/Result/Inter/FileReview")" = "the global result tools'"'"' state" ]'
check "Map layer input refuses OK with nothing picked and writes no list" \
  'said "Please select a file containing input map layer file names first" "$work/err4" && [ ! -e "$empty/ManureVESK/Result/Inter/MapLayerList.txt" ]'
check "Convert climate data says nothing was found to convert" \
  'said "No county climate file \ManureVESK\Database\USA\lib_clim\2000\<county>.txt (county 1001 to 56045) was found: nothing was converted." "$work/err4" && ! grep -qx "VESK9.5: OK" "$work/err4"'
check "the six converters say nothing was changed" \
  '[ "$(grep -c "^VESK9.5: Can not open .*Nothing was changed" <(tr "\n" " " <"$work/err4" | sed "s/VESK9.5: /\nVESK9.5: /g"))" -eq 6 ]'
check "the example region's county map names vesk-lay-maps and opens nothing" \
  'said "Cannot open \ManureVESK\Database\Zazevazed\lib_Map\Zazevazed.shp: the county map of the example region is not on this drive. Lay it with vesk-lay-maps" "$work/err4" && ! grep -q "Can not connect" "$work/err4"'
check "Show the selected shape files names MapFile.txt by its drive path" \
  'said "Cannot open file \ManureVESK\Result\Inter\MapFile.txt: no shape files have been selected yet" "$work/err4"'

# ---- The farming management sheet, tab by tab ---------------------------
example=$source/data/examples/seattle-corn
sheet=$work/sheet
mkdir -p "$sheet/ManureVESK/Climate"
cp "$example"/site/drive/Weather/layout-5/seattle_*.txt "$sheet/ManureVESK/Climate/"
{
  printf 'command 32794\nanswer file %s\nclick 32785\nclick 1043\ntab 3\nset 1510 10\nset 1520 100\ncheck 1508 1\nclick 1506\n' \
    "$example/seattle-corn.vsk"
  for tab in 0 1 2 3 4 5 6 7 0; do printf 'tab %d\nshot %s/management-%d.png\n' $tab "$shots" $tab; done
  printf 'click 2\nclick 2\n'
} >"$work/sheet.script"
"$vesk95" --drive "$sheet" --script "$work/sheet.script" >"$work/out5" 2>"$work/err5"
status=$?
check "the management sheet's tabs are pictured (status $status)" '[ $status -eq 0 ]'
sizes=$(for tab in 0 1 2 3 4 5 6 7; do png_size "$shots/management-$tab.png"; echo; done | sort -u)
echo "# management sheet: $sizes"
check "the management sheet keeps one size across its tabs ($sizes)" '[ "$(echo "$sizes" | wc -l)" -eq 1 ]'
size=$(echo "$sizes" | tail -1)
check "and fits a 1920 x 1080 screen" '[ "${size%x*}" -le 1880 ] && [ "${size#*x}" -le 1000 ]'
exit $failures
