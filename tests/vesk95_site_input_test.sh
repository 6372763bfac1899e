#!/usr/bin/env bash
# Site > Input driven by scripts, headless, on an empty drive that holds only
# the example's weather where its site file names it: open the example's
# site file on the climate page, accept, look at the soil page, save under a
# new name, OK, run. The engine's inputs written equal the example drive's
# but where the site writer's note says they differ; the run writes its
# results. A site on a fine soil opens, saves and opens again to the same
# engine inputs, and a CO2 the program refuses never reaches the saved file.
# A cleared latitude is refused with the page's own prompt, and a
# cancelled sheet writes no engine input.
set -u
vesk95=$1
source=$2
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
source "$(dirname "$0")/script_checks.sh"
example=$source/data/examples/seattle-corn
expected=$example/drive/ManureVESK/RESULT

# A drive with the example's weather (layout 5) at \ManureVESK\Climate.
new_drive() {
  mkdir -p "$1/ManureVESK/Climate"
  cp "$example"/site/drive/Weather/layout-5/seattle_*.txt "$1/ManureVESK/Climate/"
}

# The values of two files, token by token on their non-empty lines: numbers
# within TOL, words equal. SKIP lists "line:token" places (from 1; "*" for
# every line) that are not compared.
same_values() {
  awk -v tol="$3" -v skip=" ${4:-} " '
    function numeric(x) { return x ~ /^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$/ }
    function bad(why) { printf "%s: %s\n", FILENAME, why > "/dev/stderr"; failed = 1; exit 1 }
    NF == 0 { next }
    FNR == NR { want[++n] = $0; next }
    {
      if (++m > n) bad("more lines than expected")
      k = split(want[m], w)
      if (k != NF) bad("line " m " holds " NF " values, not " k)
      for (i = 1; i <= NF; i++) {
        if (index(skip, " " m ":" i " ") || index(skip, " *:" i " ")) continue
        if (numeric(w[i]) && numeric($i)) {
          d = w[i] - $i
          if (d < 0) d = -d
          if (d > tol) bad("line " m ", value " i ": " $i " where " w[i] " was expected")
        } else if (w[i] != $i) bad("line " m ", value " i ": " $i " where " w[i] " was expected")
      }
    }
    END { if (!failed && m != n) bad("fewer lines than expected") }
  ' "$1" "$2"
}

drive=$work/drive
new_drive "$drive"
cat >"$work/input.script" <<EOF
command 32794
answer file $example/seattle-corn.vsk
click 32785
shot $work/climate.png
click 1043
# Climate, Livestock, Soil, Crop, Save.
tab 2
shot $work/soil.png
tab 4
answer file $work/saved
click 32787
click 1
command 32774
EOF
"$vesk95" --drive "$drive" --script "$work/input.script" >"$work/out1" 2>"$work/err1"
status=$?
check "site input and run script exits 0" '[ $status -eq 0 ]'
check "no message but the start-up picture's" '[ -z "$(grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR -e "installed in an incorrect place" "$work/err1")" ]'
for page in climate soil; do
  size=$(png_size "$work/$page.png")
  check "$page page picture ($size)" '[ "${size%x*}" -ge 900 ] && [ "${size#*x}" -ge 500 ]'
done
check "the saved site file is the example's, byte for byte" 'cmp -s "$example/seattle-corn.vsk" "$work/saved.vsk"'

