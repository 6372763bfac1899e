#!/usr/bin/env bash
# The uncertainty tools in vesk95, driven by scripts, headless, on the example
# region: a grid cell of its database chosen in the cell selection, three
# samples of its soil in the Monte Carlo dialog, and the grid-cell run of
# them; the same series again for the same table; the tested parameters of
# a site Monte Carlo with its note. Pictures of every dialog are kept in
# $VESK_SHOTS when it names a folder.
set -u
vesk95=$1
region=$2
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
shots=${VESK_SHOTS:-$work/shots}
mkdir -p "$shots"
export QT_QPA_PLATFORM=offscreen
failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }
in_range() { awk -v v="$1" -v a="$2" -v b="$3" 'BEGIN { exit !(v + 0 >= a - 1e-6 && v + 0 <= b + 1e-6) }'; }

drive=$work/drive
mkdir -p "$drive/ManureVESK"
cp -r "$region/Database" "$drive/ManureVESK/"
gis=$drive/ManureVESK/Database/UsDemo/GIS/UsDemo_1.txt
climate=$drive/ManureVESK/Database/UsDemo/lib_clim/2012/seattle

# Snohomish (the second cell), maize and soybean (the second system), the
# Seattle weather of 2012; three samples.
cat >"$work/cell.script" <<SCRIPT
command 32820
# OK before a cell is chosen: a message, nothing written.
click 1
answer file $gis
click 1087
select 1134 1
select 1139 1
answer file $climate
click 1091
set 1096 2012
shot $shots/cell-selection.png
click 1
click 3
set 1132 3
shot $shots/monte-carlo.png
click 1
SCRIPT
"$vesk95" --drive "$drive" --script "$work/cell.script" >"$work/out1" 2>"$work/err1"
status=$?
inter=$drive/ManureVESK/Result/Inter
table=$drive/ManureVESK/Result/Record/MonteCarlo/MonteCarlo.txt
check "the grid-cell script exits 0" '[ $status -eq 0 ]'
check "OK before a cell is chosen asks for one" 'grep -q "Please select a GIS file and a grid cell" "$work/err1"'
check "the selection names the cell, its system and two crops" \
  '[ "$(head -1 "$inter/SelectSite.txt")" = "840  Snohomish_WA  53061" ] && sed -n 2p "$inter/SelectSite.txt" | grep -q "^1_3  200" && [ "$(sed -n 8p "$inter/SelectSite.txt")" = 2 ]'
check "three combinations in the index" '[ "$(cut -d" " -f1-3 "$inter/MonteCarlo_index")" = "3 1_3 840" ]'
check "the fertilizer of the cell's maize reaches the engine (urea 150 on day 121)" \
  'sed -n 2,3p "$drive/ManureVESK/Result/Inputs/FarmCrop_1/fert-1" | tr -s " " | grep -q "^0.000000 0.000000 150.000000 "'
check "the table's heading block" 'head -1 "$table" | grep -q "^Result of Monte Carlo test" && sed -n 3p "$table" | grep -q "SOC *Clay *pH *Density"'
rows=$(grep -c "^ *[0-9]*, " "$table")
check "one row per sample ($rows)" '[ "$rows" -eq 3 ]'
# Every sampled value within its range: SOC 0.015-0.025, clay 0.14-0.24, pH 5.5-6.5, bulk density 1.25-1.45.
inside=0
for i in 1 2 3; do
  read -r soc clay ph density <"$inter/Combination_$i"
  in_range "$soc" 0.015 0.025 && in_range "$clay" 0.14 0.24 && in_range "$ph" 5.5 6.5 && in_range "$density" 1.25 1.45 && inside=$((inside + 1))
done
check "every sampled value lies in its range" '[ $inside -eq 3 ]'
levels() { for i in 1 2 3; do sed -n 2p "$inter/Combination_$i"; done | tr '\n' ' '; }
first=$(levels)

# The same series again: the generator starts its sequence anew.
rm -rf "$drive/ManureVESK/Result/Record/MonteCarlo"
grep -v "^shot" "$work/cell.script" >"$work/again.script"
"$vesk95" --drive "$drive" --script "$work/again.script" >"$work/out2" 2>"$work/err2"
check "the second series exits 0" '[ $? -eq 0 ]'
second=$(levels)
# The generator's sequence is the same in every run of the program; the
# clock shifts all twelve levels of a series by one amount (mod 8).
shifts=$(echo "$first|$second" | awk -F'|' '{ n = split($1, a, " "); split($2, b, " ");
  for (k = 1; k <= n; k++) s[(b[k] - a[k] + 8) % 8] = 1; c = 0; for (x in s) c++; print n ":" c }')
check "the second series draws the same sequence ($shifts)" '[ "$shifts" = "12:1" ]'

# The tested parameters of a site Monte Carlo: Cancel on the note closes
# both dialogs; then air temperature and precipitation, confirmed and changed.
cat >"$work/site.script" <<SCRIPT
command 32882
shot $shots/tested-parameters-note.png
click 2
command 32882
click 1
check 1152 1
check 1153 1
click 1346
set 1296 1.5
set 1297 0.2
set 1347 3
shot $shots/tested-parameters.png
click 2
SCRIPT
"$vesk95" --drive "$work/site" --script "$work/site.script" >"$work/out3" 2>"$work/err3"
check "the tested parameters script exits 0" '[ $? -eq 0 ]'
check "Cancel writes no range file" '[ ! -e "$work/site/ManureVESK/Result/Inter/SiteMonteCarlo" ]'
for shot in cell-selection monte-carlo tested-parameters-note tested-parameters; do
  check "the $shot picture" '[ -s "$shots/$shot.png" ]'
done

[ $failures -eq 0 ]
