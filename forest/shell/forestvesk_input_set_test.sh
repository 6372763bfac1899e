#!/usr/bin/env bash
# An input set comes back whole: a site entered through the five input
# dialogs, saved by File > Save, read by File > Read on a fresh drive and
# taken by every dialog's "Use data from the selected input file" followed
# at once by its Confirm and OK buttons, with no Review between, writes the
# files of the first entry. Four sites:
#   stand    an upland whose values are typed at the precision the set
#            keeps (two decimals for the stand's masses, three for the
#            rest): every file comes back byte for byte;
#   pinewood the same upland with its soil set up from the stand's carbon
#            pools (library data, "Review and modify", Confirm);
#   swamp    a wetland on the daily hydrology (empirical parameters), its
#            stand derived from the species and its age;
#   marsh    the same wetland on observed water tables.
# The last three come back to the set's decimals: a set keeps two decimals
# of a mass and of a SOC stock, four of a soil fraction. A damaged set is
# refused by File > Read, naming its line and value, with `mode` and
# `Region` unchanged.
#   forestvesk_input_set_test.sh FORESTVESK EXAMPLES_DIR
# VESK_SHOTS=DIR keeps the pictures of the hydrology, forest and soil
# dialogs after "Use data".
set -u
forestvesk=$1 examples=$2 forestvesk_run=$3
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/xdg"

seattle_weather() {
  mkdir -p "$1/DATA/CLIMATE"
  for year in 1 2; do
    awk 'BEGIN { print "Jday MaxT MinT Rainfall" } { print $1, $2, $3, $5 }' \
      "$examples/forest-seattle/drive/DATA/INPUTS/clim_$year.day" >"$1/DATA/CLIMATE/seattle_$year.txt"
  done
}
newyork_weather() {
  mkdir -p "$1/DATA/CLIMATE"
  cp "$examples"/wetland-newyork/drive/DATA/CLIMATE/newyork_201[23].txt "$1/DATA/CLIMATE/"
}
# The user's hydrology files lie outside the drives, as files a user picks.
mkdir -p "$work/hydro"
cp "$examples/wetland-newyork/drive/DATA/HYDRO/swamp_parameters.txt" "$work/hydro/"
cp "$examples"/wetland-newyork/observed/wt_201*.txt "$work/hydro/"

# Every dialog's "Use data" and then its Confirm and OK, no Review: the
# set named, read by File > Read first. $2 names the pictures.
take_set() {
  cat <<SCRIPT
command 32782
answer file $1
click 1002
click 1
command 32775
click 1051
shot $work/${2}_climate.png
click 1
command 32776
click 1052
shot $work/${2}_hydrology.png
click 1
command 32777
click 1051
shot $work/${2}_forest.png
click 1012
click 1029
click 1031
click 1079
click 1
command 32778
click 1015
shot $work/${2}_soil.png
click 1
command 32779
click 1053
shot $work/${2}_management.png
click 1
SCRIPT
}
# The climate dialog: site name, latitude, N in rain, CO2 (none: left as
# it is), and two years' weather files of \DATA\CLIMATE.
climate_entry() {
  echo "command 32775"
  echo "set 1003 $1"
  echo "set 1004 $2"
  echo "set 1005 $3"
  [ -n "$4" ] && echo "set 1006 $4"
  cat <<SCRIPT
set 1026 2
answer file \\DATA\\CLIMATE\\$5
click 1056
answer file \\DATA\\CLIMATE\\$6
click 1056
click 1
SCRIPT
}
save_and_read() {
  cat <<SCRIPT
command 32781
answer file $work/$1
click 1001
command 32782
answer file $work/$1.vsk
click 1002
click 1
SCRIPT
}

