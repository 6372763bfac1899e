#!/usr/bin/env bash
# The global database tools in vesk95 on the test database, driven by a
# script, headless: Globe_1 to Globe_3, the Oceania continent cut, the New
# Zealand, Australia and Germany country cuts with their climate copies, the
# cell counts of large countries, Oceania's snowpack tools, the
# world's country and maize maps with the world summary, the crop and
# fertilizer converters and Globe_4 and Globe_5 (checked at hand-picked
# cells against the grids), the 5-minute soil converter with its drawing,
# and a few fatal paths on an empty drive. Pictures are kept in $VESK_SHOTS
# when it names a folder.
set -u
vesk95=$1
testdb=$2
. "$(dirname "$0")/../regional/script_test_common.sh"
# Hard links: the tools replace files whole, so the shared database stays as made.
cp -al "$testdb/ManureVESK" "$drive/"
globe=$drive/ManureVESK/Database/Globe

cat >"$work/globe.script" <<SCRIPT
command 32892
command 32891
command 32889
command 32894
select 1356 4
shot $shots/globe-continent-cut.png
click 1
command 32905
select 1356 4
select 1374 1
shot $shots/globe-country-cut.png
click 1
command 32905
select 1356 4
select 1374 0
click 1
command 32905
select 1356 2
select 1376 1
click 1
command 32903
command 32909
command 32869
check 1064 1
shot $shots/globe-map-countries.png
select 1092 1
shot $shots/globe-map-maize.png
click 1
command 32888
command 32896
command 32893
command 32897
command 32899
shot $shots/globe-soil-5min.png
SCRIPT
"$vesk95" --drive "$drive" --script "$work/globe.script" >"$work/out.txt" 2>&1
status=$?
check "the script runs (status $status)" '[ $status -eq 0 ]'
[ $status -eq 0 ] || cat "$work/out.txt"
for k in 1 2 3; do
  check "Globe_$k has 67685 cells" '[ $(grep -c "^ *[0-9][0-9]* " "$globe/GIS/Globe_$k.txt") -eq 67685 ]'
done
check "Oceania_1 holds the continent's cells" '[ $(wc -l <"$globe/Oceania_1.txt") -eq $(($(wc -l <"$globe/Oceania/GIS/Oceania_1.txt"))) ]'
check "the country cut holds New Zealand's cells" '[ $(grep -c NewZealand "$globe/NewZealand_1.txt") -gt 10 ]'
for k in 2 3 4 5 6 7; do
  check "NewZealand_$k has a row per cell" '[ $(($(grep -c "^ *[0-9][0-9]* " "$globe/NewZealand_$k.txt") - $(grep -c NewZealand "$globe/NewZealand_1.txt"))) -le 2 ]'
done
check "each New Zealand cell's climate is copied" '[ $(ls "$globe" | grep -c "^NewZealand_.*_2000_2000$") -eq $(grep -c NewZealand "$globe/NewZealand_1.txt") ]'
# Australia (it shares its ISO code with a small territory) and a country of
# another continent, each cut whole with its climate.
for country in Australia Germany; do
  cells=$(awk -v c=$country '$8 == c' "$globe/RegionListFile.txt" | wc -l)
  check "the $country cut holds its $cells cells" '[ $cells -gt 100 ] && [ $(grep -c " $country " "$globe/${country}_1.txt") -eq $cells ]'
  check "each $country cell's climate is copied" '[ $(ls "$globe" | grep -c "^${country}_.*_2000_2000$") -eq $cells ]'
done

# Large countries hold at least three quarters of their area in cells (a
# half-degree cell is 3,091 km² times the cosine of its latitude, taken at a
# latitude typical of the country), and a hand-picked cell inside each is
# the country's own.
while read -r country area lat lon clat; do
  cells=$(awk -v c=$country '$8 == c' "$globe/RegionListFile.txt" | wc -l)
  least=$(awk -v a=$area -v l=$lat 'BEGIN { printf "%d", 0.75 * a / (3091 * cos(l * 3.14159265 / 180)) }')
  check "$country holds $cells cells, at least $least" '[ $cells -ge $least ]'
  at=$(awk -v x=$lon -v y=$clat '$2 + 0 == x && $3 + 0 == y { print $8 }' "$globe/RegionListFile.txt")
  check "the cell at $clat $lon is $country's ($at)" '[ "$at" = $country ]'
done <<'LARGE'
Australia 7692024 25 134.75 -25.25
Canada 9984670 60 -100.25 56.75
Brazil 8515767 10 -50.25 -10.25
China 9596961 35 104.75 35.25
Russia 17098246 60 100.25 60.25
UnitedStates 9833520 40 -100.25 39.75
India 3287263 22 78.75 22.75
Argentina 2780400 35 -65.25 -35.25
Kazakhstan 2724900 48 67.75 48.25
Algeria 2381741 28 2.75 28.25
LARGE
cells=$(($(wc -l <"$globe/Oceania/GIS/Oceania_1.txt") - 1))
check "the day-1 snowpack of every Oceania cell" '[ $(wc -l <"$globe/Oceania_6.txt") -eq $cells ]'
check "the year-end snowpack of every Oceania cell" '[ $(wc -l <"$globe/Oceania/GIS/Oceania_snow.txt") -eq $cells ]'
summary=$drive/ManureVESK/Result/Record/Region/GlobeDataSummary_World.csv
check "the world summary is written" '[ -s "$summary" ] && grep -q "^Summary report on land-use area for World" "$summary"'
check "the world summary lists the countries" '[ $(grep -c "^ *[0-9][0-9]*, " "$summary") -gt 100 ]'

