#!/usr/bin/env bash
# The global database tools in vesk95 on the test database, driven by a
# script, headless: Globe_1 to Globe_3, the Oceania continent cut, the New
# Zealand country cut with its climate copies, Oceania's snowpack tools, and
# the world's country and maize maps with the world summary. Pictures are
# kept in $VESK_SHOTS when it names a folder.
set -u
vesk95=$1
testdb=$2
. "$(dirname "$0")/../regional/script_test_common.sh"
# Hard links: the tools replace files whole, so the shared database stays as made.
cp -al "$testdb/ManureVESK" "$drive/"
globe=$drive/ManureVESK/Database/Globe

cat >"$work/globe.script" <<SCRIPT
invoke 32892
invoke 32891
invoke 32889
invoke 32894
select 1356 4
shot $shots/globe-continent-cut.png
click 1
invoke 32905
select 1356 4
select 1374 1
shot $shots/globe-country-cut.png
click 1
invoke 32903
invoke 32909
invoke 32869
check 1064 1
shot $shots/globe-map-countries.png
select 1092 1
shot $shots/globe-map-maize.png
click 1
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
cells=$(($(wc -l <"$globe/Oceania/GIS/Oceania_1.txt") - 1))
check "the day-1 snowpack of every Oceania cell" '[ $(wc -l <"$globe/Oceania_6.txt") -eq $cells ]'
check "the year-end snowpack of every Oceania cell" '[ $(wc -l <"$globe/Oceania/GIS/Oceania_snow.txt") -eq $cells ]'
summary=$drive/ManureVESK/Result/Record/Region/GlobeDataSummary_World.csv
check "the world summary is written" '[ -s "$summary" ] && grep -q "^Summary report on land-use area for World" "$summary"'
check "the world summary lists the countries" '[ $(grep -c "^ *[0-9][0-9]*, " "$summary") -gt 100 ]'
exit $failures
