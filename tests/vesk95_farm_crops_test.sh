#!/usr/bin/env bash
# The farm's crops driven by scripts, headless: Site > Input with the
# example's site file, the Crop tab (areas and manure shares), field 1 and
# its year 1 in the farming management sheet (a crop with its dates, one
# tillage, one fertilization, each accepted), OK, OK, Site > Run. The
# management folder and the engine's Inputs\FarmCrop_1 hold what was
# entered, and the engine runs the four years. Then the crop creator makes
# row 17 a new crop, which the crop page lists and writes by its name, and
# no other row of the library changes. A picture of every page and of the
# creator is taken.
set -u
vesk95=$1
source=$2
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
example=$source/data/examples/seattle-corn
quiet() { grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR -e "installed in an incorrect place" "$1"; }

drive=$work/drive
mkdir -p "$drive/ManureVESK/Climate"
cp "$example"/site/drive/Weather/layout-5/seattle_*.txt "$drive/ManureVESK/Climate/"

# Site > Input with the example's site, the Crop tab with field 1 of 10 ha
# taking all the manure, and its year 1 in the farming management sheet.
open_field_one() {
  cat <<EOF2
command 32794
answer file $example/seattle-corn.vsk
click 32785
click 1043
# Climate, Livestock, Soil, Crop, Save.
tab 3
set 1510 10
set 1520 100
check 1508 1
${1:+shot $1}
click 1506
EOF2
}

{ open_field_one "$work/farm.png"; cat <<EOF2
# The farming management sheet of field 1, year 1: its crop page.
set 1115 1
set 1116 1
select 1135 1
set 1043 5
set 1044 10
set 1045 10
leave 1045
set 1046 15
set 1048 0.8
click 1117
shot $work/crop.png
tab 1
set 1110 1
set 1112 4
set 1113 20
select 1114 2
click 1063
shot $work/tillage.png
tab 2
set 1100 1
set 1102 5
set 1103 12
set 1106 120
click 1066
shot $work/fertilization.png
click 1
click 1
command 32774
EOF2
} >"$work/farm.script"
"$vesk95" --drive "$drive" --script "$work/farm.script" >"$work/out1" 2>"$work/err1"
status=$?
check "farm script exits 0" '[ $status -eq 0 ]'
check "no message but the start-up picture's" '[ -z "$(quiet "$work/err1")" ]'
for page in farm crop tillage fertilization; do
  size=$(png_size "$work/$page.png")
  check "$page page picture ($size)" '[ "${size%x*}" -ge 900 ] && [ "${size#*x}" -ge 500 ]'
done

inter=$drive/ManureVESK/Result/Inter
folder=$inter/Management_1
check "CR.txt selects system 1, year 1" '[ "$(cat "$inter/CR.txt")" = "1 1" ]'
check "the farm's one field of 10 ha takes all the manure" \
  '[ "$(cat "$inter/ManureFieldCrops")" = "$(printf "1\n1  0  10.000000  1.000000")" ]'
check "ManureCropNumber names field 1" '[ "$(cat "$inter/ManureCropNumber")" = "1  1  0" ]'
check "one cropping system over the four years" '[ "$(cat "$folder/CropRotation_1.txt")" = "1 4 4" ]'
check "the crop file holds the corn as entered" \
  '[ "$(sed -n "1,8p" "$folder/CropRotation_1_1.txt" | tr "\n" " ")" = "1 1 1 5 10 10 15 1 0.800000 4000.000000 " ]'
check "the crop cycle file holds its season" 'grep -q "^130  158  0.800000  237.739059  999$" "$folder/cyc-1_1"'
check "the tillage file holds the tillage" '[ "$(cat "$folder/CropTill_1_1.txt")" = "$(printf "1\n4  20  3")" ]'
# The example's application was injected at 5 cm; date and urea are new.
check "the fertilization file holds the urea" \
  '[ "$(sed -n 1,3p "$folder/CropFert_1_1.txt" | tr "\n" " ")" = "1 5 12 1 0.000000 0.000000 120.000000 0.000000 0.000000 0.000000 0.000000 5.000000 " ]'

farm=$drive/ManureVESK/Result/Inputs/FarmCrop_1
check "crop-1: the corn planted on day 130, 158 days to harvest" \
  '[ "$(sed -n 1,3p "$farm/crop-1" | tr "\n" " ")" = "1 1  Corn  0  0  4000.000000  1 130  158  0.800000  237.739059  999 " ]'
check "till-1: day 110, method 3" '[ "$(cat "$farm/till-1" | tr "\n" " ")" = "1 110 3 " ]'
check "fert-1: day 132 at 0.05 m, 120 kg urea N" \
  '[ "$(sed -n 1,3p "$farm/fert-1" | tr "\n" " ")" = "1 132 0.050000 0.000000 0.000000 120.000000 0.000000 0.000000 0.000000 0.000000 " ]'
results=$drive/ManureVESK/Result/Record/Site/FarmField_1
check "the run wrote daily results of four years" '[ -s "$results/Day_Climate_4.csv" ]'
check "the run wrote annual reports" '[ -s "$results/AnnualReport_CroppingSystem_Yr4.txt" ]'

# The crop creator: row 17 becomes Quinoa; the crop page lists it and writes
# its name into the crop cycle file.
{ cat <<EOF2
command 32864
select 1199 17
set 1139 Quinoa
set 1218 3000
leave 1218
shot $work/creator.png
click 1
EOF2
open_field_one
cat <<EOF2
select 1135 17
click 1117
click 1
click 2
EOF2
} >"$work/creator.script"
"$vesk95" --drive "$drive" --script "$work/creator.script" >"$work/out2" 2>"$work/err2"
status=$?
check "creator script exits 0" '[ $status -eq 0 ]'
check "no message but the start-up picture's" '[ -z "$(quiet "$work/err2")" ]'
size=$(png_size "$work/creator.png")
check "creator picture ($size)" '[ "${size%x*}" -ge 700 ] && [ "${size#*x}" -ge 400 ]'
library=$drive/ManureVESK/Library/lib_crop/Crop_parameters.txt
check "row 17 of the library is Quinoa" \
  '[ "$(awk "\$1 == 17 && NF == 17 { print \$2, \$3 }" "$library")" = "Quinoa 3333.333252" ]'
check "every other line of the library is as it was" \
  'diff <(grep -v "^ *17 " "$source/data/Library/lib_crop/Crop_parameters.txt") <(grep -v "^ *17 " "$library") >/dev/null'
check "the crop page writes the new crop by its name" 'grep -q "^17  Quinoa  0  0  1200.000000  1$" "$folder/cyc-1_1"'

[ $failures -eq 0 ]