# Whether the input files of two drives are the same; with `close`, numbers
# need agree only to the set's decimals (0.005 and 1e-6 of the value).
same_inputs() {
  local first=$1 second=$2 how=${3:-exact} file
  [ "$(cd "$first/DATA/INPUTS" && find . -type f ! -name mode ! -name Region | sort)" = \
    "$(cd "$second/DATA/INPUTS" && find . -type f ! -name mode ! -name Region | sort)" ] || return 1
  for file in $(cd "$first/DATA/INPUTS" && find . -type f ! -name mode ! -name Region); do
    if [ "$how" = exact ]; then
      cmp -s "$first/DATA/INPUTS/$file" "$second/DATA/INPUTS/$file" || return 1
    else
      close_files "$first/DATA/INPUTS/$file" "$second/DATA/INPUTS/$file" || return 1
    fi
  done
}
# A third argument allows that part of the value instead of 1e-6.
close_files() {
  awk -v second="$2" -v relative="${3:-1e-6}" '
    function number(s) { return s ~ /^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$/ }
    { for (i = 1; i <= NF; ++i) a[++n] = $i }
    END {
      while ((getline line < second) > 0) { k = split(line, w); for (i = 1; i <= k; ++i) b[++m] = w[i] }
      if (n != m) { print FILENAME ": " n " values against " m; exit 1 }
      for (i = 1; i <= n; ++i) {
        if (number(a[i]) && number(b[i])) {
          d = a[i] - b[i]; if (d < 0) d = -d
          s = a[i] < 0 ? -a[i] : a[i]
          if (d > 0.005 && d > relative * s) { print FILENAME ": value " i " is " a[i] " against " b[i]; exit 1 }
        } else if (a[i] != b[i]) { print FILENAME ": word " i " is " a[i] " against " b[i]; exit 1 }
      }
    }' "$1"
}
differences() {
  local file
  for file in $(cd "$1/DATA/INPUTS" && find . -type f ! -name mode ! -name Region | sort); do
    if [ ! -e "$2/DATA/INPUTS/$file" ]; then echo "$file: missing"; continue; fi
    cmp -s "$1/DATA/INPUTS/$file" "$2/DATA/INPUTS/$file" || close_files "$1/DATA/INPUTS/$file" "$2/DATA/INPUTS/$file"
  done
}

# The upland, typed.
seattle_weather "$work/stand"
cat >"$work/stand.script" <<SCRIPT
$(climate_entry Seattle 47.61 0.8 "" seattle_1.txt seattle_2.txt)
command 32776
check 1046 1
command 32777
set 1010 80
select 1045 4
set 1014 4725.25
set 1013 16000.5
set 1043 1200.75
set 1055 6300.25
set 1054 4725.5
set 1056 15.873
set 1058 1575.25
set 1057 4095.5
set 1059 5670.75
click 1012
select 1046 0
click 1029
set 1067 12.5
click 1077
set 1073 0.45
set 1075 0.5
click 1031
set 1035 300.25
click 1078
set 1068 0.025
set 1072 21
click 1079
click 1
command 32778
set 1044 0.25
set 1045 0
set 1075 0.035
set 1077 0.066
set 1078 0.265
set 1121 0.669
set 1030 0.75
set 1013 1
set 1014 30
set 1033 4.8
set 1032 5.6
set 1029 34600.8
set 1036 0.058
set 1066 1.45
set 1067 0.08
set 1068 0.043
set 1039 0.8
set 1069 0.453
set 1042 0.5
set 1070 0.457
set 1046 0.2
set 1071 0.21
set 1043 0
select 1040 2
select 1041 2
click 1
command 32779
set 1027 2
set 1026 6
set 1025 15
set 1024 0.3
set 1028 50
set 1032 5
set 1031 1
set 1030 4
set 1029 20
click 1
$(save_and_read stand)
SCRIPT
"$forestvesk" --drive "$work/stand" --script "$work/stand.script" >"$work/stand.out" 2>&1
check "the upland is entered, saved and read" '[ $? -eq 0 ] && [ -s "$work/stand.vsk" ]'

# Its soil set up from the stand's carbon pools instead, on a copy.
cp -r "$work/stand" "$work/pinewood"
cat >"$work/pinewood.script" <<SCRIPT
command 32778
select 1040 2
select 1041 1
set 1033 4.8
set 1032 5.6
click 1015
click 1016
click 1
$(save_and_read pinewood)
SCRIPT
"$forestvesk" --drive "$work/pinewood" --script "$work/pinewood.script" >"$work/pinewood.out" 2>&1
check "the upland set up from its pools is entered, saved and read" \
  '[ $? -eq 0 ] && [ -s "$work/pinewood.vsk" ] && [ -s "$work/pinewood/DATA/INPUTS/C_pool" ]'

