#!/usr/bin/env bash
# Tools > Mapping > Globe Database on a small Africa whose crop file is out
# of step with its cell list, and whose N rate file holds a rate out of its
# range: the global map says what is wrong with the file (not to lay or
# build it, for a file that is there), and the program goes on.
#   globe_map_damage_test.sh VESK95
# VESK_SHOTS=DIR keeps the picture of the dialog after the refusal.
set -u
vesk95=$1
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/xdg"

# Africa of three cells, its crop rows in the order 1, 3, 2.
lay() {
  local gis=$1/ManureVESK/Database/Globe/Africa/GIS
  mkdir -p "$gis"
  {
    echo "CellID Country Name Longitude Latitude Climate RainN SOCmax SOCmin Claymax Claymin pHmax pHmin BDmax BDmin V16 V17 Column Row Region"
    echo "1 33 South_Africa 25.25 -30.75 1_2000 1.5 0 0.03 0.01 0.4 0.2 7.5 6 1.5 1.3 410 241 1"
    echo "2 34 Namibia 25.75 -30.75 2_2000 1.5 0 1.0 0.01 0.4 0.2 7.5 6 1.5 1.3 411 241 1"
    echo "3 33 South_Africa 26.25 -30.75 3_2000 1.5 0 0.0 0.01 0.4 0.2 7.5 6 1.5 1.3 412 241 1"
  } >"$gis/Africa_1.txt"
  printf 't\n2 maize soy_wht\n0 1 3_2\n1 1000 0\n3 1 2000\n2 0 500\n' >"$gis/Africa_2.txt"
  printf 't\n2 maize soy_wht\nCrop 1 3\n1 100 20\n2 30 40\n3 50 60\n' >"$gis/Africa_3.txt"
  printf 't\n1 5\n2 6\n3 7.5\n' >"$gis/Africa_4.txt"
  printf 't\n2 a b\n0 1 2\n1 2000 0\n2 0 1000\n3 0 0\n' >"$gis/Africa_7.txt"
}
lay "$work/drive"
cat >"$work/map.script" <<SCRIPT
command 32869
check 1065 1
select 1092 1
shot $work/globe-map-damaged.png
click 2
SCRIPT
"$vesk95" --drive "$work/drive" --script "$work/map.script" >"$work/map.out" 2>&1
check "the crop map on a crop file out of step returns to the dialog and the script ends" '[ $? -eq 0 ]'
# The message of the crop map: from its first line to the next message.
awk '/Error at grid cell 2 in/ { on = 1 } on { print } on && /choose the command again/ { exit }' "$work/map.out" >"$work/said"
check "it names the cell and the file" 'grep -qF "Error at grid cell 2 in \ManureVESK\Database\Globe\Africa\GIS\Africa_2.txt" "$work/said"'
check "and says its rows are out of step with the cell list" \
  'grep -qF "Africa_2.txt line 5 is the row of grid cell 3, but \ManureVESK\Database\Globe\Africa\GIS\Africa_1.txt line 3 is cell 2: the file'"'"'s rows are not in the order of the continent'"'"'s cell list." "$work/said"'
check "and does not say to lay or build a file that is there" \
  '! grep -qF "Lay or build that file first" "$work/said" && grep -qF "Correct that file" "$work/said"'
check "the dialog's picture was saved" '[ -s "$work/globe-map-damaged.png" ]'

rm -rf "$work/drive"
lay "$work/drive"
printf 't\n2 maize soy_wht\n0 1 3_2\n1 1000 0\n2 0 500\n3 1 2000\n' >"$work/drive/ManureVESK/Database/Globe/Africa/GIS/Africa_2.txt"
printf 't\n2 maize soy_wht\nCrop 1 3\n1 100 20\n2 30 40\n3 50 6000\n' >"$work/drive/ManureVESK/Database/Globe/Africa/GIS/Africa_3.txt"
"$vesk95" --drive "$work/drive" --script "$work/map.script" >"$work/rate.out" 2>&1
check "a rate out of its range returns to the dialog" '[ $? -eq 0 ]'
check "and names the rate, its file and line and the range" \
  'grep -A1 -F "Error for fertilizer rate 6000.000000 for crop 3 at cell 3" "$work/rate.out" | grep -qF "Africa_3.txt line 6 gives crop type 3 a rate of 6000 kg N/ha; a rate lies between 0 and 5000."'
if [ -n "${VESK_SHOTS:-}" ]; then mkdir -p "$VESK_SHOTS" && cp "$work"/*.png "$VESK_SHOTS"/; fi
exit $failures
