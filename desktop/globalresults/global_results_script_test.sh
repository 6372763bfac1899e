#!/usr/bin/env bash
# The global result post-processing on the flux tables of the example region
# UsDemo, headless: Region > Input and region-run write the four tables of
# option "1 Full/No irrigation + Soil max/min"; Tools > "Process global
# simulation results" picks one, and the visible buttons run the steps
# (area x rate, sum per cell, weighting by irrigation, per country, per
# hectare); the dialog stays open after each. A country's total is checked
# against the sum of its cells' area x rate taken from the flux table here.
# Pictures are kept in $VESK_SHOTS when it names a folder.
set -u
vesk95=$1
regionrun=$2
example=$3
. "$(dirname "$0")/../regional/script_test_common.sh"
record=$record/Region/UsDemo/baseline
prefix=$record/UsDemo

region_input_script 0 >"$work/input.script"
"$vesk95" --drive "$drive" --script "$work/input.script" >/dev/null 2>"$work/err0"
"$regionrun" --drive "$drive" --region --workers 2 >/dev/null 2>"$work/err1"
check "the example region's run writes the four flux tables" \
  'for v in FullIrri_max FullIrri_min ZeroIrri_max ZeroIrri_min; do [ -s "${prefix}_${v}_flux.csv" ] || exit 1; done'

# Runs $work/NAME.script in vesk95 on the drive, its messages in
# $work/NAME.err, its exit status in $status.
run_script() {
  "$vesk95" --drive "$drive" --script "$work/$1.script" >/dev/null 2>"$work/$1.err"
  status=$?
}

# Step 2 of format 4 (the plain run's table, here a copy) before the
# library's country names are laid: it names the file and what provides
# it, and the dialog stays.
cp "${prefix}_ZeroIrri_max_flux.csv" "${prefix}_ZeroIrri_ave_flux.csv"
cat >"$work/country.script" <<SCRIPT
command 32911
check 1117 1
set 1025 2
answer file ${prefix}_ZeroIrri_ave_flux.csv
click 1377
click 1360
click 2
SCRIPT
run_script country
check "format 4's step 2 without CountryID.txt names it and what provides it, and goes on (exit $status)" \
  '[ $status -eq 0 ] && grep -qF "Cannot open \ManureVESK\Library\Lib_globe\CountryID.txt: it holds the country IDs and names of the global database" "$work/country.err"'

# The country names (the library's own file is made by the test database)
# and the region's irrigated shares, one heading line as the database has.
mkdir -p "$drive/ManureVESK/Library/Lib_globe"
printf '2 Number Country\n1 231 US\n2 38 Canada\n' >"$drive/ManureVESK/Library/Lib_globe/CountryID.txt"
irri=$drive/ManureVESK/Database/UsDemo/GIS/UsDemo_4.txt
{ echo "VESK_global_data_4: Irrigated Area (ha) and Percent of Cell (%)"
  tail -n +2 "$drive/ManureVESK/Database/UsDemo/GIS/UsDemo_1.txt" | awk '{printf "%8d %8.2f\n", $1, 40}'; } >"$irri"

cat >"$work/steps.script" <<SCRIPT
command 32911
shot $shots/global-results-empty.png
click 1377
check 1587 1
set 1025 2
answer file ${prefix}_FullIrri_max_flux.csv
click 1377
shot $shots/global-results-picked.png
click 1360
answer file $irri
click 1555
click 1
shot $shots/global-results-done.png
click 1379
click 2
command 32906
click 1366
click 2
click 2
SCRIPT
"$vesk95" --drive "$drive" --script "$work/steps.script" >/dev/null 2>"$work/err2"
status=$?
check "the steps run and the program goes on (exit 0)" '[ $status -eq 0 ]'
check "nothing chosen is told" 'grep -q "Please select the format of the source data (1 to 4) first" "$work/err2"'
for v in FullIrri_max FullIrri_min ZeroIrri_max ZeroIrri_min IrriWeighed_max IrriWeighed_min; do
  check "$v: non-empty _sum, _total, _region and _region_HaAve" \
    "for s in _sum _total _region _region_HaAve; do [ \$(wc -l <\"${prefix}_${v}\$s\") -gt 2 ] || exit 1; done"
done
check "the map and crop tables are written" \
  'for f in _IrriWeighed_max.txt _IrriWeighed_min.txt _FullIrri_max_rate.txt _ZeroIrri_min_rate.txt; do [ $(wc -l <"$prefix$f") -gt 2 ] || exit 1; done'
check "each step's done message, three times (button 2, button 4, button 3)" \
  '[ $(grep -c ": Step 4 is done$" "$work/err2") = 3 ] && [ $(grep -c ": Done$" "$work/err2") = 5 ]'
