#!/usr/bin/env bash
# Whole runs of the forest examples checked against their carbon and
# nitrogen budgets (balance_check.py): forest-seattle; the
# forest-seattle-harvest scenario (a clear-cut and a replanting in year 2,
# fertilizer in year 3); forest-seattle's stand as an evergreen broadleaf;
# forest-seattle, the swamp and type-11 stands over ten years of their
# repeated weather; and the wetland-newyork swamp. balance_check.py also
# chains each year's day-365 state into the next year, so the year
# boundaries and the carried state files are inside the budgets. Each run's yearly
# fluxes are reported beside published ranges (flux_report.py), for
# reading, not as a check.
set -u
host=$1
python=$2
here=$3
examples=$4
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }

run_and_check() {  # name, extra checker options; the examples folder is $examples_dir
  local name=$1
  shift
  "$host" --drive "$work/$name" --example "$name" --examples-dir "${examples_dir:-$examples}" --quiet \
    >"$work/$name.out" 2>"$work/$name.err"
  local status=$?
  check "$name runs to its end" '[ $status -eq 0 ]'
  "$python" "$here/balance_check.py" "$work/$name/DATA/RECORD" "$@" >"$work/$name.check" 2>&1
  status=$?
  sed 's/^/    /' "$work/$name.check"
  check "$name: every budget closes" '[ $status -eq 0 ]'
  "$python" "$here/flux_report.py" "$work/$name/DATA/RECORD" "$@" | sed 's/^/    /'
  # The reports' leached N, NEE and runoff are the records' own.
  "$python" "$here/report_check.py" "$work/$name/DATA/RECORD" >"$work/$name.reports" 2>&1
  status=$?
  sed 's/^/    /' "$work/$name.reports"
  check "$name: the reports' leached N, NEE and runoff are the records'" '[ $status -eq 0 ]'
}

run_and_check forest-seattle
check "forest-seattle: no messages" '[ ! -s "$work/forest-seattle.err" ]'

run_and_check forest-seattle-harvest
inputs=$work/forest-seattle-harvest/DATA/INPUTS
records=$work/forest-seattle-harvest/DATA/RECORD
# The replanting rewrote year 2's stand file and the Fir parameter file.
check "the replanting wrote Fore-2 with the seedlings" \
  '[ "$(head -n 1 "$inputs/Fore-2")" = "4  Fir  1.000000" ]'
check "year 3 starts from the seedling stand" '[ "$(head -n 1 "$inputs/Fore-3" | tr -s " ")" = " 4 Fir 2" ]'
check "the clear-cut's logs are year 2's export" \
  'awk '"'"'$1 == 365 { exit !($13 > 100000) }'"'"' "$records/Balance_ForestC_2_0"'
check "the fertilizer is year 3's influx" \
  'awk '"'"'$1 == 365 { exit !($7 == 200.00) }'"'"' "$records/Balance_SoilN_3_0"'

# forest-seattle's stand as an evergreen broadleaf (type 11, the Fir
# parameters): the evergreen branch pays everything from one reserve.
examples_dir=$work/examples
mkdir -p "$examples_dir"
cp -r "$examples/forest-seattle" "$examples_dir/forest-seattle-evergreen"
evergreen_inputs=$examples_dir/forest-seattle-evergreen/drive/DATA/INPUTS
sed -i '1s/^4  Fir /11  Rainforest /' "$evergreen_inputs/Fore-1"
cp "$evergreen_inputs/tree-4" "$evergreen_inputs/tree-11"
run_and_check forest-seattle-evergreen

# An example's site set to ten years, its four years of weather repeated.
ten_years() {  # the example's INPUTS folder
  sed -i '2s/.*/   10/' "$1/site"
  local y k
  for y in 5 6 7 8 9 10; do
    k=$(( (y - 1) % 4 + 1 ))
    cp "$1/clim_$k.day" "$1/clim_$y.day"
    cp "$1/clim_$k.yr" "$1/clim_$y.yr"
  done
}

# forest-seattle over ten years, its four years of weather repeated: every
# budget closes, and the general reserve plantC, which once grew by 5-6 t
# C/ha a year, stays at the level of its opening value while the wood grows.
cp -r "$examples/forest-seattle" "$examples_dir/forest-seattle-ten-years"
ten_years "$examples_dir/forest-seattle-ten-years/drive/DATA/INPUTS"
run_and_check forest-seattle-ten-years
ten=$work/forest-seattle-ten-years/DATA/INPUTS
check "forest-seattle-ten-years: ten years ran" '[ -f "$ten/Fore-11" ]'
# Line 2 of Fore-<y>: bud, wood and general reserve; line 3: wood biomass first.
reserves() { for y in $(seq 1 11); do [ -f "$ten/Fore-$y" ] && sed -n 2p "$ten/Fore-$y" | awk '{ print $3 }'; done; }
woods() { for y in $(seq 1 11); do [ -f "$ten/Fore-$y" ] && sed -n 3p "$ten/Fore-$y" | awk '{ print $1 }'; done; }
echo "    general reserve at each year's start: $(reserves | tr '\n' ' ')"
echo "    wood at each year's start: $(woods | tr '\n' ' ')"
check "forest-seattle-ten-years: the general reserve never rises above its opening value" \
  'reserves | awk '"'"'NR == 1 { open = $1 } $1 > open * 1.001 { bad = 1 } END { exit bad || NR != 11 }'"'"''
