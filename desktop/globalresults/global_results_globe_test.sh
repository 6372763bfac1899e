#!/usr/bin/env bash
# The global result post-processing on real cells of the global test
# database, headless: the country cut (32905) takes New Zealand out of the
# Oceania database; its seven tables are laid out as the regional tables
# Region > Input reads (no tool of the program does this); region-run runs
# one year of option "1 Full/No irrigation + Soil max/min"; Tools > "Process
# global simulation results" runs the steps with the cut's irrigation table;
# a country total is checked against the sum of its cells' area x rate taken
# from the flux table here; then the globe map, Oceania's map and the crop
# summaries are drawn from the results. Pictures are kept in $VESK_SHOTS
# when it names a folder.
#   global_results_globe_test.sh VESK95 REGION_RUN TEST_GLOBE MAPS_TESTS
set -u
vesk95=$1
regionrun=$2
testdb=$3
mapstests=$4
. "$(dirname "$0")/../regional/script_test_common.sh"
# Hard links: the tools replace files whole, so the shared database stays as made.
cp -al "$testdb/ManureVESK" "$drive/"
globe=$drive/ManureVESK/Database/Globe
country=NewZealand
year=2000

# The country cut: Oceania (continent 5), its second country.
cat >"$work/cut.script" <<SCRIPT
command 32905
select 1356 4
select 1374 1
click 1
SCRIPT
"$vesk95" --drive "$drive" --script "$work/cut.script" >/dev/null 2>"$work/err-cut"
check "the country cut runs (exit 0)" '[ $? -eq 0 ]'
cells=$(($(wc -l <"$globe/${country}_1.txt") - 1))
check "the cut holds $country's cells ($cells)" '[ $cells -gt 100 ] && [ $(grep -c " $country " "$globe/${country}_1.txt") -eq $cells ]'

# The cut's tables as a regional database: the cell table gives the climate
# and soil table (the country's ID as the cells' country word, N deposition
# as rain N), the crop tables (_2, _3, _5, _6) one cropping system per crop
# column with its area, dates and fertilizer rate (urea), the crop library
# the crop parameters; no tillage, manure, flooding or farms. The climate
# copies become the region's library of the year, precipitation in cm.
gis=$drive/ManureVESK/Database/$country/GIS
mkdir -p "$gis" "$drive/ManureVESK/Database/$country/lib_clim/$year"
db=$gis/$country
awk -v c="$country" 'NR == 1 { print c " climate and soil of each grid cell"
    print "21 CellID Country Name Longitude Latitude Climate RainN SOCmax SOCmin Claymax Claymin pHmax pHmin BDmax BDmin V16 V17 V18 I19 I20 I21"
    print "3 DryYear MidYear WetYear"; next }
  { print $1, $2, $3 "_" $1, $4, $5, $6, $7, $9, $10, $11, $12, $13, $14, $15, $16, 0, 0, 0, 0, 0, 0 }' \
  "$globe/${country}_1.txt" >"${db}_ClimateSoil.txt"
# Row 2 of _2 names the crops, row 3 their crop type codes.
read -r -a names < <(sed -n 2p "$globe/${country}_2.txt")
read -r -a codes < <(sed -n 3p "$globe/${country}_2.txt")
n=${names[0]}
heading() { echo "$country $1 of each cropping system"; echo "${names[*]}"; echo "SystemCode ${codes[*]:1}"; }
{ heading "crop area (ha)"; tail -n +4 "$globe/${country}_2.txt"; } >"${db}_CropArea.txt"
{ heading PlantingHarvestDates
  tail -n +4 "$globe/${country}_5.txt" | awk '{ printf "%s", $1; for (i = 2; i <= NF; i++) printf " %s", ($i == "0" ? "/1_365" : "/" $i); print "" }'
} >"${db}_PlantingHarvestDates.txt"
# The rate of a crop column is that of its crop type in _3.
{ heading Fertilization
  paste -d' ' <(tail -n +4 "$globe/${country}_6.txt") <(tail -n +4 "$globe/${country}_3.txt") |
    awk -v n="$n" -v codes="${codes[*]:1}" -v fc="$(awk 'NR == 3 { $1 = ""; print }' "$globe/${country}_3.txt")" '
    BEGIN { split(codes, sc, " "); k = split(fc, f, " "); for (j = 1; j <= k; j++) col[f[j]] = j }
    { printf "%s", $1
      for (i = 1; i <= n; i++) { day = $(i + 1); rate = $(n + 2 + col[sc[i]])
        printf " %s", (day > 0 && rate > 0 ? sprintf("/%d_3_%.1f", day, rate) : "0") }
      print "" }'
} >"${db}_Fertilization.txt"
for kind in ResidueManagement Tillage ManureAmendment Flooding; do
  { heading $kind; tail -n +4 "$globe/${country}_2.txt" | awk -v n="$n" '{ printf "%s", $1; for (i = 1; i <= n; i++) printf " 0"; print "" }'; } \
    >"${db}_$kind.txt"
