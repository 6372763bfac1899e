#!/usr/bin/env bash
# An input set comes back whole: a stand entered through the five input
# dialogs, saved by File > Save, read by File > Read on a fresh drive and
# taken by every dialog's "Use data from the selected input file" and its
# Confirm writes the very files of the first entry. Values are typed at
# the precision the set keeps (two decimals for the stand's masses, three
# for the rest). A damaged set is refused by File > Read, naming its line
# and value, with `mode` and `Region` unchanged.
#   forestvesk_input_set_test.sh FORESTVESK EXAMPLES_DIR
# VESK_SHOTS=DIR keeps the pictures of the forest and soil dialogs after
# "Use data".
set -u
forestvesk=$1 examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/xdg"

weather() {
  mkdir -p "$1/DATA/CLIMATE"
  for year in 1 2; do
    awk 'BEGIN { print "Jday MaxT MinT Rainfall" } { print $1, $2, $3, $5 }' \
      "$examples/forest-seattle/drive/DATA/INPUTS/clim_$year.day" >"$1/DATA/CLIMATE/seattle_$year.txt"
  done
}
weather "$work/first"
weather "$work/second"

cat >"$work/enter.script" <<SCRIPT
command 32775
set 1003 Seattle
set 1004 47.61
set 1005 0.8
set 1026 2
answer file \\DATA\\CLIMATE\\seattle_1.txt
click 1056
answer file \\DATA\\CLIMATE\\seattle_2.txt
click 1056
click 1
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
command 32781
answer file $work/stand
click 1001
command 32782
answer file $work/stand.vsk
click 1002
click 1
SCRIPT
"$forestvesk" --drive "$work/first" --script "$work/enter.script" >"$work/enter.out" 2>&1
check "the stand is entered, saved and read" '[ $? -eq 0 ] && [ -s "$work/stand.vsk" ]'

cat >"$work/again.script" <<SCRIPT
command 32782
answer file $work/stand.vsk
click 1002
click 1
command 32775
click 1051
click 1
command 32776
click 1052
click 1
command 32777
click 1051
shot $work/forest_from_set.png
click 1012
click 1053
click 1029
click 1077
click 1031
click 1078
click 1079
click 1
command 32778
click 1015
shot $work/soil_from_set.png
click 1
command 32779
click 1053
click 1
SCRIPT
"$forestvesk" --drive "$work/second" --script "$work/again.script" >"$work/again.out" 2>&1
check "a fresh drive takes the set through every dialog's Use data and Confirm" '[ $? -eq 0 ]'
check "File > Read wrote no region" '[ "$(cat "$work/second/DATA/INPUTS/Region")" = "None 0" ]'
for file in $(cd "$work/first/DATA/INPUTS" && find . -type f ! -name mode ! -name Region | sort); do
  check "the same $file" 'cmp -s "$work/first/DATA/INPUTS/$file" "$work/second/DATA/INPUTS/$file"'
done
check "no file more" '[ "$(cd "$work/first/DATA/INPUTS" && find . -type f | sort)" = "$(cd "$work/second/DATA/INPUTS" && find . -type f | sort)" ]'

# A damaged set: the latitude replaced by 1e40.
sed 's/^ *47.610 /    1e40 /' "$work/stand.vsk" >"$work/damaged.vsk"
printf 'regions.txt 0\n2\n0\n' >"$work/second/DATA/INPUTS/Region"
cat >"$work/damaged.script" <<SCRIPT
command 32782
answer file $work/damaged.vsk
click 1002
click 1
SCRIPT
"$forestvesk" --drive "$work/second" --script "$work/damaged.script" >"$work/damaged.out" 2>&1
check "File > Read refuses the damaged set and the window stays" '[ $? -eq 0 ]'
check "naming the set, the line and the value" 'grep -q "The input set $work/damaged.vsk cannot be used: line 2: the latitude is 1e40; it must lie between -90 and 90" "$work/damaged.out"'
check "with mode and Region unchanged" '! grep -q damaged "$work/second/DATA/INPUTS/mode" && [ "$(cat "$work/second/DATA/INPUTS/Region")" = "$(printf "regions.txt 0\n2\n0")" ]'
if [ -n "${VESK_SHOTS:-}" ]; then mkdir -p "$VESK_SHOTS" && cp "$work"/*.png "$VESK_SHOTS"/; fi
if [ $failures -ne 0 ]; then
  cat "$work/enter.out" "$work/again.out" "$work/damaged.out"
  for file in $(cd "$work/first/DATA/INPUTS" && find . -type f ! -name mode ! -name Region | sort); do
    diff "$work/first/DATA/INPUTS/$file" "$work/second/DATA/INPUTS/$file" | head -6
  done
fi
[ $failures -eq 0 ]