check "forest-seattle-ten-years: the wood grows every year" \
  'woods | awk '"'"'NR > 1 && $1 <= last { bad = 1 } { last = $1 } END { exit bad || NR != 11 }'"'"''
# Stands of type 11 with the library's own type-11 parameters (tree-11 as
# the forest form writes it from Forest11.txt), upland and wetland, over ten
# years of repeated weather: the evergreen branch's one reserve, which
# nothing but the year end spends, stays bounded (it grew from 5.7 to
# 30.7 t C/ha at Seattle and from 7.1 to 271 in the swamp) and every
# budget closes.
"$python" -c "
import sys; sys.path.insert(0, sys.argv[1])
import forest_forms as forms
open(sys.argv[3], 'w').write(forms.tree_file(forms.read_species(sys.argv[2], 11)))
" "$examples" "$examples/../Library/lib_forest" "$work/tree-11"
for base in forest-seattle wetland-newyork; do
  name=$base-rainforest
  cp -r "$examples/$base" "$examples_dir/$name"
  in=$examples_dir/$name/drive/DATA/INPUTS
  sed -i '1s/^ *[0-9]*  [A-Za-z_]* /11  Rainforest /' "$in/Fore-1"
  # The swamp's hydrology names the upperstory's species too, and must
  # name the stand's.
  [ ! -f "$in/WetForest" ] || sed -i '1s/^ *[0-9]*/11/' "$in/WetForest"
  cp "$work/tree-11" "$in/tree-11"
  ten_years "$in"
  if [ "$base" = wetland-newyork ]; then run_and_check "$name" --wetland; else run_and_check "$name"; fi
  out=$work/$name/DATA/INPUTS
  general() { for y in $(seq 1 11); do [ -f "$out/Fore-$y" ] && sed -n 2p "$out/Fore-$y" | awk '{ print $3 }'; done; }
  echo "    general reserve at each year's start: $(general | tr '\n' ' ')"
  check "$name: ten years ran" '[ -f "$out/Fore-11" ]'
  check "$name: the general reserve at the end of year 4 is at most 1.5 times its start" \
    'general | awk '"'"'NR == 1 { open = $1 } NR == 5 { exit !($1 <= 1.5 * open) }'"'"''
  check "$name: the general reserve never rises above 1.5 times its start" \
    'general | awk '"'"'NR == 1 { open = $1 } $1 > 1.5 * open { bad = 1 } END { exit bad || NR != 11 }'"'"''
done
# The swamp over ten years of its repeated weather, each year's day 365
# chained into the next (its carried methane inside the carbon budget).
cp -r "$examples/wetland-newyork" "$examples_dir/wetland-newyork-ten-years"
ten_years "$examples_dir/wetland-newyork-ten-years/drive/DATA/INPUTS"
run_and_check wetland-newyork-ten-years --wetland
check "wetland-newyork-ten-years: ten years ran" '[ -f "$work/wetland-newyork-ten-years/DATA/INPUTS/Soil-11" ]'
# The swamp's solutes leave only with the water that leaves its saturated
# floor: what the floor trades with the water table comes back. When every
# sideways outflow left with its share and came back clean, its profile
# lost 71-198 kg N/ha a year, 141 on average over the ten years.
swamp_leaching() {
  for y in $(seq 1 10); do
    awk '$1 == 365 { print $11 }' "$work/wetland-newyork-ten-years/DATA/RECORD/Balance_SoilN_${y}_0"
  done
}
echo "    nitrogen leaving the swamp's profile, kg N/ha a year: $(swamp_leaching | tr '\n' ' ')"
check "wetland-newyork-ten-years: the swamp loses at most 100 kg N/ha a year on average to its water" \
  'swamp_leaching | awk '"'"'{ sum += $1 } END { exit !(NR == 10 && sum / NR <= 100) }'"'"''
unset examples_dir

run_and_check wetland-newyork --wetland
# Each year the swamp's profile lets out no more water than fell on it
# (the annual report's water budget: leach against prec.).
for y in 1 2 3 4; do
  check "wetland-newyork: year $y drains no more than its precipitation" \
    'awk '"'"'/^Water budget/ { found = 1 } found && $1 == 365 { exit !($12 <= $14) }'"'"' \
       "$work/wetland-newyork/DATA/RECORD/Year${y}_0"'
done
gas=$work/wetland-newyork/DATA/RECORD/Day_Gas_1_0.csv
check "wetland-newyork: the gas record has its CH4 columns" 'sed -n 4p "$gas" | grep -q "CH4,.*CH4(p),  CH4(b),  CH4(d)"'
check "wetland-newyork: the swamp emits methane" \
  'awk -F, '"'"'$1 + 0 > 0 { sum += $9 } END { exit !(sum > 0) }'"'"' "$gas"'

# The run figures the forest READMEs quote (readme_figures.py --list names
# them) are the runs' own.
"$python" "$here/readme_figures.py" "$here/../.." "$work" --print >"$work/figures" 2>&1
status=$?
sed 's/^/    /' "$work/figures"
check "the forest READMEs quote the runs' figures" '[ $status -eq 0 ]'

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
