#!/usr/bin/env bash
# The farm's livestock and manure facilities entered through the livestock
# page's dialogs, headless, then run; the soil of a simulated year kept and
# chosen for a new run; the stand-alone compost and lagoon runs.
#
# 1. dairy-farm's site file with its farm taken out (no feedlots, another
#    lagoon, compost, digester and field) is opened on the climate page; the
#    feedlot of both years, the compost, the lagoon with its two emptyings,
#    the digester and the land application are typed into their dialogs; OK
#    writes the engine's inputs and Site > Run runs them. The facility files
#    equal the example drive's (the feedlot, compost and digester files byte
#    for byte, the others value for value); the livestock report equals the
#    drive's in its livestock and treatment sections, and the whole report
#    equals the one of the example's own site file opened and run the same
#    way (the field section follows the written site, see
#    data/examples/seattle-corn/site/README.md).
# 2. The soil at the end of year 2 is saved to a soil file and chosen as the
#    first year's soil: soil-1 is that soil and SoilNewIni holds 2. Site >
#    Run then starts from it: the run ends without a message and its first
#    year opens with the soil organic carbon the earlier run's year 2 ended
#    with. Tools > Farm facility > Run with that choice runs no facility and
#    the program goes on.
# 3. Tools > Farm facility > Compost and Lagoon, then Run: each writes its
#    daily results and the program goes on.
# 4. The farm as a newly opened site leaves it until its facility dialogs
#    are filled: lagoon capacity, digester retention time, compost and
#    manure field all 0. Without animals Site > Run ends without a message.
#    The feedlot dialog has no storage split of its own (all 0, refused until
#    the user gives one). A barn whose gutter goes to that lagoon is refused
#    by Site > Input OK, naming the year, the feedlot and ManureLagoon.txt;
#    the sheet stays open on the livestock page. Once the gutter goes to the
#    field, OK and Site > Run run the farm both years.
# 5. The facility dialogs' weather is the facility's own: on a site that has
#    run, the compost and lagoon and their runs leave every input of the
#    site as it was, and the next Site > Run gives the same results.
#
# VESK_SHOTS=DIR keeps the pictures of every page and dialog.
set -u
vesk95=$1
source=$2
veskgo=$3
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
[ -n "${KEEP:-}" ] && echo "work: $work"
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
source "$(dirname "$0")/script_checks.sh"
shots=${VESK_SHOTS:-$work/shots}
mkdir -p "$shots"
example=$source/data/examples/dairy-farm
expected=$example/drive/ManureVESK/RESULT

new_drive() {
  mkdir -p "$1/ManureVESK/Climate"
  cp "$source"/data/examples/seattle-corn/site/drive/Weather/layout-5/seattle_201[23].txt "$1/ManureVESK/Climate/"
}

# The values of two files, token by token: numbers within 1e-6, words equal.
same_values() {
  [ "$(tr -s ' \n' '\n\n' <"$1" | grep -c .)" = "$(tr -s ' \n' '\n\n' <"$2" | grep -c .)" ] &&
    paste -d' ' <(tr -s ' \n' '\n\n' <"$1" | grep .) <(tr -s ' \n' '\n\n' <"$2" | grep .) |
    awk '{ d = $1 - $2; if (d < 0) d = -d; if (($1 + 0 == $1 || $2 + 0 == $2) ? d > 1e-6 : $1 != $2) exit 1 }'
}

# dairy-farm's site file without its farm: no feedlots, and a lagoon,
# compost, digester and manure field other than the farm's.
awk 'BEGIN { while ((getline line < "/dev/stdin") > 0) farm = farm line "\n" }
     $0 == "Livestock_data:" { printf "%s", farm; skip = 1; next }
     skip && /^Climate_data/ { print "----------------------------------------"; skip = 0 }
     !skip' "$example/dairy-farm.vsk" >"$work/no-farm.vsk" <<'EOF'
Livestock_data:
--Simulated_years 2
----Year 1
------Number_of_feedlots 0
----Year 2
------Number_of_feedlots 0
------Lagoon_capacity 100.0000
------Lagoon_surface_area 100.0000
------Lagoon_cover_type 2
------Lagoon_rainfall_receival 1
------Lagoon_slurry_removal_applications 0
------Compost_porosity 0.3000
------Compost_cover_type 2
------Compost_removal_applications 0
------Compost_additive_amount 0.0000
------Compost_additive_C/N 20.0000
------Digester_type 2
------Digester_retention_days 10.0000
------Digester_manure_to_field 0.5000
------Digester_manure_to_lagoon 0.5000
------Digester_manure_to_bedding 0.0000
------Crop_land_area 10.0000
------Crop_fields 1
--------Crop_field 1
--------Crop_field_area 40.0000
--------Manure_share_fraction 1.0000
EOF

