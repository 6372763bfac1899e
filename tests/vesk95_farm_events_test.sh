#!/usr/bin/env bash
# The farming management sheet's event pages driven by a script, headless: a
# rice paddy made of the example's site (Site > Input, the soil page's land
# use), field 1 with rice in year 1, then manure, irrigation by an index of
# 0.7 with sprinklers, a manual flood, a film, a grazing and a cut, each
# accepted and pictured, OK, OK, Site > Run. The working files and the
# engine's Inputs\FarmCrop_1 files hold what was entered, and the run's
# daily records show each event on its day.
set -u
vesk95=$1
source=$2
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
source "$(dirname "$0")/script_checks.sh"
example=$source/data/examples/seattle-corn

drive=$work/drive
mkdir -p "$drive/ManureVESK/Climate"
cp "$example"/site/drive/Weather/layout-5/seattle_*.txt "$drive/ManureVESK/Climate/"

cat >"$work/events.script" <<EOF
command 32794
answer file $example/seattle-corn.vsk
click 32785
click 1043
# Soil (tabs: Climate, Livestock, Soil, Crop, Save): a rice paddy field.
tab 2
select 1047 1
click 1055
# Crop: field 1 of 10 ha with all the manure, its year 1.
tab 3
set 1510 10
set 1520 100
check 1508 1
click 1506
# Crop page: rice, planted 5/20, harvested 9/30.
set 1115 1
set 1116 1
select 1135 20
set 1043 5
set 1044 20
set 1045 9
leave 1045
set 1046 30
set 1048 0.8
click 1117
# Manure Amendment: farmyard manure, 1500 kg C/ha incorporated on 4/25.
tab 3
set 1092 1
set 1094 4
set 1095 25
select 1147 0
set 1096 1500
leave 1096
check 1065 1
click 1099
shot $work/manure.png
# Irrigation: an index of 0.7 with sprinklers.
tab 4
check 1146 1
set 1071 0.7
check 1065 1
click 1068
shot $work/irrigation.png
# Flooding: one conventional flood from 6/1 to 9/10, 2 kg N/ha in its water.
tab 5
check 1194 1
set 1078 1
set 1080 6
set 1081 1
set 1082 9
set 1083 10
check 1193 1
set 1063 2
click 1084
shot $work/flooding.png
# Plastic: a film mulch over 90 % of the field from 4/20 to 6/1.
tab 6
check 1086 1
set 1087 1
set 1089 4
set 1090 20
set 1094 6
set 1095 1
set 1096 0.9
click 1091
shot $work/plastic.png
# Grazing or cutting: 5 sheep a ha 6 hours a day from 10/10 to 10/20, and
# 30 % of the leaves and stems cut on 8/15.
tab 7
set 1224 1
set 1226 10
set 1227 10
set 1228 10
set 1229 20
set 1237 6
set 1236 5
set 1230 1
set 1239 8
set 1240 15
set 1243 0.3
check 1384 1
check 1385 1
click 1234
shot $work/grazing.png
click 1
click 1
command 32774
EOF
"$vesk95" --drive "$drive" --script "$work/events.script" >"$work/out" 2>"$work/err"
status=$?
check "events script exits 0" '[ $status -eq 0 ]'
check "no message but the start-up picture's" '[ -z "$(quiet "$work/err")" ]'
for page in manure irrigation flooding plastic grazing; do
  size=$(png_size "$work/$page.png")
  check "$page page picture ($size)" '[ "${size%x*}" -ge 1200 ] && [ "${size#*x}" -ge 500 ]'
done

folder=$drive/ManureVESK/Result/Inter/Management_1
same() { [ "$(cat "$1")" = "$(printf "$2")" ]; }
check "CropManu_1_1.txt holds the manure" 'same "$folder/CropManu_1_1.txt" "1\n4 25\n1500.000000 13.000000 1 1"'
check "CropIrri_1_1.txt holds the index year" 'same "$folder/CropIrri_1_1.txt" "0 1 0.700000 1"'
check "CropFloo_1_1.txt holds the flood" \
  'same "$folder/CropFloo_1_1.txt" "1 2.000000 0 1.000000\n6 1\n9 10\n2.000000\n0\n1.000000\nNone\n0.000000 0.000000 0.000000 0.000000 0.000000 0.000000"'
check "CropPlastic_1_1.txt holds the film" 'same "$folder/CropPlastic_1_1.txt" "1 1\n4 20\n6 1\n0.900000"'
check "CropGraz_1_1.txt holds the grazing" \
  'same "$folder/CropGraz_1_1.txt" "1\n10 10\n10 20\n6.000000\n0.000000 0.000000 0.000000 5.000000 0.000000\n0.000000 0.000000 1"'
check "GrassCut_1_1.txt holds the cut of leaves and stems" 'same "$folder/GrassCut_1_1.txt" "1\n8 15\n0.300000\n8"'

farm=$drive/ManureVESK/Result/Inputs/FarmCrop_1
check "crop-1: rice" 'sed -n 2p "$farm/crop-1" | grep -q "^20  Rice "'
check "manu-1: day 115, 1500 kg C/ha, C/N 13, farmyard manure incorporated" \
  'same "$farm/manu-1" "1\n115 1500.000000 13.000000 1 1"'
check "irri-1: index 0.7, sprinklers" 'same "$farm/irri-1" "0 0.700000 1"'
check "flood-1: days 152 to 253 with 2 kg N/ha" \
  'same "$farm/flood-1" "1\n152 253\n2.000000 0\n0 1.000000 1.000000 2.000000\nNone\n0.000000 0.000000 0.000000 0.000000 0.000000 0.000000"'
check "plastic-1: film mulch, days 110 to 152, 0.9" 'same "$farm/plastic-1" "1 1\n110 152\n0.900000"'
check "graz-1: days 283 to 293, 5 sheep, 6 hours" \
  'same "$farm/graz-1" "1\n283 293 0.000000 0.000000 0.000000 5.000000 0.000000 6.000000 0.000000 0.000000 1"'
check "cut-1: day 227, 0.3 of leaves and stems" 'same "$farm/cut-1" "1\n227 0.300000\n8"'

results=$drive/ManureVESK/Result/Record/Site/FarmField_1
check "the run wrote daily results of four years" '[ -s "$results/Day_Climate_4.csv" ]'
# Column FIELD of day DAY in a daily record.
on_day() { awk -F, -v d="$2" -v f="$3" '$1 ~ /^ *[0-9]+$/ && $1 + 0 == d { print $f + 0 }' "$results/$1"; }
check "the manure's N is applied on day 115" '[ "$(on_day Day_FieldManage_1.csv 115 5)" = 115.4 ]'
check "the cut takes plant C on day 227" 'awk "BEGIN { exit !($(on_day Day_FieldManage_1.csv 227 7) > 0) }"'
check "5 sheep graze 6 hours on day 283" \
  '[ "$(on_day Day_Graze_1.csv 283 6) $(on_day Day_Graze_1.csv 283 8)" = "5 6" ]'
# Ponding water (column 25) of a conventional flood: 10 cm.
check "the flooded field stands under 100 mm of water on day 200" '[ "$(on_day Day_SoilWater_1.csv 200 25)" = 100 ]'

[ $failures -eq 0 ]
