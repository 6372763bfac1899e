#!/usr/bin/env bash
# The gridded regional run end to end on a generated grid of 4 rows by 5
# columns: each forest cell's GridInputs and GridWaterTable are written in
# their layouts, `forestvesk-run --grid` runs the cell, and its records
# equal those of a site run on the inputs the driver wrote. The last cell
# runs again from the window (Run > Region with a gridded LandType), and
# File > Mapping draws the annual map of the cells' reports and a daily
# water-table map (kept with VESK_SHOTS=DIR).
#   forestvesk_grid_test.sh FORESTVESK FORESTVESK_RUN EXAMPLES_DIR
set -u
forestvesk=$1 run=$2 examples=$3
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
shots=${VESK_SHOTS:-$work}
mkdir -p "$shots"
. "$(dirname "$0")/testdata/records_common.sh"
export QT_QPA_PLATFORM=offscreen

rows=4 columns=5
drive=$work/drive
inputs=$drive/DATA/INPUTS records=$drive/DATA/RECORD
mkdir -p "$inputs" "$records" "$work/annual"
# The cells' weather: the first year of the Seattle example, where the
# gridded driver takes it.
awk 'BEGIN { print "Jday MaxT MinT Rainfall" } { print $1, $2, $3, $5 }' \
  "$examples/forest-seattle/drive/DATA/INPUTS/clim_1.day" >"$records/Climate"
# Vegetation: -1 outside the watershed, 0 slash pine, 1 cypress.
cat >"$drive/DATA/FL_VegeMap.txt" <<MAP
-1 0 0 1 -1
0 0 1 1 -1
0 1 1 0 0
-1 0 0 1 -1
MAP
mapfile -t vegetation < <(tr -s ' \n' '\n\n' <"$drive/DATA/FL_VegeMap.txt")

# A cell's water table in cm above the surface on day d: lower rows and the
# cypress cells wetter, through a seasonal swing.
level() { awk -v r="$1" -v g="$2" -v d="$3" 'BEGIN { printf "%.3f", -70 + 12 * r + 35 * g + 25 * sin(d / 58.0) }'; }