# The barn of both years: 50 dairy cows on a slatted floor with straw,
# natural ventilation, the gutter's liquid to the lagoon and the floor's
# solids to the field every 7 days.
feedlot() {
  cat <<EOF
select 1262 0
set 1394 50
set 1395 22
set 1396 17
set 1551 0.4
check 1398 1
set 1397 600
check 1303 1
set 1313 75
set 1314 80
set 1308 1
check 1402 1
set 1425 7
set 1417 0
set 1418 1
set 1419 0
set 1427 0
set 1420 0
set 1421 0
set 1422 0
set 1423 0
set 1426 1
set 1424 0
check 1557 1
EOF
}

drive=$work/drive
new_drive "$drive"
{
  cat <<EOF
command 32794
answer file $work/no-farm.vsk
click 32785
click 1043
tab 1
shot $shots/livestock.png
click 1374
set 1579 1
EOF
  feedlot
  echo "shot $shots/feedlot-year1.png"
  echo "click 1588"
  feedlot
  cat <<EOF
shot $shots/feedlot-year2.png
click 1530
set 1299 100
set 1296 20
click 2
shot $shots/feed-calculator.png
click 1
set 1395 22
set 1396 17
set 1551 0.4
click 1
click 1378
set 1285 0.5
set 1286 1
set 1610 0
set 1295 0
set 1280 25
shot $shots/compost.png
click 1
click 1377
set 1297 600
set 1286 300
check 1429 1
check 1428 1
set 1304 2
set 1302 4
set 1303 15
set 1298 0.9
set 1299 0
set 1300 0.1
click 1380
set 1302 9
set 1303 15
set 1298 0.9
set 1299 0
set 1300 0.1
shot $shots/lagoon.png
click 1
click 1379
check 1065 1
set 1301 20
set 1298 1
set 1299 0
set 1300 0
shot $shots/digester.png
click 1
click 1380
set 1381 40
shot $shots/land-application.png
click 1
click 1
command 32774
EOF
} >"$work/farm.script"
"$vesk95" --drive "$drive" --script "$work/farm.script" >"$work/out1" 2>"$work/err1"
status=$?
check "livestock dialogs and run script exits 0" '[ $status -eq 0 ]'
check "no message, the welcome picture found in the library" \
  '[ -z "$(grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR -e setParent "$work/err1")" ]'
check "the feed calculator gave 100 % alfalfa at 20 kg: 18.06 kg dry matter, 19.2 % protein, 0.28 % P" \
  'awk "{ exit !(\$1 > 18.0599 && \$1 < 18.0601 && \$2 > 19.1999 && \$2 < 19.2001 && \$3 > 0.2799 && \$3 < 0.2801) }" \
     "$drive/ManureVESK/Result/Inter/FeedComp"'

inter=$drive/ManureVESK/Result/Inter
inputs=$drive/ManureVESK/Result/Inputs
for y in 1 2; do
  check "ManureHouse_${y}_1.txt is the drive's, byte for byte" "cmp -s '$expected/INTER/ManureHouse_${y}_1.txt' '$inter/ManureHouse_${y}_1.txt'"
  check "TotalFeedLots_$y holds 1" "[ \"\$(cat '$inputs/TotalFeedLots_$y')\" = 1 ]"
done
for f in ManureCompost.txt ManureDigester.txt; do
  check "$f is the drive's, byte for byte" "cmp -s '$expected/INPUTS/$f' '$inputs/$f'"
done
for f in ManureLagoon.txt ManureField.txt; do
  check "$f holds the drive's values" "same_values '$expected/INPUTS/$f' '$inputs/$f'"
done

# The example's own site file, opened and run the same way: the reference
# for the whole livestock report.
reference=$work/reference
new_drive "$reference"
printf 'command 32794\nanswer file %s\nclick 32785\nclick 1043\nclick 1\ncommand 32774\n' "$example/dairy-farm.vsk" \
  >"$work/reference.script"
