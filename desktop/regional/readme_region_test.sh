#!/usr/bin/env bash
# The README's region commands, taken from the README itself and run as they
# stand in a scratch tree that looks like a built clone (the source's data
# folder and the build's programs, a fresh build/drive): Region > Input by
# script, region-run, Region > Run by script. Each run must say it is done
# and leave the flux table of every cropped cell; a README that drifts from
# what runs fails here.
set -u
source=$1
build=$2
. "$(dirname "$0")/script_test_common.sh"

# The first sh block after the paragraph that introduces the example region.
awk '/^A region \(`data\/examples\/region-usdemo`/ { found = 1 }
     found && /^```sh$/ { inside = 1; next }
     inside && /^```$/ { exit }
     inside { print }' "$source/README.md" >"$work/commands.sh"
check "the README has the region commands" 'grep -q "region-run" "$work/commands.sh" && grep -q "input.script" "$work/commands.sh"'

run_readme_commands
check "the commands run in order and end with status 0" '[ $status -eq 0 ]'
check "Region > Input built the cells" '[ -s "$tree/build/drive/ManureVESK/Result/Inter/RegionFiles/UsDemo/UsDemo_6" ] && grep -q ": Done$" "$work/err"'
check "region-run and Region > Run both say the simulation is accomplished" \
  '[ "$(grep -c ": The simulation is accomplished$" "$work/err")" = 2 ]'
table=$tree/build/drive/ManureVESK/Result/Record/Region/UsDemo/baseline/UsDemo_ZeroIrri_ave_flux.csv
# Five cropped cells x three systems x four years.
check "the flux table holds every cropped cell's years" '[ "$(tail -n +3 "$table" | wc -l)" = 60 ]'

[ $failures -eq 0 ] || { cat "$work/commands.sh" "$work/err" >&2; exit 1; }
