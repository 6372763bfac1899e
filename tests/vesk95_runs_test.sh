#!/usr/bin/env bash
# The desktop program's other runs and the result review, driven by scripts,
# headless: a batch of the two example site files, a site Monte Carlo run of
# two parameters and three samples, and the five charts of the review for
# year 1 of the seattle-corn example. Pictures are kept in $VESK_SHOTS when
# it names a folder.
set -u
# Run as a file from the top of a built tree, the arguments default to the
# tree's own program and examples.
top=$(cd "$(dirname "$0")/.." && pwd)
vesk95=${1:-$top/build/desktop/shell/vesk95}
examples=${2:-$top/data/examples}
[ -x "$vesk95" ] || { echo "usage: $0 [VESK95 [EXAMPLES]] (no program at $vesk95: build first)" >&2; exit 2; }
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
shots=${VESK_SHOTS:-$work/shots}
mkdir -p "$shots"
export QT_QPA_PLATFORM=offscreen
failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
rows() { grep -c "^ *$2, " "$1"; }

# A batch of the two example site files. The sites name their weather as
# \ManureVESK\Climate\seattle_<year>, the layout-5 files of the example.
drive=$work/batch
mkdir -p "$drive/ManureVESK/Climate" "$drive/Sites"
cp "$examples"/seattle-corn/site/drive/Weather/layout-5/seattle_*.txt "$drive/ManureVESK/Climate/"
cp "$examples/seattle-corn/seattle-corn.vsk" "$examples/dairy-farm/dairy-farm.vsk" "$drive/Sites/"
printf '2\n\\Sites\\seattle-corn.vsk\n%s\n' "$drive/Sites/dairy-farm.vsk" >"$drive/Sites/batch.txt"
cat >"$work/batch.script" <<SCRIPT
command 32879
# No to the screen monitor: the batch draws its progress bar.
click 2
answer file $drive/Sites/batch.txt
click 1206
check 1614 1
shot $shots/batch-dialog.png
click 1
shot $shots/batch.png
SCRIPT
"$vesk95" --drive "$drive" --script "$work/batch.script" >"$work/out1" 2>"$work/err1"
status=$?
record=$drive/ManureVESK/Result/Record/Batch
check "batch script exits 0" '[ $status -eq 0 ]'
check "batch reports its success" 'grep -q "^VESK9.5: Good. The Batch run is accomplished$" "$work/err1"'
check "case 1 ran four years into Case1-seattle-corn" '[ -s "$record/Case1-seattle-corn/CropSystem/Field_1/Day_Climate_4.csv" ]'
check "case 2 ran two years into Case2-dairy-farm" '[ -s "$record/Case2-dairy-farm/CropSystem/Field_1/Day_Climate_2.csv" ] && [ -d "$record/Case2-dairy-farm/LivestockSystem" ]'
check "the batch table holds every case-year" '[ "$(rows "$record/BatchSummary.csv" 1)" -eq 4 ] && [ "$(rows "$record/BatchSummary.csv" 2)" -eq 2 ]'
size=$(png_size "$shots/batch.png")
check "the main window's picture with the progress bar ($size)" '[ "${size%x*}" -ge 1020 ]'

# A site Monte Carlo run: two parameters (air temperature +-1.5, rain
# +-0.2), three samples.
# The note first, then the tested parameters' dialog: the two boxes
# checked, their ranges confirmed and changed, three samples.
cat >"$work/mc.script" <<SCRIPT
command 32882
click 1
check 1152 1
check 1153 1
click 1346
set 1296 1.5
set 1297 0.2
set 1347 3
shot $shots/monte-carlo-dialog.png
click 1
SCRIPT
"$vesk95" --drive "$work/mc" --example seattle-corn --script "$work/mc.script" >"$work/out2" 2>"$work/err2"
status=$?
table=$work/mc/ManureVESK/RESULT/Record/MonteCarlo/Site_seattle-corn.csv
check "Monte Carlo script exits 0" '[ $status -eq 0 ]'
check "three samples of four years in the table" '[ "$(rows "$table" 1)" -eq 4 ] && [ "$(rows "$table" 2)" -eq 4 ] && [ "$(rows "$table" 3)" -eq 4 ] && [ "$(rows "$table" 4)" -eq 0 ]'
check "the table names the two parameters" 'grep -q "Temp *, Prec *, None" "$table"'
check "the last sample file holds two parameters" '[ "$(head -1 "$work"/mc/ManureVESK/RESULT/INTER/SiteMCinput)" = 2 ]'

# The review of year 1 after a site run: the five charts.
{
  echo "command 32774"
  echo "command 32867"
  for chart in 1002:carbon 1233:nitrogen 1003:crop 1234:water 1235:greenhouse-gas; do
    echo "click ${chart%%:*}"
    echo "shot $shots/review-${chart#*:}.png"
  done
  echo "click 1"
} >"$work/review.script"
"$vesk95" --drive "$work/review" --example seattle-corn --script "$work/review.script" >"$work/out3" 2>"$work/err3"
status=$?
check "review script exits 0" '[ $status -eq 0 ]'
for chart in carbon nitrogen crop water greenhouse-gas; do
  check "the $chart chart's picture" '[ -s "$shots/review-$chart.png" ]'
done
check "the review showed no message" '! grep -q "Can not open\|Error in file" "$work/err3"'

[ $failures -eq 0 ]
