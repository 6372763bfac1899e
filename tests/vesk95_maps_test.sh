#!/usr/bin/env bash
# The desktop program's maps driven by scripts, headless: a county shape file
# picked and clicked on, zoom, pan and the land-use classes, the example
# region's map, the county map of PassName, and every crop area map on the
# tables vesk-lay-maps lays. Pictures are kept in $VESK_SHOTS when it names
# a folder.
set -u
vesk95=$1
lay=$2
shapes=$(cd "$3" && pwd)
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
shots=${VESK_SHOTS:-$work/shots}
mkdir -p "$shots"
export QT_QPA_PLATFORM=offscreen
failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }

drive=$work/drive
"$lay" --drive "$drive" --shapes "$shapes" >"$work/lay.out"
check "the crop maps' tables are laid" '[ -s "$drive/ManureVESK/Database/USA/Map/CountyID_MapID.txt" ]'
laid=$(find "$drive/ManureVESK/Database" -type f | wc -l)
check "the tool says in one line what it laid and where" \
  '[ "$(wc -l <"$work/lay.out")" -eq 1 ] && grep -q "^vesk-lay-maps: laid $laid files of the county maps (.*) under $drive/ManureVESK/Database$" "$work/lay.out"'
inter=$drive/ManureVESK/Result/Inter

# OK with no shape file chosen writes nothing.
cat >"$work/none.script" <<SCRIPT
command 32863
click 1
click 2
SCRIPT
"$vesk95" --drive "$drive" --script "$work/none.script" >"$work/out0" 2>"$work/err0"
status=$?
check "no file chosen: exits 0" '[ $status -eq 0 ]'
check "no file chosen: a message and no MapFile.txt" 'grep -q "select a shape file for layer 1" "$work/err0" && [ ! -e "$inter/MapFile.txt" ]'

# The shown shape files before any were selected: a message, the program
# goes on.
printf 'command 32833\n' >"$work/unselected.script"
"$vesk95" --drive "$drive" --script "$work/unselected.script" >/dev/null 2>"$work/err5"
status=$?
check "no shape files selected yet: exits 0 and says how to select them" \
  '[ $status -eq 0 ] && grep -q "Tools > Mapping > ShapeFiles first" "$work/err5"'

# The county shape file: a first pick cancelled, then the file; click on a
# county, zoom, pan, land-use.
cat >"$work/county.script" <<SCRIPT
command 32863
answer file
click 1357
shot $shots/select-shape-file-cancelled.png
answer file $shapes/us_counties.shp
click 1357
shot $shots/select-shape-file.png
click 1
shot $shots/county-map.png
mouse 1256 419 276
shot $shots/county-selected.png
click 1255
shot $shots/county-land-use.png
click 1001
mouse 1256 380 200 560 300
shot $shots/county-zoom-box.png
click 1003
mouse 1256 300 200 200 200
shot $shots/county-pan.png
click 1257
mouse 1256 360 220
shot $shots/county-zoomed-selected.png
click 1002
click 1004
click 1
SCRIPT
"$vesk95" --drive "$drive" --script "$work/county.script" >"$work/out1" 2>"$work/err1"
status=$?
check "county map script exits 0" '[ $status -eq 0 ]'
check "MapFile.txt lists the county shape file" '[ "$(cat "$inter/MapFile.txt")" = "$(printf "1\n%s" "$shapes/us_counties.shp")" ]'
check "MapSelect.txt names its layer and the year" '[ "$(cat "$inter/MapSelect.txt")" = "us_counties  2000" ]'
check "a click on the whole map names San Bernardino county" 'grep -q "^VESK9.5: San Bernardino (06071)$" "$work/err1"'
check "a click after zoom and pan names Kit Carson county" 'grep -q "^VESK9.5: Kit Carson (08063)$" "$work/err1"'
size=$(png_size "$shots/county-selected.png")
check "the map dialog's picture ($size)" '[ "${size%x*}" -ge 720 ]'
check "zoom and pan change the picture" '! cmp -s "$shots/county-land-use.png" "$shots/county-zoom-box.png" && ! cmp -s "$shots/county-zoom-box.png" "$shots/county-pan.png"'

# The example region's county map, and the county map of PassName.
printf -- '-1 0\nZazevazed\n' >"$inter/PassName"
cat >"$work/region.script" <<SCRIPT
command 1258
mouse 1256 360 220
shot $shots/example-region.png
click 1
command 32817
SCRIPT
"$vesk95" --drive "$drive" --script "$work/region.script" >"$work/out2" 2>"$work/err2"
status=$?
check "example region and PassName -1 0: exits 0" '[ $status -eq 0 ]'
check "the example region names its county" 'grep -q "^VESK9.5: 19169 (Story)$" "$work/err2"'
check "state 0 has no county map: a message, the program goes on" 'grep -q "no county map of state 0" "$work/err2"'
printf -- '-1 6\nZazevazed\n' >"$inter/PassName"
printf 'command 32817\nshot %s/california.png\n' "$shots" >"$work/ca.script"
"$vesk95" --drive "$drive" --script "$work/ca.script" >"$work/out3" 2>"$work/err3"
check "California's county map" '[ $? -eq 0 ] && [ -s "$shots/california.png" ]'

# Every crop area map, from Tools > Mapping > Crop area maps.
crops="32834 32855 32940 32779 32780 32941 32782 32783 32784 32785 32786 32787 32788 32942 32790 32943 32792 32944 32945 32796"
: >"$work/crops.script"
for id in $crops; do
  printf 'command %s\nshot %s/crop-%s.png\n' "$id" "$shots" "$id" >>"$work/crops.script"
done
"$vesk95" --drive "$drive" --script "$work/crops.script" >"$work/out4" 2>"$work/err4"
status=$?
check "the twenty crop maps draw" '[ $status -eq 0 ] && [ "$(ls "$shots"/crop-*.png | wc -l)" -eq 20 ]'
check "each crop map differs from the next" '(prev=; for id in $crops; do [ -z "$prev" ] || ! cmp -s "$shots/crop-$prev.png" "$shots/crop-$id.png" || exit 1; prev=$id; done)'
check "no crop map complains" '! grep -q "Can not open" "$work/err4"'

# A crop map on a drive without the tables: a message naming the tool.
printf 'command 32940\n' >"$work/bare.script"
"$vesk95" --drive "$work/bare" --script "$work/bare.script" >/dev/null 2>"$work/err6"
status=$?
check "a crop map before the tables are laid: exits 0 and names vesk-lay-maps" \
  '[ $status -eq 0 ] && grep -q "vesk-lay-maps --drive" "$work/err6"'

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; cat "$work"/err*; exit 1; }