# Hand-picked cells: the first, one in the middle, the last.
cell() { awk -v id="$1" '$1 == id { print $4, $5; exit }' "$globe/RegionListFile.txt"; }
grid_value() { awk -v line=$((7 + $2)) -v field=$(($3 + 1)) 'NR == line { print $field; exit }' "$1"; }
column_value() { awk -v id="$2" '$1 == id { print $2; exit }' "$1"; }
table_value() { awk -v id="$2" -v field="$3" 'NR > 3 && $1 == id { print $field; exit }' "$1"; }
same() { awk -v a="$1" -v b="$2" -v tol="$3" 'BEGIN { d = a - b; exit !(a != "" && b != "" && d <= tol && -d <= tol) }'; }
stage1=$globe/GlobeData_Stage1
fert=$globe/GlobeData_1_sources/FertilizerRate_30minute
processed=$globe/GlobeData_2_processed
check "every crop and fertilizer column has a row per cell" \
  '[ $(cat "$globe"/GIS/SingleColumn_* "$globe"/GIS/FertColumn_* | wc -l) -eq $(((105 + 9 + 107) * 67685)) ]'
for k in 4 5; do
  check "Globe_$k has 67685 cells after its three header lines" \
    '[ $(wc -l <"$globe/GIS/Globe_$k.txt") -eq 67688 ] && [ "$(sed -n 4p "$globe/GIS/Globe_$k.txt" | awk "{print \$1}")" = 1 ]'
done
for id in 1 33842 67685; do
  read -r row col <<<"$(cell $id)"
  maize=$(grid_value "$stage1/g_maize.asc" $row $col)
  check "cell $id: the maize column holds the grid's area ($maize)" \
    'same "$(column_value "$globe/GIS/SingleColumn_maize" $id)" "$maize" 0.0001'
  check "cell $id: Globe_4 holds it in the maize column" 'same "$(table_value "$globe/GIS/Globe_4.txt" $id 19)" "$maize" 0'
  check "cell $id: Globe_4 holds the pasture area last" \
    'same "$(table_value "$globe/GIS/Globe_4.txt" $id 106)" "$(grid_value "$stage1/g_past.asc" $row $col)" 0'
  rice=$(grid_value "$fert/f_rice.asc" $row $col)
  check "cell $id: the rice fertilizer column holds the grid's rate ($rice)" \
    'same "$(column_value "$globe/GIS/FertColumn_rice" $id)" "$rice" 0.0001'
  check "cell $id: Globe_5 holds the processed wheat rate" \
    'same "$(table_value "$globe/GIS/Globe_5.txt" $id 3)" "$(column_value "$processed/FertColumn_wheat" $id)" 0.05'
  check "cell $id: Globe_5 holds the normalization last" \
    'same "$(table_value "$globe/GIS/Globe_5.txt" $id 45)" "$(column_value "$processed/FertColumn_normalization" $id)" 0.00005'
  soc=$(grid_value "$globe/GlobeData_1_sources/test_grids/GlobeSOCMax_30min.map" $row $col)
  half=$(awk -v s="$soc" 'BEGIN { print s / 2 }')
  check "cell $id: the 5-minute SOC maximum and minimum near $soc and half of it" \
    'same "$(awk -v r=$((row + 1)) -v c=$((col + 1)) "NR == r { print \$c }" "$globe/Lib_map/SOCmax.MAP")" "$soc" 0.0002 &&
     same "$(awk -v r=$((row + 1)) -v c=$((col + 1)) "NR == r { print \$c }" "$globe/Lib_map/SOCmin.MAP")" "$half" 0.0002'
done
check "the SOC maps hold 360 rows of 720" \
  '[ $(wc -l <"$globe/Lib_map/SOCmax.MAP") -eq 360 ] && [ $(awk "{ n += NF } END { print n }" "$globe/Lib_map/SOCmin.MAP") -eq 259200 ]'

# Tools chosen before their files exist.
empty=$work/empty
mkdir -p "$empty/ManureVESK"
# Each tool chosen on an empty drive names the file it lacks and goes back
# to the window: the program goes on to the end of its script.
refused() {
  printf '%b\n' "$1" >"$work/refused.script"
  "$vesk95" --drive "$empty" --script "$work/refused.script" >"$work/refused.txt" 2>&1
  status=$? expected=$2
  check "$1 on an empty drive says \"$2\" and goes on (status $status)" \
    '[ $status -eq 0 ] && grep -qF "$expected" "$work/refused.txt" && grep -qF "Nothing was changed" "$work/refused.txt"'
}
refused 'command 32899' 'Cannot open \ManureVESK\Database\Globe\GlobeData_1_sources\5minute_maps\Soil_clay_SOC\GlobeSOC_5min.MAP'
refused 'command 32888' 'Cannot open \ManureVESK\Database\Globe\CountryListFile.txt'
refused 'command 32869\ncheck 1064 1\nclick 2' 'Cannot open \ManureVESK\Database\Globe\RegionListFile.txt'
exit $failures
