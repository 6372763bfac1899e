#!/usr/bin/env bash
# The README's roads to the result tools, the county uncertainty wizard, the
# frequency distribution and the drought prediction on the example region,
# taken from the README itself and run as they stand in a scratch tree that
# looks like a built clone (the source's data folder, the build's programs,
# fresh drives). Each road must end with status 0 and leave what its
# paragraph promises; a README that drifts from what runs fails here.
set -u
source=$1
build=$2
. "$(dirname "$0")/script_test_common.sh"

# Every sh block from the paragraph that introduces these roads up to the
# next heading.
awk '/^The result tools, the county uncertainty wizard/ { found = 1 }
     found && /^## / { exit }
     found && /^```sh$/ { inside = 1; next }
     inside && /^```$/ { inside = 0; next }
     inside { print }' "$source/README.md" >"$work/commands.sh"
check "the README has the roads" \
  'grep -q "results.script" "$work/commands.sh" && grep -q "uncertainty.script" "$work/commands.sh" && grep -q "drought.script" "$work/commands.sh"'

run_readme_commands
check "the commands run in order and end with status 0" '[ $status -eq 0 ]'

results=$tree/build/drive-results/ManureVESK/Result
check "the four flux tables of both irrigation runs on both soil extremes" \
  'for v in FullIrri_max FullIrri_min ZeroIrri_max ZeroIrri_min; do [ -s "$results/Record/Region/UsDemo/results/UsDemo_${v}_flux.csv" ] || exit 1; done'
run=$results/Record/Region/UsDemo/results/UsDemo
# Each row of a soil extreme's two flux tables side by side: the same cell,
# system and year, the rain-fed run's irrigation water (H2Oirri, mm) 0 and
# the fully irrigated run's twice its transpiration (H2Otran): by sprinkler
# the automatic irrigation brings twice the day's demand, all of which the
# crops take (a run that took furrow's factor whatever the method gave three
# times). Both are printed in whole mm, so they may part by 1.5. Its number
# of rows; none when they part.
irrigated_rows() {  # $1 max or min
  awk -F, 'FNR == 1 { for (i = 1; i <= NF; i++) { n = $i; gsub(/ /, "", n); if (n == "H2Oirri") c = i; if (n == "H2Otran") t = i } }
           FNR <= 2 { next }
           FNR == NR { key[FNR] = $1 $3 $5; zero[FNR] = $c + 0; rows = FNR; next }
           !(FNR in key) || key[FNR] != $1 $3 $5 || zero[FNR] != 0 || $c + 0 <= 0 { bad = 1 }
           $c - 2 * $t > 1.5 || 2 * $t - $c > 1.5 { bad = 1 }
           END { if (!bad && c && t && rows > 2 && NR == 2 * rows) print rows - 2 }' "${run}_ZeroIrri_$1_flux.csv" "${run}_FullIrri_$1_flux.csv"
}
check "the fully irrigated runs get twice their transpiration, the rain-fed ones nothing, row by row" \
  '[ "$(irrigated_rows max)" -gt 0 ] 2>/dev/null && [ "$(irrigated_rows min)" -gt 0 ] 2>/dev/null'
# Whether the irrigation-weighted cell and country tables differ from both
# runs' (they are one run's when the two runs are alike).
weighted_apart() {
  local s t
  for s in max min; do
    for t in total region; do
      cmp -s "${run}_IrriWeighed_${s}_$t" "${run}_FullIrri_${s}_$t" && return 1
      cmp -s "${run}_IrriWeighed_${s}_$t" "${run}_ZeroIrri_${s}_$t" && return 1
      [ -s "${run}_IrriWeighed_${s}_$t" ] || return 1
    done
  done
}
check "the steps wrote the irrigation-weighted map tables, unlike either run's" \
  '[ $(wc -l <"${run}_IrriWeighed_max.txt") -gt 2 ] && weighted_apart'
maize_cells() { awk -F, 'NR > 2 && $2 + 0 == 1 && $3 + 0 > 0' "$results/Record/Region/crop_summary_1.csv" | wc -l; }
check "the maize summary holds the five cropped cells, and the country line" \
  '[ "$(maize_cells)" = 5 ] && grep -q "^ *231, " "$results/Record/Region/Continent_crop_yield.csv"'
check "the wizard's files were laid where the program reads them" \
  '[ "$(cat "$results/Inter/SelectedCounty.txt")" = "UsDemo 53033 1" ] && [ -s "$results/Inter/SoilRanges.txt" ]'
check "the cell selection names King county's cell" '[ "$(head -1 "$results/Inter/SelectSite.txt")" = "840  King_WA  53033" ]'
check "no file was missing on the way" '! grep -q -i "can not open\|cannot open" "$work/err"'
check "the drought prediction's dry, mid and wet years" \
  'for k in dry mid wet; do [ "$(wc -l <"$tree/build/drive-drought/ManureVESK/Result/Record/Site/Day_FieldCrop_2_$k.csv")" -ge 369 ] || exit 1; done'
for picture in result-map uncertainty-wizard frequency-distribution drought-prediction; do
  check "the picture $picture.png" '[ -s "$tree/build/$picture.png" ]'
done
[ -z "${VESK_SHOTS:-}" ] || cp "$tree"/build/*.png "$shots/"

[ $failures -eq 0 ] || { cat "$work/commands.sh" "$work/err" >&2; exit 1; }