inputs=$drive/ManureVESK/Result/Inputs
# Byte-identical: every management file of the field, the facility files,
# the feedlot counts, cropini-1.
identical=0
for file in "$expected"/INPUTS/FarmCrop_1/* "$expected"/INPUTS/Manure*.txt "$expected"/INPUTS/TotalFeedLots_* \
            "$expected"/INPUTS/cropini-1; do
  name=${file#"$expected"/INPUTS/}
  case $name in FarmCrop_1/crop-* | ManureDigester.txt) continue ;; esac
  if cmp -s "$file" "$inputs/$name"; then identical=$((identical + 1)); else echo "differs: $name"; fi
done
check "management, facility and feedlot files identical ($identical)" '[ $identical -eq 40 ]'
# The differences the site writer's note lists: the site's unused fifth value
# (120), the crop's N demand before rounding, the digester factor the site
# file does not carry, the first layer's temperature and float rounding of
# soil-1, the converted climate files' names and the day length of the
# system's own formula, monthly means summed in single precision.
check "site" 'same_values "$expected/INPUTS/site" "$inputs/site" 0.0001 "2:5"'
for y in 1 2 3 4; do
  check "crop-$y" 'same_values "$expected/INPUTS/FarmCrop_1/crop-$y" "$inputs/FarmCrop_1/crop-$y" 0.001'
done
check "ManureDigester.txt" 'same_values "$expected/INPUTS/ManureDigester.txt" "$inputs/ManureDigester.txt" 0 "1:2"'
check "soil-1" 'same_values "$expected/INPUTS/soil-1" "$inputs/soil-1" 0.00001 "19:1"'
year=2012
for y in 1 2 3 4; do
  check "clim-$y names the converted files" '[ "$(cat "$inputs/clim-$y")" = "$(printf "seattle_%d-%d.day\nseattle_%d-%d.yr" $year $y $year $y)" ]'
  check "seattle_$year-$y.day" 'same_values "$expected/INPUTS/seattle_$year.day" "$inputs/seattle_$year-$y.day" 0.0001 "*:7"'
  check "seattle_$year-$y.yr" 'same_values "$expected/INPUTS/seattle_$year.yr" "$inputs/seattle_$year-$y.yr" 0.011'
  year=$((year + 1))
done

field=$(ls -d "$drive"/ManureVESK/Result/Record/Site/FarmField_1 2>/dev/null)
check "the run wrote daily results of four years" '[ -n "$field" ] && [ -s "$field/Day_Climate_4.csv" ]'
check "the run wrote annual reports" '[ -s "$field/AnnualReport_CroppingSystem_Yr4.txt" ]'
check "Site > Input wrote SoilNewIni" '[ "$(cat "$drive/ManureVESK/Result/Inter/SoilNewIni")" = 1 ]'

# A site on a fine soil, the example with the silt loam's conductivity (the
# least a site holds, 0.008 m/hour): opened, accepted and OK'd, its engine
# inputs carry that conductivity. A CO2 of 5 ppm is refused at Accept with
# its range and never reaches the record, so the saved file is the one
# opened, byte for byte; that file opened on a fresh drive writes the same
# engine inputs.
# Runs $work/NAME.script on DRIVE (its messages in $work/NAME.err) and checks
# that the script ran to its end.
run_script() {
  "$vesk95" --drive "$1" --script "$work/$2.script" >"$work/$2.out" 2>"$work/$2.err"
  local status=$?
  check "$2 script exits 0" '[ $status -eq 0 ]'
}
fine=$work/fine
new_drive "$fine"
awk '$1 == "--Hydro_conductivity" { printf "%-40s %30s\n", $1, "0.0080"; next } { print }' \
  "$example/seattle-corn.vsk" >"$work/fine.vsk"
cat >"$work/fine.script" <<EOF
command 32794
answer file $work/fine.vsk
click 32785
set 1042 5
click 1043
set 1042 393.8
click 1043
tab 4
answer file $work/fine-saved
click 32787
click 1
EOF
run_script "$fine" fine
check "a CO2 of 5 ppm is refused at Accept, naming its range" \
  'grep -q "^Input Error: the air CO2 concentration (ppm) 5 is outside 30 to 2000$" "$work/fine.err"'
check "soil-1 carries the conductivity opened (0.0080)" \
  '[ "$(awk "NR == 4 { print \$3 }" "$fine/ManureVESK/Result/Inputs/soil-1")" = 0.0080 ]'
check "the saved site file is the one opened, byte for byte" 'cmp -s "$work/fine.vsk" "$work/fine-saved.vsk"'
reopened=$work/reopened
new_drive "$reopened"
printf '%s\n' "command 32794" "answer file $work/fine-saved.vsk" "click 32785" "click 1043" "click 1" \
  >"$work/reopened.script"
run_script "$reopened" reopened
check "the reopened site writes the same engine inputs" \
  'diff -r "$fine/ManureVESK/Result/Inputs" "$reopened/ManureVESK/Result/Inputs"'

# A cleared latitude, then Cancel: the page's prompt, and no engine input.
cancelled=$work/cancelled
new_drive "$cancelled"
cat >"$work/cancel.script" <<EOF
command 32794
answer file $example/seattle-corn.vsk
click 32785
set 1024
click 1043
click 2
command 32774
EOF
"$vesk95" --drive "$cancelled" --script "$work/cancel.script" >"$work/out2" 2>"$work/err2"
status=$?
check "cancel script exits 0" '[ $status -eq 0 ]'
check "a cleared latitude shows the page's prompt" 'grep -q "^No Data error!: Please input Latitude$" "$work/err2"'
# Only what the program's start writes: cropini-1 and the empty field folder.
check "Cancel writes no engine input" '[ "$(cd "$cancelled/ManureVESK/Result/Inputs" && find . | sort | tr "\n" " ")" = ". ./FarmCrop_1 ./cropini-1 " ]'
check "so Site > Run finds no site" 'grep -q "^VESK9.5: Can not open file Site: no site inputs have been written yet" "$work/err2"'
# soil-1 is what it was (here none), and so is its marker: a kept soil
# stays chosen.
check "Cancel leaves SoilNewIni as it was" '[ ! -e "$cancelled/ManureVESK/Result/Inter/SoilNewIni" ]'

[ $failures -eq 0 ]
