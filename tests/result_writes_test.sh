#!/usr/bin/env bash
# What the headless hosts write, at known points. VESK_FAIL_WRITE fails the
# first write of the file it names as a full drive would: veskgo-run and
# forestvesk-run then end non-zero, naming the file and the reason, whichever
# file of the run it is. A symbolic link planted at a result's name, pointing
# off the drive, is replaced by the result: what it pointed to is left as it
# was, and the result on the drive is the one a run without the link writes.
set -u
veskgo_run=$1
forest_run=$2
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
source "$(dirname "$0")/script_checks.sh"

outside=$work/outside
mkdir -p "$outside"
# A file off the drive standing for one the runs must never touch.
plant_target() { printf 'not a result\n' >"$outside/$1"; }
untouched() { [ "$(cat "$outside/$1")" = "not a result" ]; }

# ---- The field engine ------------------------------------------------------
field=$work/field
site=$field/ManureVESK/RESULT/RECORD/Site
"$veskgo_run" --drive "$field" --example seattle-corn --quiet >/dev/null 2>"$work/err-clean"
status=$?
check "field: a run on a sound drive exits 0" '[ $status -eq 0 ] && [ ! -s "$work/err-clean" ]'
inter=$(find "$field/ManureVESK/RESULT" -maxdepth 1 -iname inter)
cp -r "$site" "$work/clean-site"
cp -r "$inter" "$work/clean-inter"

# File (the tail VESK_FAIL_WRITE names), and the path the message names.
while read -r tail named; do
  VESK_FAIL_WRITE=$tail "$veskgo_run" --drive "$field" --example seattle-corn --quiet >/dev/null 2>"$work/err"
  status=$?
  check "field: a full drive at $tail ends the run non-zero" '[ $status -ne 0 ]'
  check "field: ... naming the file and the reason" \
    'grep -qF "Cannot write \\ManureVESK\\RESULT\\$named: No space left on device" "$work/err"'
  check "field: ... and no other complaint" '[ "$(grep -c . "$work/err")" -eq 1 ]'
done <<'EOF'
INPUTS/cropini-5 INPUTS\cropini-5
INPUTS/cropini-3 INPUTS\cropini-3
INPUTS/soil-2 INPUTS\soil-2
FarmField_1/Day_SoilN_2.csv RECORD\Site\FarmField_1\Day_SoilN_2.csv
FarmField_1/Multi_year_water.csv RECORD\Site\FarmField_1\Multi_year_water.csv
FarmField_1/Multi_year_summary.csv RECORD\Site\FarmField_1\Multi_year_summary.csv
Inter/Summary-4 Inter\Summary-4
FarmField_1/AnnualReport_CroppingSystem_Yr3.txt RECORD\Site\FarmField_1\AnnualReport_CroppingSystem_Yr3.txt
EOF
# The last year's crop file: the table holds no row of a year whose crop
# file was lost, and the file is not left empty for a run to go on from.
VESK_FAIL_WRITE=INPUTS/cropini-5 "$veskgo_run" --drive "$field" --example seattle-corn --quiet >/dev/null 2>&1
check "field: a lost last crop file is not left behind" '[ ! -e "$field/ManureVESK/RESULT/INPUTS/cropini-5" ]'

# Links at each kind of result, planted on a drive a run has laid.
"$veskgo_run" --drive "$field" --quiet >/dev/null 2>&1
links="FarmField_1/Day_SoilC_1.csv FarmField_1/Multi_year_summary.csv FarmField_1/AnnualReport_CroppingSystem_Yr2.txt"
for link in $links; do
  target=$(basename "$link")
  plant_target "$target"
  rm -f "$site/$link"
  ln -s "$outside/$target" "$site/$link"
done
plant_target Summary-1
rm -f "$inter/Summary-1"
ln -s "$outside/Summary-1" "$inter/Summary-1"
"$veskgo_run" --drive "$field" --quiet >/dev/null 2>"$work/err-links"
status=$?
check "field: a run over links exits 0" '[ $status -eq 0 ] && [ ! -s "$work/err-links" ]'
for link in $links; do
  target=$(basename "$link")
  check "field: $target's link target is untouched" 'untouched "$target"'
  check "field: $target is on the drive, no link" '[ -f "$site/$link" ] && [ ! -L "$site/$link" ]'
