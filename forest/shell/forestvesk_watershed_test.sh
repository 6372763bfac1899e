#!/usr/bin/env bash
# Run > Hydro from the window by script, headless: the watershed example's
# year runs on the view, leaves its statistics, daily lines and range grids,
# and the maps it drew are saved as a picture (kept with VESK_SHOTS=DIR).
# A left click on a cell of the land-use map then opens the grid site
# dialog for that cell (row 4, column 5 of the 8 by 10 grid), whose Review
# and OK write the cell's GridWaterTable and GridInputs from the soil grids
# the example ships. File > Mapping draws the example's annual cell files
# and a day of its water tables.
set -euo pipefail
program="$1"

work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
shots=${VESK_SHOTS:-$work}
mkdir -p "$shots"
cat > "$work/script" <<SCRIPT
command 32791
shot $shots/forestvesk_watershed.png
mouse 0 190 192
click 1081
shot $shots/forestvesk_grid_site.png
click 1
command 32795
set 1089 10
set 1090 8
select 1092 0
click 1094
shot $shots/forestvesk_watershed_annual_map.png
check 1097 1
set 1093 60
select 1098 11
click 1099
shot $shots/forestvesk_watershed_daily_map.png
click 1
SCRIPT
QT_QPA_PLATFORM=offscreen \
    "$program" --drive "$work/drive" --example watershed-synthetic --script "$work/script" 2> "$work/err" \
    || { cat "$work/err" >&2; exit 1; }
fail() { echo "forestvesk watershed: $1" >&2; cat "$work/err" >&2; exit 1; }
[ -s "$work/drive/DATA/RECORD/Statistic" ] || fail "no Statistic"
days=$(grep -c "^[0-9]* 2012  " "$work/drive/DATA/INPUTS/result.out")
[ "$days" -eq 366 ] || fail "result.out has $days day lines"
for f in GridMaxWaterTable GridMinWaterTable; do
    [ -s "$work/drive/DATA/INPUTS/$f" ] || fail "no $f"
done
[ -s "$shots/forestvesk_watershed.png" ] || fail "no picture"
[ -s "$shots/forestvesk_grid_site.png" ] || fail "no picture of the grid site dialog"
head -n 1 "$work/drive/DATA/INPUTS/GridInputs" | grep -q "^35  40.7[78]" || fail "GridInputs is not the clicked cell's"
sed -n 3p "$work/drive/DATA/INPUTS/GridInputs" | grep -q "^0.035000  0.140000  5.200000  1.200000" || fail "GridInputs has not the cell's soil"
sed -n 2p "$work/drive/DATA/INPUTS/GridInputs" | grep -qx "2" || fail "GridInputs has not the cell's land use (hardwoods)"
! grep -q "Can not\|Cannot" "$work/err" || fail "a file the dialogs read was missing"
for f in annual daily; do
    [ -s "$shots/forestvesk_watershed_${f}_map.png" ] || fail "no picture of the $f map"
done
[ "$(grep -c "[0-9]" "$work/drive/DATA/INPUTS/GridWaterTable")" -eq 365 ] || fail "GridWaterTable has no day lines"
echo "forestvesk watershed: ok"
