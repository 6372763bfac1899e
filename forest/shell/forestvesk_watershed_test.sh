#!/usr/bin/env bash
# Run > Hydro from the window by script, headless: the watershed example's
# year runs on the view, leaves its statistics, daily lines and range grids,
# and the maps it drew are saved as a picture (kept with VESK_SHOTS=DIR).
# A left click on a cell of the land-use map then opens the grid site
# dialog for that cell (row 4, column 5 of the 8 by 10 grid), whose Review
# and OK write the cell's GridWaterTable and GridInputs.
set -euo pipefail
program="$1"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots=${VESK_SHOTS:-$work}
mkdir -p "$shots"
# The example has no soil grids; the dialog's review reads one value a cell
# of each.
mkdir -p "$work/drive/DATA/wetland"
for f in SOC:0.02 clay:0.2 pH:5.5 BD:1.3; do
    awk -v v="${f#*:}" 'BEGIN { for (r = 1; r <= 8; r++) { for (c = 1; c <= 10; c++) printf "%s ", v; print "" } }' \
        > "$work/drive/DATA/wetland/${f%%:*}.05"
done
cat > "$work/script" <<SCRIPT
command 32791
shot $shots/forestvesk_watershed.png
mouse 0 190 192
click 1081
shot $shots/forestvesk_grid_site.png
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
sed -n 3p "$work/drive/DATA/INPUTS/GridInputs" | grep -q "^0.020000  0.200000  5.500000  1.300000" || fail "GridInputs has not the cell's soil"
[ "$(grep -c "[0-9]" "$work/drive/DATA/INPUTS/GridWaterTable")" -eq 365 ] || fail "GridWaterTable has no day lines"
echo "forestvesk watershed: ok"