"$vesk95" --drive "$reference" --script "$work/reference.script" >/dev/null 2>&1
check "the example's site file runs" '[ $? -eq 0 ]'
# The example drive's own run, for the livestock and treatment sections.
"$veskgo" --drive "$work/example" --example dairy-farm --quiet >/dev/null 2>&1
check "the example drive runs" '[ $? -eq 0 ]'
for y in 1 2; do
  report=AnnualReport_LivestockSystem_yr$y.txt
  ours=$drive/ManureVESK/Result/Record/Site/$report
  check "$report: the whole report is the one of the example's site file" \
    "cmp -s '$reference/ManureVESK/Result/Record/Site/$report' '$ours'"
  check "$report: livestock and treatment sections are the drive's" \
    "cmp -s <(sed '/^FIELD_1_/,\$d' '$work/example/ManureVESK/RESULT/RECORD/Site/$report') <(sed '/^FIELD_1_/,\$d' '$ours')"
  check "$report: it has its field section" "grep -q '^FIELD_1_Corn_40.00ha' '$ours'"
done

# 2. The soil at the end of year 2, kept and chosen for a new run.
soil3=$work/soil-3-of-the-run
cp "$inputs/soil-3" "$soil3"
cat >"$work/soil.script" <<EOF
command 32926
set 1563 0
click 1564
set 1563 2
answer file $work/year2
click 1564
answer file $work/year2.sol
click 1565
shot $shots/soil-inheritance.png
click 1
EOF
"$vesk95" --drive "$drive" --script "$work/soil.script" >"$work/out2" 2>"$work/err2"
status=$?
check "soil inheritance script exits 0" '[ $status -eq 0 ]'
check "year 0 is refused" 'grep -q "^VESK9.5: Please enter the order number of your target year$" "$work/err2"'
check "the saved soil file is the soil at the end of year 2" 'cmp -s "$soil3" "$work/year2.sol"'
check "SoilNewIni holds 2" '[ "$(cat "$inter/SoilNewIni")" = 2 ]'
check "the next run's first soil is the kept one" 'cmp -s "$soil3" "$inputs/soil-1"'

# The earlier run's year 2 closed with End_SOC (column 25 of the multi-year
# summary); the run from its soil opens with it as IniSOC (column 24): the
# same pools summed at the same moment, within rounding.
summary=$drive/ManureVESK/Result/Record/Site/FarmField_1/Multi_year_summary.csv
soc() { awk -F, -v year="$2" -v column="$3" '$1 ~ /[0-9]/ && $1 + 0 == year { print $column + 0 }' "$1"; }
cp "$summary" "$work/summary-of-the-run.csv"
cat >"$work/inherited.script" <<EOF
command 32774
shot $shots/inherited-soil-run.png
command 32934
EOF
"$vesk95" --drive "$drive" --script "$work/inherited.script" >"$work/out4" 2>"$work/err4"
status=$?
check "the run from the kept soil exits 0" '[ $status -eq 0 ]'
check "no message but that the facility run ran none" \
  '[ "$(quiet "$work/err4")" = "VESK9.5: Facility simulation is done" ]'
described=$(soc "$work/summary-of-the-run.csv" 1 24)
ended=$(soc "$work/summary-of-the-run.csv" 2 25)
opened=$(soc "$summary" 1 24)
check "year 1 opens with the SOC year 2 ended with ($ended -> $opened kg C/ha, not the described $described)" \
  'awk -v a="$opened" -v b="$ended" -v c="$described" \
     "BEGIN { exit !(a != \"\" && b != \"\" && (a - b) ^ 2 < 1 && (a - c) ^ 2 > 100 ^ 2) }"'

# 3. The stand-alone compost and lagoon runs on the example's weather
# (layout 1) and management files of their own.
weather=$source/data/examples/seattle-corn/site/drive/Weather/layout-1/seattle_2012.txt
awk 'BEGIN { print "Compost management"; print "Day Event - C N - Water NH4 pH"
  for (d = 1; d <= 365; d++) printf "%d %d 0 %s %s 0 %s %s 7.5\n", d, d == 1 ? 1 : (d == 200 ? 3 : 0),
    d == 1 ? 1000 : 0, d == 1 ? 50 : 0, d == 1 ? 500 : 0, d == 1 ? 5 : 0 }' >"$work/compost-management.txt"
awk 'BEGIN { print "Lagoon climate"; print "Day Temperature Wind"
  for (d = 1; d <= 365; d++) printf "%d %.1f 1.5\n", d, 12 + 8 * sin((d - 110) * 6.2832 / 365) }' \
  >"$work/lagoon-climate.txt"
awk 'BEGIN { print "Lagoon management"; print "Day OM N DOC Urea NH4 NO3 Water pH Emptying Extra"
  for (d = 1; d <= 365; d++) printf "%d 10 1 0.5 0.2 0.3 0 50 7.5 %d 0\n", d, (d == 180 || d == 300) }' \
  >"$work/lagoon-management.txt"