# The wetland on the daily hydrology: the stand derived, the ground covers
# reviewed and confirmed, the soil's layers and carbon the wetland defaults
# of "Use data ... or obtain default library data" and its parameters typed
# at the set's three decimals. (A set keeps three decimals of a soil
# parameter, so a reviewed loam's conductivity of 0.0417 would come back
# 0.042.)
wetland_entry() {  # the hydrology's steps
  cat <<SCRIPT
$(climate_entry NewYork_swamp 40.78 0.6 397.4 newyork_2012.txt newyork_2013.txt)
command 32776
check 1018 1
$1
click 1
command 32777
set 1010 60
select 1045 5
click 1012
select 1046 0
click 1029
set 1067 540
click 1077
click 1031
set 1035 360
click 1078
set 1069 6.25
click 1079
click 1
command 32778
select 1040 3
select 1041 1
click 1015
set 1036 0.1
set 1066 1.3
set 1037 0.02
set 1067 0.18
set 1038 1
set 1068 0.042
set 1039 0.8
set 1069 0.5
set 1042 0.35
set 1070 0.45
set 1046 0.2
set 1071 0.22
set 1062 0.01
set 1063 0.98
set 1064 0.01
set 1077 0.08
set 1078 0.37
set 1121 0.55
click 1
command 32779
click 1
SCRIPT
}
newyork_weather "$work/swamp"
{ wetland_entry "answer file $work/hydro/swamp_parameters.txt
click 1000"; save_and_read swamp; } >"$work/swamp.script"
"$forestvesk" --drive "$work/swamp" --script "$work/swamp.script" >"$work/swamp.out" 2>&1
check "the wetland on its empirical parameters is entered, saved and read" \
  '[ $? -eq 0 ] && [ -s "$work/swamp.vsk" ] && [ -s "$work/swamp/DATA/INPUTS/WetForest" ] && [ -s "$work/swamp/DATA/INPUTS/EmpiricalHydro_1" ]'
newyork_weather "$work/marsh"
{ wetland_entry "answer file $work/hydro/wt_2012_synthetic.txt
click 1022
answer file $work/hydro/wt_2013_synthetic_repeated_day.txt
click 1022"; save_and_read marsh; } >"$work/marsh.script"
"$forestvesk" --drive "$work/marsh" --script "$work/marsh.script" >"$work/marsh.out" 2>&1
check "the wetland on observed water tables is entered, saved and read" \
  '[ $? -eq 0 ] && [ -s "$work/marsh.vsk" ] && [ -s "$work/marsh/DATA/INPUTS/WTfile_2" ]'

# Each set on a fresh drive: "Use data", then Confirm and OK.
for site in stand pinewood swamp marsh; do
  case $site in stand | pinewood) seattle_weather "$work/$site-again" ;; *) newyork_weather "$work/$site-again" ;; esac
  take_set "$work/$site.vsk" "$site" >"$work/$site-again.script"
  "$forestvesk" --drive "$work/$site-again" --script "$work/$site-again.script" >"$work/$site-again.out" 2>&1
  check "a fresh drive takes the $site set by Use data and Confirm alone" \
    '[ $? -eq 0 ] && ! grep -q "ForestVESK:" "$work/$site-again.out"'
done
check "File > Read wrote no region" '[ "$(cat "$work/stand-again/DATA/INPUTS/Region")" = "None 0" ]'
check "the typed upland's files come back byte for byte" 'same_inputs "$work/stand" "$work/stand-again"'
check "the upland set up from its pools comes back to the set's decimals, C_pool and SoilBasic too" \
  'same_inputs "$work/pinewood" "$work/pinewood-again" close'
check "the wetland on its empirical parameters comes back to the set's decimals" \
  'same_inputs "$work/swamp" "$work/swamp-again" close'
check "with EmpiricalHydro_1 and the parameters of its file in EHP" \
  'grep -qx "$work/hydro/swamp_parameters.txt" "$work/swamp-again/DATA/INPUTS/EmpiricalHydro_1" &&
   [ "$(sed -n 10p "$work/swamp-again/DATA/INPUTS/EHP")" = "  0.10" ]'
check "and the upperstory's wood in WetForest" \
  '[ "$(sed -n 3p "$work/swamp/DATA/INPUTS/WetForest" | cut -d" " -f4)" != 0.000000 ] &&
   close_files "$work/swamp/DATA/INPUTS/WetForest" "$work/swamp-again/DATA/INPUTS/WetForest"'
check "the wetland on observed water tables comes back to the set's decimals, WTfile_1 and WTfile_2 too" \
  'same_inputs "$work/marsh" "$work/marsh-again" close &&
   grep -qx "$work/hydro/wt_2013_synthetic_repeated_day.txt" "$work/marsh-again/DATA/INPUTS/WTfile_2"'

# The examples, saved from the sections their drives ship.
example_weather() {
  mkdir -p "$2/DATA"
  cp -r "$examples/$1/drive/DATA/CLIMATE" "$2/DATA/"
}
for example in forest-seattle forest-seattle-harvest; do
  cat >"$work/$example.script" <<SCRIPT
