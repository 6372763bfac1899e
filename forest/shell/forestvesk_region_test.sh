#!/usr/bin/env bash
# forestvesk-run --region over generated polygon files: two upland polygons
# under an upland Region and two wetland polygons (a peat and a mineral
# one) under a wetland Region, which take the site's observed water table.
# Each polygon's records equal those of a site run (forestvesk-run) on the
# inputs the driver wrote for it, and those of a region of that polygon
# alone. Then the polygon Monte Carlo, upland and wetland, and three
# samples on a fresh drive.
# A polygon that cannot run (a species code out of range, the species
# library file it needs missing, a climate file missing, fewer polygons
# than the file counts; for the Monte Carlo test its sampled polygon) is
# refused before any polygon runs, naming the polygon file, the line and
# the value or the file the polygon needs: no file of \DATA\INPUTS or
# \DATA\RECORD changes, forestvesk-run exits 1, and the program's
# Run > Region says the same and goes on. So is a gridded cell whose
# species library file is missing.
#   forestvesk_region_test.sh FORESTVESK_RUN EXAMPLES_DIR [FORESTVESK]
set -u
run=$1 examples=$2 forestvesk=${3:-}
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/testdata/records_common.sh"
climate=$work/climate
mkdir -p "$climate"
awk 'BEGIN { print "Jday MaxT MinT Rainfall" } { print $1, $2, $3, $5 }' \
  "$examples/forest-seattle/drive/DATA/INPUTS/clim_1.day" >"$climate/seattle_1.txt"
# An observed water table of a bog, every fifth day, in cm (positive above
# the surface): four header lines, then day and level.
awk 'BEGIN { print "Observed water table"; print "bog well 1"; print "cm above the surface"; print "Day Level"
             for (d = 1; d <= 365; d += 5) printf "%d %.1f\n", d, -25 + 20 * sin(d / 58.0) }' >"$climate/bog_wt.txt"

header='Name Lat RainN Species Humus Texture pH floorPH Clay Stone SOC floorSOC Climate'
declare -A line land
line[P1]="P1 47.6 0.5 4 2 0 5.5 4.5 0.18 0.05 60000 30000 $climate/seattle_1.txt"
line[P2]="P2 45.0 0.8 2 1 0 6.0 5.0 0.30 0.10 90000 40000 $climate/seattle_1.txt"
line[W1]="W1 47.6 0.5 4 1 0 4.5 4.0 0.10 0.00 150000 60000 $climate/seattle_1.txt"
line[W2]="W2 46.0 0.6 2 1 0 5.0 4.5 0.25 0.00 80000 50000 $climate/seattle_1.txt"
land=([P1]=0 [P2]=0 [W1]=1 [W2]=1)