cat >"$work/facility.script" <<EOF
command 32930
answer file $weather
click 1245
answer file $work/compost-management.txt
click 1246
set 1024 47.61
set 1025 0.5
check 1065 1
answer file $work/compost-input
click 1607
shot $shots/farm-compost.png
click 1
command 32934
command 32931
answer file $weather
click 1608
answer file $work/lagoon-climate.txt
click 1602
answer file $work/lagoon-management.txt
click 1604
set 1024 47.61
set 1606 300
set 1607 600
check 1601 1
shot $shots/farm-lagoon.png
click 1
command 32934
shot $shots/after-facility-runs.png
EOF
"$vesk95" --drive "$drive" --script "$work/facility.script" >"$work/out3" 2>"$work/err3"
status=$?
check "facility script exits 0 (the runs returned to the shell)" '[ $status -eq 0 ]'
check "both runs said so" '[ "$(grep -c "^VESK9.5: Facility simulation is done$" "$work/err3")" = 2 ] &&
  grep -q "^VESK9.5: Compost simulation is done$" "$work/err3"'
record=$drive/ManureVESK/Result/Record/Site
for facility in Compost Lagoon; do
  check "Facility_$facility.csv holds 365 days" \
    "[ \"\$(awk -F, '\$1 + 0 >= 1 && \$1 + 0 <= 365 { n++ } END { print n + 0 }' '$record/Facility_$facility.csv')\" -ge 365 ]"
done
check "SoilNewIni marks the lagoon" '[ "$(cat "$inter/SoilNewIni")" = 4 ]'
check "the compost inputs saved in a labelled file" '[ "$(head -1 "$work/compost-input.vsk")" = Compost_input_data ] &&
  grep -q "^Compost_coverage: 2$" "$work/compost-input.vsk"'
check "FarmLagoonPara at the drive root" \
  '[ "$(tail -1 "$inter/FarmLagoonPara")" = "1 300.000000 600.000000 47.610001" ]'