done
for link in FarmField_1/Day_SoilC_1.csv FarmField_1/Multi_year_summary.csv; do
  check "field: $link is the result a run without links writes" 'cmp -s "$site/$link" "$work/clean-site/$link"'
done
check "field: Summary-1's link target is untouched" 'untouched Summary-1'
check "field: Summary-1 is the result a run without links writes" \
  '[ ! -L "$inter/Summary-1" ] && cmp -s "$inter/Summary-1" "$work/clean-inter/Summary-1"'

# ---- The forest model ------------------------------------------------------
forest=$work/forest
records=$forest/DATA/RECORD
"$forest_run" --drive "$forest" --example forest-seattle --years 1-1 --quiet >/dev/null 2>"$work/forest-clean"
status=$?
check "forest: a run on a sound drive exits 0" '[ $status -eq 0 ] && [ ! -s "$work/forest-clean" ]'
cp -r "$records" "$work/clean-records"

mkdir "$records/Year1_0.new" && rm -f "$records/Year1_0" && mv "$records/Year1_0.new" "$records/Year1_0"
"$forest_run" --drive "$forest" --years 1-1 --quiet >/dev/null 2>"$work/forest-err"
status=$?
check "forest: the annual report's name taken by a folder ends the run non-zero" '[ $status -ne 0 ]'
check "forest: ... saying so" 'grep -qF "cannot create \\DATA\\RECORD\\Year1_0: Is a directory" "$work/forest-err"'
rmdir "$records/Year1_0"

while read -r tail message; do
  VESK_FAIL_WRITE=$tail "$forest_run" --drive "$forest" --years 1-1 --quiet >/dev/null 2>"$work/forest-err"
  status=$?
  check "forest: a full drive at $tail ends the run non-zero" '[ $status -ne 0 ]'
  check "forest: ... naming the file and the reason" \
    'grep -qF "$message: No space left on device" "$work/forest-err"'
done <<'EOF'
RECORD/Year1_0 cannot create \DATA\RECORD\Year1_0
RECORD/Day_Hydrology_1_0 Cannot write \DATA\RECORD\Day_Hydrology_1_0
RECORD/Balance_SoilC_1_0 Cannot write \DATA\RECORD\Balance_SoilC_1_0
EOF

links="Day_Climate_1_0 Day_Gas_1_0.csv Balance_ForestN_1_0 Year1_0"
for link in $links; do
  plant_target "$link"
  rm -f "$records/$link"
  ln -s "$outside/$link" "$records/$link"
done
"$forest_run" --drive "$forest" --years 1-1 --quiet >/dev/null 2>"$work/forest-links"
status=$?
check "forest: a run over links exits 0" '[ $status -eq 0 ] && [ ! -s "$work/forest-links" ]'
for link in $links; do
  check "forest: $link's link target is untouched" 'untouched "$link"'
  check "forest: $link is on the drive, no link" '[ -f "$records/$link" ] && [ ! -L "$records/$link" ]'
  check "forest: $link is the result a run without links writes" 'cmp -s "$records/$link" "$work/clean-records/$link"'
done

# ---- The forest hydrology --------------------------------------------------
# The wetland example's year runs the daily hydrology (DayHydro_<y> and
# Summary.ini); the watershed example runs Run > Hydro's watershed model.
wetland=$work/wetland
"$forest_run" --drive "$wetland" --example wetland-newyork --years 1-1 --quiet >/dev/null 2>"$work/wetland-clean"
status=$?
check "hydrology: a wetland run on a sound drive exits 0" '[ $status -eq 0 ] && [ ! -s "$work/wetland-clean" ]'
cp -r "$wetland/DATA" "$work/clean-wetland"
watershed=$work/watershed
"$forest_run" --drive "$watershed" --example watershed-synthetic --watershed --quiet >/dev/null 2>"$work/watershed-clean"
status=$?
check "hydrology: a watershed run on a sound drive exits 0" '[ $status -eq 0 ] && [ ! -s "$work/watershed-clean" ]'
cp -r "$watershed/DATA" "$work/clean-watershed"