done
library=$(dirname "$0")/../../data/Library/lib_crop/Crop_parameters.txt
{ echo "$country crop parameters: maximum grain (kg C/ha), unused, water demand (mm)"
  echo "$n ${codes[*]:1}"; echo "CropCode ${codes[*]:1}"
  words=$(awk -v codes="${codes[*]:1}" 'BEGIN { k = split(codes, c, " ") }
    NR > 2 { w[$1] = sprintf("/%.0f_0_%.0f", $3 * $4, $12) } END { for (i = 1; i <= k; i++) printf " %s", w[c[i]] }' "$library")
  tail -n +4 "$globe/${country}_2.txt" | awk -v w="$words" '{ print $1 w }'
} >"${db}_CropParameter.txt"
{ echo "$country livestock farms of each grid cell"; echo "CellID Farms"; echo "(no farms)"
  tail -n +2 "$globe/${country}_1.txt" | awk '{ print $1, 0 }'; } >"${db}_Livestock.txt"
for f in "$globe/${country}"_*_2000_2000; do
  name=${f##*/${country}_}; name=${name%_2000}
  awk 'NR == 1 { print "Day Tmax Tmin Prec(cm)"; next } { printf "%s %s %s %.3f\n", $1, $2, $3, $4 / 100 }' "$f" \
    >"$drive/ManureVESK/Database/$country/lib_clim/$year/$name"
done
check "a climate file per cell" '[ $(ls "$drive/ManureVESK/Database/$country/lib_clim/$year" | wc -l) -eq $cells ]'

# Region > Input: one year, option "1 Full/No irrigation + Soil max/min",
# from start cell $first (the country's last 60 cells, so that the test stays
# short; VESK_FIRST_CELL=1 runs the whole country).
first=${VESK_FIRST_CELL:-$((cells - 59))}
cat >"$work/input.script" <<SCRIPT
command 32795
answer file ${db}_CropArea.txt
click 1245
set 1105 $country
leave 1105
set 1107 baseline
set 1109 1
leave 1109
set 1111 $year
set 1112 $first
select 1126 0
select 1129 0
click 1380
click 1169
click 1
click 1386
click 1
SCRIPT
"$vesk95" --drive "$drive" --script "$work/input.script" >/dev/null 2>"$work/err-input"
check "Region > Input writes a cell file per cell" \
  '[ $(ls "$drive/ManureVESK/Result/Inter/RegionFiles/$country" 2>/dev/null | wc -l) -eq $cells ]'
"$regionrun" --drive "$drive" --region --workers "${VESK_WORKERS:-2}" >/dev/null 2>"$work/err-run"
check "region-run ends well" '[ $? -eq 0 ]'
record=$record/Region/$country/baseline
prefix=$record/$country
check "the run writes the four flux tables" \
  'for v in FullIrri_max FullIrri_min ZeroIrri_max ZeroIrri_min; do [ $(wc -l <"${prefix}_${v}_flux.csv") -gt 2 ] || exit 1; done'

# The steps by script: pick the table, button 2 (area x rate, sum per cell,
# the irrigation file dialog with the cut's _4 table, the weighting, per
# country, per hectare), then button 3 and button 4 again from Region > Data
# process; the dialog stays open after each.
irri=$globe/${country}_4.txt
cat >"$work/steps.script" <<SCRIPT
command 32911
check 1587 1
set 1025 1
answer file ${prefix}_FullIrri_max_flux.csv
click 1377
click 1360
answer file $irri
click 1555
click 1
shot $shots/global-results-globe-done.png
click 2
command 32906
click 1366
answer file $irri
click 1555
click 1
click 1379
click 2
SCRIPT
"$vesk95" --drive "$drive" --script "$work/steps.script" >/dev/null 2>"$work/err-steps"
status=$?
check "the steps run and the program goes on (exit 0)" '[ $status -eq 0 ]'
for v in FullIrri_max FullIrri_min ZeroIrri_max ZeroIrri_min IrriWeighed_max IrriWeighed_min; do
  check "$v: non-empty _sum, _total, _region and _region_HaAve" \
    "for s in _sum _total _region _region_HaAve; do [ \$(wc -l <\"${prefix}_${v}\$s\") -gt 2 ] || exit 1; done"
done
check "each step's done message (button 2, button 3, button 4)" \
  '[ $(grep -c ": Step 4 is done$" "$work/err-steps") = 3 ] && [ $(grep -c ": Done$" "$work/err-steps") = 5 ]'

# The sums check: the country's total of the year equals the sum over its
# cells and systems of area x rate in the flux table, within the written
# rounding (a whole unit per cell line). The cells' country word is the ID.
id=$(awk -v c="$country" '$3 == c { print $2; exit }' "$drive/ManureVESK/Library/Lib_globe/CountryID.txt")
sumcheck() {  # $1 variant, $2 flux column, $3 _region column, $4 factor[, $5 the crop of slot 1]
  awk -F, -v col="$2" -v f="$4" -v id="$id" -v crop="${5:-}" \
    'NR > 2 && $5 + 0 == 1 && $51 + 0 == id && (crop == "" || $17 + 0 == crop) { s += $4 * $col * f; if (!($1 in seen)) n++; seen[$1] }
    END { printf "%.2f %d\n", s, n }' "${prefix}_$1_flux.csv" >"$work/expect"
  awk -v col="$3" -v id="$id" 'NR > 2 && $1 == id && $3 == 1 { print $col }' "${prefix}_$1_region" >"$work/got"
  read -r want rows <"$work/expect"
  got=$(cat "$work/got")
  echo "  $1 flux column $2: cells' sum $want over $rows cells, _region $got"
  awk -v w="$want" -v g="$got" -v n="$rows" 'BEGIN { d = w - g; if (d < 0) d = -d; exit !(g != "" && n > 0 && d <= n * 0.5 + 1) }'
}
check "$country ($id) total Soil-CO2 (ZeroIrri_max) = sum of area x rate" 'sumcheck ZeroIrri_max 15 8 1'
check "$country total N2O (FullIrri_min) = sum of area x rate" 'sumcheck FullIrri_min 30 21 1'
check "$country total irrigation water (FullIrri_max) = sum of area x rate x 10" 'sumcheck FullIrri_max 47 38 10'
check "$country total corn grain C (ZeroIrri_min) = sum of area x rate of the maize rows" 'sumcheck ZeroIrri_min 20 11 1 1'
# The weighted run: each cell's full- and no-irrigation totals mixed by the
# cell's irrigated share in the cut's _4 table (percent).
weighcheck() {  # $1 soil, $2 flux column, $3 _region column
  awk -F, -v col="$2" -v id="$id" 'FNR == 1 { file++ }
    file == 1 && FNR > 1 { split($0, w, " "); share[w[1] + 0] = w[2] / 100; next }
    FNR > 2 && $5 + 0 == 1 && $51 + 0 == id { v[file, $1 + 0, $2 + 0] = $4 * $col; cell[$1 + 0, $2 + 0] = $1 + 0 }
    END { for (k in cell) { split(k, p, SUBSEP); f = share[cell[k]]; s += f * v[2, p[1], p[2]] + (1 - f) * v[3, p[1], p[2]] }
          printf "%.2f\n", s }' "$irri" "${prefix}_FullIrri_$1_flux.csv" "${prefix}_ZeroIrri_$1_flux.csv" >"$work/expect"
  want=$(cat "$work/expect")
  got=$(awk -v col="$3" -v id="$id" 'NR > 2 && $1 == id && $3 == 1 { print $col }' "${prefix}_IrriWeighed_$1_region")
  echo "  IrriWeighed_$1 flux column $2: cells' weighted sum $want, _region $got"
  awk -v w="$want" -v g="$got" -v n="$cells" \
    'BEGIN { d = w - g; if (d < 0) d = -d; exit !(g != "" && d <= n * 0.5 + 1) }'
}
check "$country weighted Soil-CO2 (soil max) = cells' irrigated share x full + rest x none" 'weighcheck max 15 8'
check "$country weighted N2O (soil min) = cells' irrigated share x full + rest x none" 'weighcheck min 30 21'
check "the country lines name $country, the globe follows" \
  'for v in ZeroIrri_max IrriWeighed_min; do grep -q "^ *$id .* $country *\$" "${prefix}_${v}_region" &&
     grep -q "^ *1000 .* Globe *\$" "${prefix}_${v}_region" || exit 1; done'

# The maps (globe and Oceania, grain yield and N2O) and the summaries of
# corn, drawn and written by the area's own functions from these results.
VESK_RESULT_DRIVE=$drive VESK_RESULT_PREFIX='\ManureVESK\Result\Record\Region\'$country'\baseline\'$country \
  VESK_RESULT_REGION=Oceania VESK_RESULT_SHOTS=$shots \
  "$mapstests" --gtest_filter=ResultMaps.PicturesOfARegionalRun >"$work/err-maps" 2>&1
check "the globe and Oceania maps are drawn" \
  'grep -q "^\[  PASSED  \] 1 test" "$work/err-maps" && for m in globe_4 Oceania_4 globe_9 Oceania_9; do [ -s "$shots/result_map_$m.png" ] || exit 1; done'
summary=$drive/ManureVESK/Result/Record/Region/crop_summary_1.csv
maize=$(awk -F, -v id="$id" 'NR > 2 && $51 + 0 == id && $17 + 0 == 1 && $4 > 0 { n++; a += $4 } END { printf "%d %.0f", n, a }' \
  "${prefix}_ZeroIrri_max_flux.csv")
check "the corn summary has a line per maize cell, their area ($maize ha)" \
  '[ "$(awk -F, "NR > 2 { n++; a += \$3 } END { printf \"%d %.0f\", n, a }" "$summary")" = "$maize" ]'
check "the country corn line of $country holds the maize area" \
  'awk -F, -v id="$id" -v a="${maize#* }" "\$1 + 0 == id && \$3 + 0 == 1 && \$4 + 0 == a { ok = 1 } END { exit !ok }" \
     "$drive/ManureVESK/Result/Record/Region/Continent_crop_yield.csv"'

[ $failures -eq 0 ] || { cat "$work"/err-* >&2; exit 1; }