for picture in "$shots"/*.png; do
  size=$(png_size "$picture")
  check "$(basename "$picture") ($size)" '[ "${size%x*}" -ge 200 ] && [ "${size#*x}" -ge 100 ]'
done

# 4. The farm without facilities: every facility value of no-farm.vsk 0.
awk '$1 ~ /^------(Lagoon|Compost|Digester)_/ || $1 == "------Crop_land_area" { $2 = 0 } 1' \
  "$work/no-farm.vsk" >"$work/empty-farm.vsk"
empty=$work/empty-drive
new_drive "$empty"
open_empty_farm="command 32794
answer file $work/empty-farm.vsk
click 32785
click 1043"
printf '%s\nclick 1\ncommand 32774\n' "$open_empty_farm" >"$work/empty.script"
"$vesk95" --drive "$empty" --script "$work/empty.script" >"$work/out5" 2>"$work/err5"
status=$?
check "a farm without facilities and animals runs: exit 0, no message" '[ $status -eq 0 ] && [ -z "$(quiet "$work/err5")" ]'
check "its facility files hold 0" '[ "$(cat "$empty/ManureVESK/Result/Inputs/ManureLagoon.txt")" = "0.000000  0.000000  0  0  0" ] &&
  [ "$(head -1 "$empty/ManureVESK/Result/Inputs/ManureDigester.txt")" = "0  0.000000  0.000000" ]'
check "both years ran" '[ -s "$empty/ManureVESK/Result/Record/Site/AnnualReport_LivestockSystem_yr2.txt" ]'
{
  printf '%s\ntab 1\nclick 1374\nset 1579 1\n' "$open_empty_farm"
  feedlot | sed '/^set 14\(1[7-9]\|2[0-467]\) /d'
  echo "click 1588"
  feedlot
  echo "click 1588"
  feedlot
  # Site > Input OK is refused and the sheet stays open on the livestock
  # page: the gutter of both years goes to the field, and OK and Site > Run
  # run the farm.
  printf 'click 1\nclick 1\nshot %s\n' "$shots/missing-lagoon.png"
  printf 'click 1374\nset 1418 0\nset 1427 1\nclick 1588\nset 1418 0\nset 1427 1\nclick 1\n'
  printf 'shot %s\nclick 1\ncommand 32774\n' "$shots/barn-to-field.png"
} >"$work/barn.script"
rm -rf "$empty/ManureVESK/Result/Record/Site"
"$vesk95" --drive "$empty" --script "$work/barn.script" >"$work/out6" 2>"$work/err6"
status=$?
check "the barn without a storage split is refused" \
  '[ "$(quiet "$work/err6" | head -1)" = "VESK9.5: The sum of the fractions must be equal to 1 for liquid waste" ]'
check "its gutter to the missing lagoon is refused by Input OK, naming the year, the feedlot and ManureLagoon.txt" \
  '[ "$(quiet "$work/err6" | sed -n 2p)" = "Input Error: Year 1, feedlot 1: the liquid fraction to lagoon is 1, but \\ManureVESK\\Result\\Inter\\ManureLagoon.txt gives the lagoon a capacity of 0: the farm has no lagoon" ]'
for picture in "$shots/missing-lagoon.png" "$shots/barn-to-field.png"; do
  size=$(png_size "$picture")
  check "$(basename "$picture") ($size)" '[ "${size%x*}" -ge 200 ] && [ "${size#*x}" -ge 100 ]'
done
check "with the gutter sent to the field the session goes on and the farm runs: exit 0, no other message" \
  '[ $status -eq 0 ] && [ "$(quiet "$work/err6" | wc -l)" -eq 2 ]'
check "the feedlot files the engine read send the gutter to the field" \
  '[ "$(sed -n 8p "$empty/ManureVESK/Result/Inputs/ManureHouse_1_1.txt")" = "0.000000 0.000000 0.000000 1.000000 0.000000" ] &&
  [ "$(sed -n 8p "$empty/ManureVESK/Result/Inputs/ManureHouse_2_1.txt")" = "0.000000 0.000000 0.000000 1.000000 0.000000" ]'
check "both years of the barn ran" '[ -s "$empty/ManureVESK/Result/Record/Site/AnnualReport_LivestockSystem_yr2.txt" ]'

# 5. The facility's weather is its own. On the seattle-corn example's drive,
#    run once, Tools > Farm facility > Compost and Lagoon with a weather file
#    of another climate, and their runs, leave every input of the site as it
#    was (its climate inputs clim-1 and the files they name among them), and
#    the next Site > Run gives the results of the first.
site=$work/facility-site
weather2=$work/cold-farm-weather.txt
awk 'BEGIN { print "Day Tmax Tmin Prec"
  for (d = 1; d <= 365; d++) printf "%d %.2f %.2f %.3f\n", d, 2 + 6 * sin((d - 110) * 6.2832 / 365), -6 + 6 * sin((d - 110) * 6.2832 / 365), (d % 4 == 0) * 0.3 }' \
  >"$weather2"
printf 'command 32774\n' >"$work/site-run.script"
"$vesk95" --drive "$site" --example seattle-corn --script "$work/site-run.script" >/dev/null 2>"$work/err7"
status=$?
check "the example's site runs" '[ $status -eq 0 ]'
site_inputs() { (cd "$site/ManureVESK/RESULT/INPUTS" && find . -type f ! -name 'FacilityClim.*' -print0 | sort -z | xargs -0 md5sum); }
inputs_before=$(site_inputs)
# The folders as the drive spells them.
site_record=$(find "$site/ManureVESK/RESULT" -maxdepth 2 -type d -ipath '*/record/site')
cp -r "$site_record" "$work/site-results"
sed -e "s|answer file $weather\$|answer file $weather2|" "$work/facility.script" | grep -v '^shot' >"$work/cold-facility.script"
"$vesk95" --drive "$site" --script "$work/cold-facility.script" >/dev/null 2>"$work/err8"
status=$?
check "both facility runs ran on the site's drive" \
  '[ $status -eq 0 ] && [ "$(grep -c "^VESK9.5: Facility simulation is done$" "$work/err8")" = 2 ]'
check "the facility's weather is the cold file's (day 1 below freezing)" \
  'awk "NR == 1 { exit !(\$2 + 0 < 0) }" "$site/ManureVESK/RESULT/INPUTS/FacilityClim.day"'
check "every input of the site is as it was, clim-1 among them" '[ "$inputs_before" = "$(site_inputs)" ]'
"$vesk95" --drive "$site" --script "$work/site-run.script" >/dev/null 2>"$work/err9"
status=$?
check "the next Site > Run gives the first run's results" \
  '[ $status -eq 0 ] && diff -r -x "Facility_*" -I "^  ANNUAL REPORT:" "$work/site-results" "$site_record" >/dev/null'

[ $failures -eq 0 ]