# The drive and the run's options, the file under DATA, and the message a
# full drive at it gives.
hydrology_cases() {
  cat <<'EOF'
wetland --years 1-1|RECORD/DayHydro_1|Can not write file \DATA\RECORD\DayHydro_1
wetland --years 1-1|RECORD/DayHydro_3|Can not write file \DATA\RECORD\DayHydro_3
wetland --years 1-1|RECORD/Summary.ini|Cannot write \DATA\RECORD\Summary.ini
watershed --watershed|RECORD/Statistic|Cannot write \DATA\RECORD\Statistic
watershed --watershed|RECORD/WaterTable|Cannot write \DATA\RECORD\WaterTable
watershed --watershed|INPUTS/result.out|Cannot write \DATA\INPUTS\result.out
watershed --watershed|INPUTS/GridMaxWaterTable|Cannot write \DATA\INPUTS\GridMaxWaterTable
watershed --watershed|INPUTS/GridMinWaterTable|Cannot write \DATA\INPUTS\GridMinWaterTable
watershed --watershed|RECORD/Landuse|Cannot write \DATA\RECORD\Landuse
watershed --watershed|INPUTS/landuseID|Cannot write \DATA\INPUTS\landuseID
watershed --watershed|RECORD/BArray|Cannot write \DATA\RECORD\BArray
watershed --watershed|RECORD/RTrans|Cannot write \DATA\RECORD\RTrans
watershed --watershed|RECORD/Climate|Cannot write \DATA\RECORD\Climate
watershed --watershed|RECORD/PE|Cannot write \DATA\RECORD\PE
EOF
}
while IFS='|' read -r run file message; do
  read -r name options <<<"$run"
  VESK_FAIL_WRITE=$file "$forest_run" --drive "$work/$name" $options --quiet >/dev/null 2>"$work/hydro-err"
  status=$?
  check "hydrology: a full drive at $file ends the run non-zero" '[ $status -ne 0 ]'
  check "hydrology: ... naming the file and the reason" 'grep -qF "$message: No space left on device" "$work/hydro-err"'
done < <(hydrology_cases)

# A link at each of them, pointing off the drive: the run replaces it with
# the result and leaves what it pointed to as it was.
while IFS='|' read -r run file message; do
  read -r name options <<<"$run"
  target=$(basename "$file")
  plant_target "$target"
  rm -f "$work/$name/DATA/$file"
  ln -s "$outside/$target" "$work/$name/DATA/$file"
done < <(hydrology_cases)
for run in "wetland --years 1-1" "watershed --watershed"; do
  read -r name options <<<"$run"
  "$forest_run" --drive "$work/$name" $options --quiet >/dev/null 2>"$work/hydro-links"
  status=$?
  check "hydrology: a $name run over links exits 0" '[ $status -eq 0 ] && [ ! -s "$work/hydro-links" ]'
done
while IFS='|' read -r run file message; do
  read -r name options <<<"$run"
  target=$(basename "$file")
  check "hydrology: $file's link target is untouched" 'untouched "$target"'
  check "hydrology: $file is on the drive, no link" '[ -f "$work/$name/DATA/$file" ] && [ ! -L "$work/$name/DATA/$file" ]'
  check "hydrology: $file is the result a run without links writes" \
    'cmp -s "$work/$name/DATA/$file" "$work/clean-$name/$file"'
done < <(hydrology_cases)

# ---- Laying an example ------------------------------------------------------
# The example's files are laid over links at their names, not through them.
laid=$work/laid
mkdir -p "$laid/DATA/INPUTS" "$laid/ManureVESK/RESULT/INPUTS"
plant_target clim_1.day
ln -s "$outside/clim_1.day" "$laid/DATA/INPUTS/clim_1.day"
"$forest_run" --drive "$laid" --example forest-seattle --years 1-1 --quiet >/dev/null 2>"$work/laid-err"
status=$?
check "example: a forest example laid over a link runs" '[ $status -eq 0 ] && [ ! -s "$work/laid-err" ]'
check "example: ... leaving the link's target untouched" 'untouched clim_1.day'
check "example: ... with the example's weather on the drive" \
  'cmp -s "$laid/DATA/INPUTS/clim_1.day" "$(dirname "$0")/../data/examples/forest-seattle/drive/DATA/INPUTS/clim_1.day"'

exit $((failures > 0))