command 32781
answer file $work/$example
shot $work/${example}_save.png
click 1001
SCRIPT
  if [ $example = forest-seattle ]; then
    "$forestvesk" --drive "$work/$example" --example $example --script "$work/$example.script" >"$work/$example.out" 2>&1
  else
    "$forestvesk_run" --drive "$work/$example" --example $example --quiet >"$work/$example.out" 2>&1 &&
      "$forestvesk" --drive "$work/$example" --script "$work/$example.script" >>"$work/$example.out" 2>&1
  fi
  check "File > Save on the $example example writes its set" \
    '[ $? -eq 0 ] && [ -s "$work/$example.vsk" ] && ! grep -q "ForestVESK:" "$work/$example.out"'
  example_weather $example "$work/$example-again"
  take_set "$work/$example.vsk" "$example" >"$work/$example-again.script"
  "$forestvesk" --drive "$work/$example-again" --script "$work/$example-again.script" >"$work/$example-again.out" 2>&1
  check "a fresh drive takes the $example set by Use data and Confirm alone" \
    '[ $? -eq 0 ] && ! grep -q "ForestVESK:" "$work/$example-again.out"'
  exact=yes
  for file in site land Management UnderStory-1 GroundGrowth-1 tree-4 tree-0 clim_1.day clim_1.yr clim_2.day \
    clim_2.yr clim_3.day clim_3.yr clim_4.day clim_4.yr; do
    cmp -s "$examples/$example/drive/DATA/INPUTS/$file" "$work/$example-again/DATA/INPUTS/$file" || exact=$file
  done
  check "its stand, management and weather files come back byte for byte" '[ $exact = yes ]'
  check "its stand's plant N and its soil's parameters to the set's decimals" \
    'close_files "$examples/$example/drive/DATA/INPUTS/Fore-1" "$work/$example-again/DATA/INPUTS/Fore-1" &&
     close_files "$examples/$example/drive/DATA/INPUTS/Soil_P" "$work/$example-again/DATA/INPUTS/Soil_P"'
  # The layers' pools follow the bulk density and the fractions the set
  # rounds (1.4496 to 1.450, a litter fraction 0.0662 to 0.066): within 0.5 %.
  check "its soil's layers to half a percent" \
    'close_files "$examples/$example/drive/DATA/INPUTS/Soil-1" "$work/$example-again/DATA/INPUTS/Soil-1" 0.005'
  "$forestvesk_run" --drive "$work/$example-again" --quiet >"$work/$example-run.out" 2>&1
  check "and it runs its four years" '[ $? -eq 0 ] && [ -s "$work/$example-again/DATA/RECORD/Year4_0" ]'
done

# A damaged set: the latitude replaced by 1e40.
sed 's/^ *47.610 /    1e40 /' "$work/stand.vsk" >"$work/damaged.vsk"
printf 'regions.txt 0\n2\n0\n' >"$work/stand-again/DATA/INPUTS/Region"
cat >"$work/damaged.script" <<SCRIPT
command 32782
answer file $work/damaged.vsk
click 1002
click 1
SCRIPT
"$forestvesk" --drive "$work/stand-again" --script "$work/damaged.script" >"$work/damaged.out" 2>&1
check "File > Read refuses the damaged set and the window stays" '[ $? -eq 0 ]'
check "naming the set, the line and the value" 'grep -q "The input set $work/damaged.vsk cannot be used: line 2: the latitude is 1e40; it must lie between -90 and 90" "$work/damaged.out"'
check "with mode and Region unchanged" '! grep -q damaged "$work/stand-again/DATA/INPUTS/mode" && [ "$(cat "$work/stand-again/DATA/INPUTS/Region")" = "$(printf "regions.txt 0\n2\n0")" ]'
if [ -n "${VESK_SHOTS:-}" ]; then mkdir -p "$VESK_SHOTS" && cp "$work"/*.png "$VESK_SHOTS"/; fi
if [ $failures -ne 0 ]; then
  for site in stand pinewood swamp marsh; do
    cat "$work/$site.out" "$work/$site-again.out"
    differences "$work/$site" "$work/$site-again"
  done
  for example in forest-seattle forest-seattle-harvest; do
    cat "$work/$example.out" "$work/$example-again.out" "$work/$example-run.out"
    differences "$examples/$example/drive" "$work/$example-again"
  done
  cat "$work/damaged.out"
fi
[ $failures -eq 0 ]