check "the dialog's caption on the picture" '[ -s "$shots/global-results-picked.png" ]'

# The globe map and a crop summary before the global database's continent
# tables are there (the example ships a small one: set it aside): each names
# the table and what makes it, and goes on.
rm -rf "$drive/ManureVESK/Database/Globe"
cat >"$work/nodb.script" <<SCRIPT
command 32911
select 1362 9
click 1365
select 1199 1
click 2
SCRIPT
run_script nodb
check "the globe map and the crop summary without the continent tables say what makes them and go on (exit $status)" \
  '[ $status -eq 0 ] && [ $(grep -c "Cannot open \\\\ManureVESK\\\\Database\\\\Globe\\\\Africa\\\\GIS\\\\Africa_[14].txt: it is a table of the global database.*Extract continent data from global database" "$work/nodb.err") -eq 2 ]'

# The maps and crop summary on the tables the chain wrote: the example's
# cells stand as North America's cells of the global database (the other
# continents hold none), with the region's irrigated shares.
for c in Africa Asia Europe NorthAmerica Oceania SouthAmerica; do
  gis=$drive/ManureVESK/Database/Globe/$c/GIS
  mkdir -p "$gis"
  head -n 1 "$drive/ManureVESK/Database/UsDemo/GIS/UsDemo_1.txt" >"$gis/${c}_1.txt"
  head -n 1 "$irri" >"$gis/${c}_4.txt"
done
cp "$drive/ManureVESK/Database/UsDemo/GIS/UsDemo_1.txt" "$drive/ManureVESK/Database/Globe/NorthAmerica/GIS/NorthAmerica_1.txt"
cp "$irri" "$drive/ManureVESK/Database/Globe/NorthAmerica/GIS/NorthAmerica_4.txt"
cat >"$work/maps.script" <<SCRIPT
command 32911
shot $shots/global-results-offered.png
select 1362 9
click 1365
shot $shots/global-results-globe.png
select 1199 1
shot $shots/global-results-crop.png
click 2
SCRIPT
"$vesk95" --drive "$drive" --script "$work/maps.script" >/dev/null 2>"$work/err3"
status=$?
check "the globe map and the crop summary run from the dialog (exit 0)" '[ $status -eq 0 ]'
check "the crop summary says Done" 'grep -q ": Done$" "$work/err3"'
maize_cells() { awk -F, 'NR > 2 && $2 + 0 == 1 && $3 + 0 > 0' "$drive/ManureVESK/Result/Record/Region/crop_summary_1.csv" | wc -l; }
check "the maize summary holds the example's maize cells, and the US line" \
  '[ $(maize_cells) -gt 0 ] && grep -q "^ *231, " "$drive/ManureVESK/Result/Record/Region/Continent_crop_yield.csv"'
check "the pictures of the offered and drawn dialog" \
  '[ -s "$shots/global-results-offered.png" ] && [ -s "$shots/global-results-globe.png" ] && [ -s "$shots/global-results-crop.png" ]'

# The sums check: a country's total of year y equals the sum over its cells
# and systems of area x rate in the flux table, within the written rounding
# (a whole unit per cell line).
sumcheck() {  # $1 variant, $2 flux column, $3 _region column, $4 factor
  awk -F, -v col="$2" -v f="$4" 'NR > 2 && $5 + 0 == 1 && $51 ~ /US/ { s += $4 * $col * f; n++ }
    END { printf "%.2f %d\n", s, n }' "${prefix}_$1_flux.csv" >"$work/expect"
  awk -v col="$3" 'NR > 2 && $1 == 231 && $3 == 1 { print $col }' "${prefix}_$1_region" >"$work/got"
  read -r want rows <"$work/expect"
  got=$(cat "$work/got")
  awk -v w="$want" -v g="$got" -v n="$rows" 'BEGIN { d = w - g; if (d < 0) d = -d; exit !(g != "" && d <= n * 0.5 + 1) }'
}
check "US total Soil-CO2 (ZeroIrri_max) = sum of area x rate" 'sumcheck ZeroIrri_max 15 8 1'
check "US total N2O (FullIrri_min) = sum of area x rate" 'sumcheck FullIrri_min 30 21 1'
check "US total precipitation (FullIrri_max) = sum of area x rate x 10" 'sumcheck FullIrri_max 48 39 10'
check "the US lines name the country, the globe follows" \
  'grep -q " US *$" "${prefix}_ZeroIrri_max_region" && grep -q "^      1000 .* Globe *$" "${prefix}_ZeroIrri_max_region"'

[ $failures -eq 0 ] || { cat "$work/err0" "$work/err1" "$work/err2" "$work/err3" >&2; exit 1; }