# make_drive DRIVE LANDTYPE POLYGON...: a drive with a Region of those
# polygons; a wetland one has the site's observed water-table file.
make_drive() {
  local drive=$1 type=$2
  shift 2
  mkdir -p "$drive/DATA/INPUTS"
  { echo "$header"; echo $#; for p in "$@"; do echo "${line[$p]}"; done; } >"$drive/DATA/INPUTS/polygons.txt"
  printf '%s 0 1 %d' "$drive/DATA/INPUTS/polygons.txt" "$type" >"$drive/DATA/INPUTS/Region"
  echo 0 >"$drive/DATA/INPUTS/LandType"
  [ "$type" -eq 1 ] && echo "$climate/bog_wt.txt" >"$drive/DATA/INPUTS/WTfile_1"
  return 0
}

# The regions: all upland polygons, then all wetland polygons.
make_drive "$work/upland" 0 P1 P2
make_drive "$work/wetland" 1 W1 W2
for region in upland wetland; do
  "$run" --drive "$work/$region" --region >"$work/$region.out" 2>"$work/$region.err"
  status=$?
  check "the $region region ends cleanly" '[ $status -eq 0 ] && grep -q "The regional simulation is accomplished" "$work/$region.err"'
done
for polygon in P1 P2 W1 W2; do
  region=upland
  [ "${land[$polygon]}" -eq 1 ] && region=wetland
  check "$polygon has a year of daily records" '[ "$(wc -l <"$work/$region/DATA/RECORD/Day_Climate_1_$polygon")" -ge 365 ]'
  check "$polygon ran both soil profiles alike" \
    'cmp -s "$work/$region/DATA/RECORD/MultiYrC_${polygon}_"*_max "$work/$region/DATA/RECORD/MultiYrC_${polygon}_"*_min'
  # The polygon alone, then a site run on the inputs the driver left.
  alone=$work/alone_$polygon
  make_drive "$alone" "${land[$polygon]}" "$polygon"
  "$run" --drive "$alone" --region --quiet 2>/dev/null && "$run" --drive "$alone" --quiet
  check "$polygon: its records in the region equal those of its region alone" \
    'same_records "$work/$region" "$polygon" "$alone" "$polygon"'
  check "$polygon: its records equal those of a site run of it" 'same_records "$alone" "$polygon" "$alone" 0'
done
check "the wetland polygons ran as wetland on the observed water table" \
  '[ "$(head -n 1 "$work/wetland/DATA/INPUTS/land")" = 1 ] &&
   awk "NR == 3 { exit !(\$2 > -0.46 && \$2 < -0.04) }" "$work/wetland/DATA/RECORD/Day_Hydrology_1_W1"'
check "the upland polygons ran as upland" '[ "$(head -n 1 "$work/upland/DATA/INPUTS/land")" = 0 ]'

# A wetland region without the site's observed water table stops before
# any polygon runs.
make_drive "$work/dry" 1 W1
rm "$work/dry/DATA/INPUTS/WTfile_1"
"$run" --drive "$work/dry" --region >"$work/dry.out" 2>"$work/dry.err"
status=$?
check "a wetland region without WTfile_1 is refused" \
  '[ $status -ne 0 ] && grep -q "WTfile_1, for simulated year 1, is missing" "$work/dry.err" && [ ! -e "$work/dry/DATA/RECORD/Day_Climate_1_W1" ]'

# The polygon Monte Carlo: two samples, each keeping the Region's land
# type; the program goes on after its closing message.
for region in upland wetland; do
  polygon=P1
  [ $region = wetland ] && polygon=W2
  printf '%s\n2\n' $polygon >"$work/$region/DATA/INPUTS/MonteCarlo.txt"
  "$run" --drive "$work/$region" --monte-carlo >"$work/mc.out" 2>"$work/mc.err"
  status=$?
  check "the $region Monte Carlo run ends cleanly" '[ $status -eq 0 ] && grep -q "Run finished" "$work/mc.out"'
  check "it says so" 'grep -q "The Monte Carlo test is accomplished" "$work/mc.err"'
  type=0
  [ $region = wetland ] && type=1
  check "the last $region sample kept the polygon's land type" '[ "$(head -n 1 "$work/$region/DATA/INPUTS/land")" = $type ]'
  cat "$work/mc.err" >>"$work/$region.err"
done
# Three samples on a drive where no region ran before, so no understory or
# ground file lies there: each sample writes every file it reads and keeps
# its records and tables under a name of its own.
make_drive "$work/mc_fresh" 0 P1
printf 'P1\n3\n' >"$work/mc_fresh/DATA/INPUTS/MonteCarlo.txt"
"$run" --drive "$work/mc_fresh" --monte-carlo >"$work/mc_fresh.out" 2>"$work/mc_fresh.err"
status=$?
check "a Monte Carlo test on a fresh drive runs" \
  '[ $status -eq 0 ] && grep -q "The Monte Carlo test is accomplished" "$work/mc_fresh.err"'
fresh=$work/mc_fresh/DATA/RECORD
check "three samples keep three sets of records" \
  '[ "$(ls "$fresh"/MultiYrC_P1-*_max | wc -l)" -eq 3 ] && [ "$(ls "$fresh"/Day_Climate_1_P1-* | wc -l)" -eq 3 ]'
for j in 1 2 3; do
  check "sample $j: its table holds its one year" \
    '[ "$(wc -l <"$(ls "$fresh"/MultiYrC_P1-${j}_*_max)")" -eq 2 ] && grep -q "^P1-$j   1 " "$fresh"/MultiYrGas_P1-${j}_*_max'
done
cat "$work/mc_fresh.err" >>"$work/upland.err"

# A test that would run no sample says so and fails, instead of closing
# as accomplished: a polygon no line of the file names, a size of 0.
for choice in 'P9 3' 'P1 0'; do
  printf '%s\n%s\n' $choice >"$work/mc_fresh/DATA/INPUTS/MonteCarlo.txt"
  "$run" --drive "$work/mc_fresh" --monte-carlo >"$work/mc_none.out" 2>"$work/mc_none.err"
  status=$?
  check "a Monte Carlo test of $choice fails and says it ran no sample" \
    '[ $status -ne 0 ] && grep -q "no sample" "$work/mc_none.err" && ! grep -q "accomplished" "$work/mc_none.err"'
done

# A region of two years: the polygon's one climate file serves both.
make_drive "$work/two_years" 0 P1
printf '%s 0 2 0' "$work/two_years/DATA/INPUTS/polygons.txt" >"$work/two_years/DATA/INPUTS/Region"
"$run" --drive "$work/two_years" --region >/dev/null 2>"$work/two_years.err"
status=$?
check "a region of two years runs both years of each profile" \
  '[ $status -eq 0 ] && [ "$(wc -l <"$work/two_years/DATA/RECORD/Day_Climate_2_P1")" -ge 365 ] &&
   [ "$(wc -l <"$(ls "$work/two_years/DATA/RECORD/"MultiYrC_P1_*_min)")" -eq 3 ]'

# The inputs and records of a drive, each file with its checksum.
tree_sums() { (cd "$1/DATA" && find INPUTS RECORD -type f -exec md5sum {} + 2>/dev/null | sort -k 2); }
# A drive of polygons whose species library is laid, with the program's
# input-set choice as every start leaves it.
make_refused_drive() {
  make_drive "$@"
  mkdir -p "$1/DATA/lib_forest" "$1/DATA/RECORD"
  cp "$examples/../Library/lib_forest/"*.txt "$1/DATA/lib_forest/"
  printf '0\nno_call\n' >"$1/DATA/INPUTS/mode"
}
line[B1]="P2 45.0 0.8 17 1 0 6.0 5.0 0.30 0.10 90000 40000 $climate/seattle_1.txt"
line[B2]="P2 45.0 0.8 2 1 0 6.0 5.0 0.30 0.10 90000 40000 $climate/none.txt"
polygons='\DATA\INPUTS\polygons.txt'
refused_said="No polygon was run: the run wrote none of the polygons' inputs and no record."
n=0
while IFS='|' read -r label driver second remove said; do
  n=$((n + 1))
  drive=$work/refused$n
  make_refused_drive "$drive" 0 P1 "$second"
  [ -n "$remove" ] && rm "$drive/DATA/lib_forest/$remove"
  [ "$driver" = monte-carlo ] && printf 'P2\n2\n' >"$drive/DATA/INPUTS/MonteCarlo.txt"
  # The file counts three polygons where two follow.
  [ "$label" = "three counted, two given" ] && sed -i '2s/.*/3/' "$drive/DATA/INPUTS/polygons.txt"
  said=${said//@FILE@/$drive/DATA/INPUTS/polygons.txt}
  tree_sums "$drive" >"$work/before$n"
  "$run" --drive "$drive" --$driver >"$work/refused$n.out" 2>"$work/refused$n.err"
  status=$?
  check "$label: forestvesk-run --$driver is refused with status 1, naming the file, the line and the value" \
    '[ $status -eq 1 ] && grep -qF "$said" "$work/refused$n.err" &&
     grep -qF "$refused_said" "$work/refused$n.err"'
  tree_sums "$drive" >"$work/after$n"
  check "$label: no polygon ran and nothing in INPUTS or RECORD changed" \
    'cmp -s "$work/before$n" "$work/after$n" && [ ! -e "$drive/DATA/RECORD/Day_Climate_1_P1" ]'
  if [ -n "$forestvesk" ]; then
    command=32789
    [ "$driver" = monte-carlo ] && command=32793
    # Run > Monte Carlo asks for the polygon first: P2 and two samples.
    { echo "command $command"
      [ "$driver" = monte-carlo ] && printf 'select 1085 1\nset 1086 2\nclick 1\n'
      printf 'command 32779\nclick 2\n'; } >"$work/refused$n.script"
    QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$work/xdg \
      "$forestvesk" --drive "$drive" --script "$work/refused$n.script" >"$work/window$n.out" 2>&1
    status=$?
    tree_sums "$drive" >"$work/after-window$n"
    check "$label: the window's Run says the same and the program goes on" \
      '[ $status -eq 0 ] && grep -qF "$said" "$work/window$n.out" && cmp -s "$work/before$n" "$work/after-window$n"'
  fi
done <<CASES
species code 17|region|B1||The polygon file @FILE@ cannot be run: line 4: the upperstory species code of polygon P2 is 17; it must lie between 0 and 16.
Forest2.txt missing|region|P2|Forest2.txt|The polygon file @FILE@ cannot be run: line 4: polygon P2 needs the species library file \DATA\lib_forest\Forest2.txt, which is missing.
Forest0.txt missing|region|P2|Forest0.txt|The polygon file @FILE@ cannot be run: line 3: polygon P1 needs the species library file \DATA\lib_forest\Forest0.txt, which is missing.
a climate file missing|region|B2||The polygon file @FILE@ cannot be run: line 4: the climate file of polygon P2 cannot be used: Can not find file $climate/none.txt.
three counted, two given|region|P2||The polygon file @FILE@ cannot be run: line 4: the file ends before the name of polygon 3 of 3.
the Monte Carlo polygon's species code 17|monte-carlo|B1||The polygon file @FILE@ cannot be run: line 4: the upperstory species code of polygon P2 is 17; it must lie between 0 and 16.
CASES

# The program's start writes the input-set choice \DATA\INPUTS\mode (and
# makes SAVE) before any command. On a drive that had neither, Run > Region's
# refusal says only what is true: the run wrote none of the polygons' inputs
# and no record (every other file is as it was), not that no input was
# written.
if [ -n "$forestvesk" ]; then
  drive=$work/refused_fresh
  make_drive "$drive" 0 P1 B1
  mkdir -p "$drive/DATA/lib_forest"
  cp "$examples/../Library/lib_forest/"*.txt "$drive/DATA/lib_forest/"
  tree_sums "$drive" >"$work/fresh_before"
  printf 'command 32789\ncommand 32779\nclick 2\n' >"$work/fresh.script"
  QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$work/xdg \
    "$forestvesk" --drive "$drive" --script "$work/fresh.script" >"$work/fresh.out" 2>&1
  status=$?
  tree_sums "$drive" | grep -v ' INPUTS/mode$' >"$work/fresh_after"
  check "on a drive the start wrote mode on, Run > Region's refusal says only what is true" \
    '[ $status -eq 0 ] && [ -s "$drive/DATA/INPUTS/mode" ] && [ -d "$drive/DATA/INPUTS/SAVE" ] &&
     grep -qF "$refused_said" "$work/fresh.out" && ! grep -qiE "no input (or record )?(was|were) written" "$work/fresh.out" &&
     cmp -s "$work/fresh_before" "$work/fresh_after"'
fi

# A gridded cell whose understory's species library file is missing.
grid=$work/grid_refused
mkdir -p "$grid/DATA/INPUTS" "$grid/DATA/RECORD" "$grid/DATA/lib_forest"
cp "$examples/../Library/lib_forest/"*.txt "$grid/DATA/lib_forest/"
rm "$grid/DATA/lib_forest/Forest0.txt"
printf '0\nno_call\n' >"$grid/DATA/INPUTS/mode"
echo 1 >"$grid/DATA/INPUTS/LandType"
printf '1  45.000000\n1\n0.020000  0.200000  6.000000  0.000000\n ' >"$grid/DATA/INPUTS/GridInputs"
cp "$climate/seattle_1.txt" "$grid/DATA/RECORD/Climate"
tree_sums "$grid" >"$work/grid_before"
"$run" --drive "$grid" --grid >/dev/null 2>"$work/grid_refused.err"
status=$?
tree_sums "$grid" >"$work/grid_after"
check "a gridded cell without Forest0.txt is refused with status 1, naming it, and changes nothing" \
  '[ $status -eq 1 ] && grep -qF "needs the species library file \DATA\lib_forest\Forest0.txt" "$work/grid_refused.err" &&
   grep -qF "The cell was not run: the run wrote none of its inputs and no record." "$work/grid_refused.err" &&
   cmp -s "$work/grid_before" "$work/grid_after"'

[ $failures -eq 0 ] || cat "$work"/*.err
[ $failures -eq 0 ]