cells=0
for ((r = 1; r <= rows; r++)); do
  for ((c = 1; c <= columns; c++)); do
    g=${vegetation[$(((r - 1) * columns + c - 1))]}
    [ "$g" -lt 0 ] && continue
    cells=$((cells + 1))
    cell=$((10000 + 100 * r + c))
    # Slash pine is a conifer cell (land use 1), cypress a hardwood one (2);
    # the cell at row 3, column 3 is a peat (SOC concentration 0.3).
    soc=$(awk -v r=$r -v c=$c 'BEGIN { printf "%f", (r == 3 && c == 3) ? 0.3 : 0.01 + 0.008 * r }')
    printf '%d  %f\n%d\n%f  %f  %f  %f\n ' $(((r - 1) * columns + c)) 30.2 $((g + 1)) \
      "$soc" "$(awk -v c=$c 'BEGIN { print 0.05 + 0.06 * c }')" "$(awk -v r=$r 'BEGIN { print 4.4 + 0.3 * r }')" 1.3 \
      >"$inputs/GridInputs"
    awk -v r=$r -v g=$g 'BEGIN { for (d = 1; d <= 365; d++) printf "%d  %8.3f\n ", d, -70 + 12 * r + 35 * g + 25 * sin(d / 58.0) }' \
      >"$inputs/GridWaterTable"
    rm -f "$records"/*_grid* "$records"/*_0 "$records"/*_0_* "$records"/*_0.csv
    "$run" --drive "$drive" --grid --quiet 2>>"$work/err"
    status=$?
    check "cell $cell runs" '[ $status -eq 0 ] && [ "$(wc -l <"$records/Day_Climate_1_grid")" -ge 365 ] && [ -s "$records/Year1_grid" ]'
    check "cell $cell ran as wetland on its own water table" \
      '[ "$(head -n 1 "$inputs/land")" = 1 ] && awk -v want="$(level $r $g 3)" "NR == 5 { d = \$2 - want / 100; exit !(\$1 == 3 && d * d < 1e-8) }" "$records/Day_Hydrology_1_grid"'
    cp "$records/Year1_grid" "$work/annual/year1_$cell"
    # A wetland cell's mineral soil is shared out by its stand's foliage C:N
    # (value 37 of the species file): litter 0.4895 - 0.0105 C:N, humads
    # 0.7842 - 0.0158 C:N, humus the rest; Soil_P keeps the three shares and
    # Soil-1's mineral layer (the last of its 13) holds its carbon by them.
    check "cell $cell: its mineral soil is shared out by the stand's foliage C:N" \
      'awk -v cn="$(tr -s " \n" "\n\n" <"$inputs/tree-$((g == 0 ? 2 : 5))" | grep . | sed -n 37p)" "
        FNR == 1 { file++ }
        file == 1 && FNR == 3 { litter = \$2; humads = \$3; humus = \$4 }
        file == 2 { n++; if (n == 2 + 12 * 6 + 2) split(\$0, p) }
        END {
          l = 0.4895 - 0.0105 * cn; h = 0.7842 - 0.0158 * cn; u = 1 - l - h
          d = (litter - l)^2 + (humads - h)^2 + (humus - u)^2
          c = p[1] + p[2] + p[3] + p[4] + p[5] + p[6] + p[7]
          e = ((p[1] + p[2] + p[3]) / c - l)^2 + ((p[4] + p[5] + p[6]) / c - h)^2 + (p[7] / c - u)^2
          exit !(cn > 0 && d < 1e-10 && e < 1e-8)
        }" "$inputs/Soil_P" <(grep -v "^ *$" "$inputs/Soil-1")'
    "$run" --drive "$drive" --quiet 2>>"$work/err"
    check "cell $cell: its records equal a site run of it" 'same_records "$drive" grid "$drive" 0'
  done
done
check "the grid has 15 forest cells" '[ $cells -eq 15 ]'

# The last cell again from the window: Run > Region on a gridded LandType.
mkdir -p "$work/headless"
cp "$records"/*_grid* "$work/headless/"
echo 1 >"$inputs/LandType"
printf 'command 32789\nshot %s/forestvesk_grid_run.png\n' "$shots" >"$work/run.script"
"$forestvesk" --drive "$drive" --script "$work/run.script" >"$work/run.out" 2>&1
status=$?
check "Run > Region runs the cell from the window" '[ $status -eq 0 ]'
check "with the records of forestvesk-run --grid" \
  'for f in "$work/headless"/*; do cmp -s "$f" "$records/$(basename "$f")" || exit 1; done'

# The result map of the cells' annual reports, and the water table of day
# 200 from the daily grids (metres; 99 where there is no data).
cp "$work/annual"/* "$records/"
awk -v rows=$rows -v columns=$columns 'NR == FNR { for (i = 1; i <= NF; i++) g[++n] = $i; next } END {
  for (d = 1; d <= 365; d++) {
    printf "%d", d
    for (k = 1; k <= n; k++) {
      r = int((k - 1) / columns) + 1
      printf " %.3f", g[k] < 0 ? 99 : (-70 + 12 * r + 35 * g[k] + 25 * sin(d / 58.0)) / 100
    }
    printf "\n"
  }
}' "$drive/DATA/FL_VegeMap.txt" /dev/null >"$drive/DATA/1996_WT.txt"
cat >"$work/map.script" <<SCRIPT
command 32795
set 1089 $columns
set 1090 $rows
select 1092 0
click 1094
shot $shots/forestvesk_grid_annual_map.png
check 1097 1
set 1093 200
select 1098 11
click 1099
shot $shots/forestvesk_grid_daily_map.png
click 1
SCRIPT
"$forestvesk" --drive "$drive" --script "$work/map.script" >"$work/map.out" 2>&1
status=$?
check "File > Mapping draws both maps" \
  '[ $status -eq 0 ] && [ -s "$shots/forestvesk_grid_annual_map.png" ] && [ -s "$shots/forestvesk_grid_daily_map.png" ]'
check "every forest cell had its annual report" '! grep -q "Cannot open" "$work/map.out"'
[ $failures -eq 0 ] || cat "$work/err" "$work/run.out" "$work/map.out"
[ $failures -eq 0 ]
