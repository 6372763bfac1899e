#!/usr/bin/env bash
# The start of every program that takes a drive, on a drive it cannot use:
# - a new user's first mistakes (a folder that is not there, an empty one,
#   a mistyped example): each is refused with the reader's own first words,
#   naming the drive, the folder looked in and the examples there are, and
#   the folder's tree is afterwards exactly what it was (a missing folder
#   stays missing); so is the other programs' example, naming the program
#   that runs it (the watershed without --watershed, naming that, and
#   another example with --watershed, saying to run it without), the
#   regional example, saying how it runs, and forest-input-set's set not
#   there, naming it, and a set whose weather files (every year's) or
#   wetland parameter file are not on the drive, naming the first with the
#   folder looked in, and the drive when it is not there, as the other
#   hosts name it;
# - a drive whose lock file cannot be made, as on a read-only drive
#   (VESK_FAIL_WRITE=RunLock=EROFS): every headless host exits 6, not the 5
#   of a drive another run holds, naming the drive and the reason; both
#   windowed programs' starts and run commands say that the drive cannot be
#   written; nothing on the drive changes;
#   vesk95's Region > Input and Drought > Input are refused so too, before
#   their dialog writes anything, and the program stays; forestvesk on such
#   a drive without the species library starts its window all the same,
#   says why it laid no library, and its Input > Forest and Input > Soil
#   say to lay it first while the script goes on to its shot;
# - the same on a real read-only mount (unshare -m), skipped with the reason
#   where the system does not permit it;
# - a file named as the drive: every program says that it is not a folder
#   (each host exits 1) and leaves the file as it was; vesk95 says that
#   alone (no library it could not lay, no picture blamed on where it is
#   installed);
# - a symbolic link at the lock file's name: every host exits 1 naming it,
#   the windowed programs' starts say so, and the link and what it points
#   to are left as they were;
# - a test injection (VESK_FAIL_WRITE, VESK_FAIL_READ) that does not parse,
#   on a drive folder that is not there: every program that works on a
#   drive exits 1 naming it and makes no folder.
#   drive_start_test.sh VESKGO_RUN REGION_RUN FORESTVESK_RUN FOREST_INPUT_SET VESK95 FORESTVESK EXAMPLES SET
#     LAY_MAPS GRID_TO_COLUMN HYDROLOGY_RUN WATERSHED_PICTURE DIALOG_SHOTS
set -u
veskgo_run=$1 region_run=$2 forestvesk_run=$3 input_set=$4 vesk95=$5 forestvesk=$6 examples=$7 set_file=$8
lay_maps=$9 grid_to_column=${10} hydrology_run=${11} watershed_picture=${12} dialog_shots=${13}
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/xdg"
source "$(dirname "$0")/script_checks.sh"

# A folder's tree: its folders, and its files with their sums; a file's
# sum; "missing" when it is not there.
tree() {
  if [ -d "$1" ]; then (cd "$1" && find . -type d | sort && find . -type f -exec md5sum {} + | sort -k 2)
  elif [ -e "$1" ]; then echo file && md5sum <"$1"
  else echo missing; fi
}
# The examples whose drive holds the tree $1, joined as "a, b $2 c".
names() {
  (cd "$examples" && ls -d -- */drive/"$1" 2>/dev/null) | cut -d/ -f1 | LC_ALL=C sort |
    awk -v last="$2" '{ n[NR] = $0 } END { for (i = 1; i <= NR; i++) printf "%s%s", (i == 1 ? "" : i == NR ? " " last " " : ", "), n[i] }'
}
field_any=$(names ManureVESK or) field_all=$(names ManureVESK and)
forest_any=$(names DATA or) forest_all=$(names DATA and)
check "the examples are listed" '[ -n "$field_any" ] && [ -n "$forest_any" ]'
# What every program says of the regional example, which has no drive to
# lay (DRIVE stands for the drive).
regional="region-usdemo is the regional example of the field program, which has no drive to lay: lay its \
Database on the drive (mkdir -p DRIVE/ManureVESK && cp -r $examples/region-usdemo/Database DRIVE/ManureVESK/), \
run Region > Input by vesk95's script from the top of the source tree (vesk95 --drive DRIVE --script \
$examples/region-usdemo/input.script), then region-run --drive DRIVE --region. Nothing was laid."

# 1. A folder not there, an empty one, a mistyped example, a file.
#    label | drive (missing, empty, an example's without the file read
#    first, or a file) | status | what standard error holds | command
# The set as a wetland on empirical parameters, which its file names.
awk '/-land-use type$/ && !done {
       print "       1              -land-use type"
       print "       2              -approach for obtaining water table dynamics"
       for (y = 1; y <= 2; y++) print "\\DATA\\HYDRO\\bog.txt              -empirical parameter file for yr " y
       done = 1; next }
     { print }' "$set_file" >"$work/wetland.vsk"
declare -A row
n=0
while IFS='|' read -r label kind status expected command; do
  n=$((n + 1))
  row[$label]=$n
  d=$work/new-$n
  case $kind in
    empty) mkdir "$d" ;;
    no-site) cp -r "$examples/seattle-corn/drive" "$d" && rm "$d/ManureVESK/RESULT/INPUTS/site" ;;
    no-land) cp -r "$examples/forest-seattle/drive" "$d" && rm "$d/DATA/INPUTS/land" ;;
    file) echo "a file, not a drive" >"$d" ;;
    # The set's weather files laid, or its first year's only.
    weather | first-weather)
      mkdir -p "$d/DATA/CLIMATE" && cp "$examples/forest-seattle/drive/DATA/CLIMATE/seattle_2012.txt" "$d/DATA/CLIMATE/seattle_1.txt" &&
        { [ $kind = first-weather ] || cp "$examples/forest-seattle/drive/DATA/CLIMATE/seattle_2013.txt" "$d/DATA/CLIMATE/seattle_2.txt"; } ;;
  esac
  before=$(tree "$d")
  expected=${expected//DRIVE/$d}
  eval "$command" >"$work/out-$n" 2>"$work/err-$n"
  got=$?
  check "$label: exit $status" '[ $got -eq $status ]'
  check "$label: says the reader's words, the drive, the folder looked in and the examples" \
    'grep -qF -- "$expected" "$work/err-$n"'
  check "$label: the folder is as it was ($kind)" '[ "$before" = "$(tree "$d")" ]'
done <<TABLE
veskgo-run on a folder not there|missing|1|VESK: Can not open file Site: looked in DRIVE/ManureVESK/Result/INPUTS; the drive DRIVE does not exist. Give --example NAME to lay an example there ($field_any), or enter a site with vesk95's Site > Input and OK first|"\$veskgo_run" --drive "\$d" --quiet
veskgo-run on an empty folder|empty|1|VESK: Can not open file Site: looked in DRIVE/ManureVESK/Result/INPUTS; the drive DRIVE holds no inputs for this run. Give --example NAME to lay an example there ($field_any)|"\$veskgo_run" --drive "\$d" --quiet
veskgo-run on a drive without its site file|no-site|1|VESK: Can not open file Site: looked in DRIVE/ManureVESK/RESULT/INPUTS; the drive DRIVE holds other inputs there, but not this one. Give --example NAME|"\$veskgo_run" --drive "\$d" --quiet
veskgo-run, a mistyped example, on a folder not there|missing|1|veskgo-run: no example at $examples/seatle-corn: the examples there are $field_all|"\$veskgo_run" --drive "\$d" --example seatle-corn --quiet
veskgo-run, a mistyped example, on an empty folder|empty|1|veskgo-run: no example at $examples/seatle-corn: the examples there are $field_all|"\$veskgo_run" --drive "\$d" --example seatle-corn --quiet
veskgo-run with bad arguments on a folder not there|missing|2|veskgo-run: events are N:pause|"\$veskgo_run" --drive "\$d" --events 5:jump
region-run on a folder not there|missing|1|VESK: Can not open DRIVE/ManureVESK/Result/Inter/region_input: the drive DRIVE does not exist; run Region > Input (Accept, OK) of vesk95 on this drive first. Nothing was made on the drive.|"\$region_run" --drive "\$d" --region --workers 1
region-run on an empty folder|empty|1|VESK: Can not open DRIVE/ManureVESK/Result/Inter/region_input: the drive DRIVE holds no region; run Region > Input|"\$region_run" --drive "\$d" --region --workers 2
forestvesk-run on a folder not there|missing|1|ForestVESK: Can not find file \\DATA\\INPUTS\\land: looked in DRIVE/DATA/INPUTS; the drive DRIVE does not exist. Give --example NAME to lay an example there ($forest_any), or enter the inputs with forestvesk's Input dialogs|"\$forestvesk_run" --drive "\$d" --quiet
forestvesk-run on an empty folder|empty|1|ForestVESK: Can not find file \\DATA\\INPUTS\\land: looked in DRIVE/DATA/INPUTS; the drive DRIVE holds no inputs for this run. Give --example NAME|"\$forestvesk_run" --drive "\$d" --quiet
forestvesk-run on a drive without its land file|no-land|1|ForestVESK: Can not find file \\DATA\\INPUTS\\land: looked in DRIVE/DATA/INPUTS; the drive DRIVE holds other inputs there, but not this one.|"\$forestvesk_run" --drive "\$d" --quiet
forestvesk-run --region on an empty folder|empty|1|ForestVESK: Can not find file \\DATA\\INPUTS\\Region: looked in DRIVE/DATA/INPUTS; the drive DRIVE holds no inputs for this run.|"\$forestvesk_run" --drive "\$d" --region --quiet
forestvesk-run --watershed on a folder not there|missing|1|ForestVESK: Can not open file \\DATA\\INPUTS\\LandType: looked in DRIVE/DATA/INPUTS; the drive DRIVE does not exist.|"\$forestvesk_run" --drive "\$d" --watershed --quiet
forestvesk-run, a mistyped example, on a folder not there|missing|1|forestvesk-run: no example at $examples/forest-seatle: the examples there are $forest_all|"\$forestvesk_run" --drive "\$d" --example forest-seatle --quiet
forestvesk-run, a mistyped example, on an empty folder|empty|1|forestvesk-run: no example at $examples/forest-seatle: the examples there are $forest_all|"\$forestvesk_run" --drive "\$d" --example forest-seatle --quiet
vesk95, a mistyped example, on a folder not there|missing|1|vesk95: no example at $examples/seatle-corn: the examples there are $field_all|"\$vesk95" --drive "\$d" --example seatle-corn --screenshot "\$work/shot.png"
vesk95, a mistyped example, on an empty folder|empty|1|vesk95: no example at $examples/seatle-corn: the examples there are $field_all|"\$vesk95" --drive "\$d" --example seatle-corn --screenshot "\$work/shot.png"
forestvesk, a mistyped example, on a folder not there|missing|1|forestvesk: no example at $examples/forest-seatle: the examples there are $forest_all|"\$forestvesk" --drive "\$d" --example forest-seatle --screenshot "\$work/shot.png"
forestvesk, a mistyped example, on an empty folder|empty|1|forestvesk: no example at $examples/forest-seatle: the examples there are $forest_all|"\$forestvesk" --drive "\$d" --example forest-seatle --screenshot "\$work/shot.png"
veskgo-run, a forest example, on a folder not there|missing|1|veskgo-run: forest-seattle is an example of the forest program: run it with forestvesk-run --example forest-seattle (or forestvesk)|"\$veskgo_run" --drive "\$d" --example forest-seattle --quiet
veskgo-run, the watershed example, on an empty folder|empty|1|veskgo-run: watershed-synthetic is an example of the forest program: run it with forestvesk-run --example watershed-synthetic --watershed (or forestvesk)|"\$veskgo_run" --drive "\$d" --example watershed-synthetic --quiet
forestvesk-run, a field example, on a folder not there|missing|1|forestvesk-run: dairy-farm is an example of the field program: run it with veskgo-run --example dairy-farm (or vesk95)|"\$forestvesk_run" --drive "\$d" --example dairy-farm --quiet
forestvesk-run, a field example, on an empty folder|empty|1|forestvesk-run: seattle-corn is an example of the field program: run it with veskgo-run --example seattle-corn (or vesk95)|"\$forestvesk_run" --drive "\$d" --example seattle-corn --quiet
forestvesk-run, the watershed example without --watershed, on a folder not there|missing|1|forestvesk-run: watershed-synthetic is an example of the watershed model: add --watershed to run it (forestvesk-run --example watershed-synthetic --watershed)|"\$forestvesk_run" --drive "\$d" --example watershed-synthetic --quiet
forestvesk-run --region, the watershed example, on an empty folder|empty|1|forestvesk-run: watershed-synthetic is an example of the watershed model: add --watershed to run it|"\$forestvesk_run" --drive "\$d" --example watershed-synthetic --region --quiet
forestvesk-run --watershed, a site example, on a folder not there|missing|1|forestvesk-run: forest-seattle is not a watershed example: run it without --watershed (forestvesk-run --example forest-seattle)|"\$forestvesk_run" --drive "\$d" --example forest-seattle --watershed --quiet
vesk95, a forest example, on a folder not there|missing|1|vesk95: forest-seattle is an example of the forest program: run it with forestvesk-run --example forest-seattle (or forestvesk)|"\$vesk95" --drive "\$d" --example forest-seattle --screenshot "\$work/shot.png"
vesk95, a forest example, on an empty folder|empty|1|vesk95: wetland-newyork is an example of the forest program: run it with forestvesk-run --example wetland-newyork (or forestvesk)|"\$vesk95" --drive "\$d" --example wetland-newyork --screenshot "\$work/shot.png"
forestvesk, a field example, on a folder not there|missing|1|forestvesk: seattle-corn is an example of the field program: run it with veskgo-run --example seattle-corn (or vesk95)|"\$forestvesk" --drive "\$d" --example seattle-corn --screenshot "\$work/shot.png"
forestvesk, a field example, on an empty folder|empty|1|forestvesk: newyork-maize-soybean is an example of the field program: run it with veskgo-run --example newyork-maize-soybean (or vesk95)|"\$forestvesk" --drive "\$d" --example newyork-maize-soybean --screenshot "\$work/shot.png"
veskgo-run, the regional example, on a folder not there|missing|1|veskgo-run: $regional|"\$veskgo_run" --drive "\$d" --example region-usdemo --quiet
forestvesk-run, the regional example, on an empty folder|empty|1|forestvesk-run: $regional|"\$forestvesk_run" --drive "\$d" --example region-usdemo --quiet
vesk95, the regional example, on a folder not there|missing|1|vesk95: $regional|"\$vesk95" --drive "\$d" --example region-usdemo --screenshot "\$work/shot.png"
forestvesk, the regional example, on an empty folder|empty|1|forestvesk: $regional|"\$forestvesk" --drive "\$d" --example region-usdemo --screenshot "\$work/shot.png"
forest-input-set, a set not there, on a folder not there|missing|1|ForestVESK: Can not open file $work/no-such-set.vsk|"\$input_set" --drive "\$d" "\$work/no-such-set.vsk"
forest-input-set, a set not there, on an empty folder|empty|1|ForestVESK: Can not open file $work/no-such-set.vsk|"\$input_set" --drive "\$d" "\$work/no-such-set.vsk"
forest-input-set on a folder not there|missing|1|ForestVESK: Can not find file \\DATA\\CLIMATE\\seattle_1.txt: looked in DRIVE/DATA/CLIMATE; the drive DRIVE does not exist; lay the weather files the set names on the drive first, then take the set again. Nothing was made on the drive.|"\$input_set" --drive "\$d" "\$set_file"
forest-input-set on an empty folder|empty|1|ForestVESK: Can not find file \\DATA\\CLIMATE\\seattle_1.txt: looked in DRIVE/DATA/CLIMATE; lay the weather files the set names on the drive first|"\$input_set" --drive "\$d" "\$set_file"
forest-input-set on a drive with the first year's weather only|first-weather|1|ForestVESK: Can not find file \\DATA\\CLIMATE\\seattle_2.txt: looked in DRIVE/DATA/CLIMATE; lay the weather files|"\$input_set" --drive "\$d" "\$set_file"
forest-input-set, a wetland set, on a drive without its parameter file|weather|1|ForestVESK: Can not find file \\DATA\\HYDRO\\bog.txt: looked in DRIVE/DATA/HYDRO; lay the empirical parameter file the set names on the drive first|"\$input_set" --drive "\$d" "\$work/wetland.vsk"
forest-input-set, a wetland set, on a folder not there|missing|1|ForestVESK: Can not find file \\DATA\\CLIMATE\\seattle_1.txt: looked in DRIVE/DATA/CLIMATE; the drive DRIVE does not exist|"\$input_set" --drive "\$d" "\$work/wetland.vsk"
veskgo-run on a file|file|1|veskgo-run: The drive DRIVE is not a folder; name a folder as the drive. Nothing was done|"\$veskgo_run" --drive "\$d" --quiet
veskgo-run --example on a file|file|1|veskgo-run: The drive DRIVE is not a folder; name a folder as the drive.|"\$veskgo_run" --drive "\$d" --example seattle-corn --quiet
region-run on a file|file|1|VESK: The drive DRIVE is not a folder; name a folder as the drive. Nothing was done|"\$region_run" --drive "\$d" --region --workers 2
forestvesk-run on a file|file|1|ForestVESK: The drive DRIVE is not a folder; name a folder as the drive. Nothing was done|"\$forestvesk_run" --drive "\$d" --quiet
forestvesk-run --example on a file|file|1|ForestVESK: The drive DRIVE is not a folder; name a folder as the drive.|"\$forestvesk_run" --drive "\$d" --example forest-seattle --quiet
forest-input-set on a file|file|1|ForestVESK: The drive DRIVE is not a folder; name a folder as the drive. Nothing was done|"\$input_set" --drive "\$d" "\$set_file"
vesk95 on a file|file|0|vesk95: The drive DRIVE cannot be used (it is not a folder): the start left Inputs\\cropini-1, Inter\\UnitSystem and Inter\\DroughtMode as they were: The drive DRIVE is not a folder;|"\$vesk95" --drive "\$d" --screenshot "\$work/shot.png"
vesk95 --example on a file|file|1|vesk95: The drive DRIVE is not a folder; name a folder as the drive.|"\$vesk95" --drive "\$d" --example seattle-corn --screenshot "\$work/shot.png"
forestvesk on a file|file|1|forestvesk: The drive DRIVE is not a folder; name a folder as the drive.|"\$forestvesk" --drive "\$d" --screenshot "\$work/shot.png"
TABLE
n=${row[vesk95 on a file]}
check "vesk95 on a file says that alone: no library it could not lay, no picture blamed on where it is installed" \
  '! grep -q -e "Cannot lay" -e "incorrect place" -e "VESK9.5:" "$work/err-$n"'

# Drives prepared as a user's: the field example run, the region's database
# beside it and the program started once (it lays its library and
# pictures); the forest example laid by the program.
field=$work/field forest=$work/forest
"$veskgo_run" --drive "$field" --example seattle-corn --quiet >/dev/null 2>&1 &&
  cp -r "$examples/region-usdemo/Database" "$field/ManureVESK/" &&
  "$vesk95" --drive "$field" --screenshot "$work/shot.png" >/dev/null 2>&1 &&
  "$forestvesk" --drive "$forest" --example forest-seattle --screenshot "$work/shot.png" >/dev/null 2>&1
check "the drives are prepared" '[ $? -eq 0 ] && [ -s "$field/ManureVESK/RESULT/INPUTS/site" ] && [ -d "$forest/DATA/lib_forest" ]'
# The forest drive as a start leaves it that could not lay the species
# library: its folders and picture, no \DATA\lib_forest.
bare=$work/bare
cp -r "$forest" "$bare" && rm -r "$bare/DATA/lib_forest"
check "the drive without the species library is prepared" '[ $? -eq 0 ] && [ -d "$bare/DATA/INPUTS" ] && [ ! -e "$bare/DATA/lib_forest" ]'
printf 'command 32777\ncommand 32778\nshot %s\n' "$work/bare-shot.png" >"$work/bare.script"
printf 'command 32774\n' >"$work/site-run.script"
printf 'command 32780\n' >"$work/forest-run.script"
printf 'command 32795\n' >"$work/region-input.script"
printf 'command 32917\n' >"$work/drought-input.script"

# The refusals of a drive that cannot be written: label | status | what
# standard error holds | command (FIELD and FOREST stand for the drives).
cat >"$work/unwritable.table" <<'TABLE'
veskgo-run|6|veskgo-run: The drive FIELD cannot be written: Cannot create \ManureVESK\Result\RunLock: Read-only file system. Nothing was done|"$veskgo_run" --drive "$field" --quiet
veskgo-run --example|6|veskgo-run: The drive FIELD cannot be written: Cannot create \ManureVESK\RESULT\RunLock: Read-only file system. Nothing was done|"$veskgo_run" --drive "$field" --example seattle-corn --quiet
region-run|6|VESK: The drive FIELD cannot be written: Cannot create \ManureVESK\Result\RunLock: Read-only file system.|"$region_run" --drive "$field" --region --workers 2
forestvesk-run|6|ForestVESK: The drive FOREST cannot be written: Cannot create \DATA\RunLock: Read-only file system. Nothing was done|"$forestvesk_run" --drive "$forest" --quiet
forestvesk-run --years 3-4|6|ForestVESK: The drive FOREST cannot be written: Cannot create \DATA\RunLock: Read-only file system.|"$forestvesk_run" --drive "$forest" --years 3-4 --quiet
forestvesk-run --example|6|ForestVESK: The drive FOREST cannot be written: Cannot create \DATA\RunLock: Read-only file system.|"$forestvesk_run" --drive "$forest" --example forest-seattle --quiet
forestvesk-run --region|6|ForestVESK: The drive FOREST cannot be written: Cannot create \DATA\RunLock: Read-only file system.|"$forestvesk_run" --drive "$forest" --region --quiet
forestvesk-run --monte-carlo|6|ForestVESK: The drive FOREST cannot be written: Cannot create \DATA\RunLock: Read-only file system.|"$forestvesk_run" --drive "$forest" --monte-carlo --quiet
forestvesk-run --grid|6|ForestVESK: The drive FOREST cannot be written: Cannot create \DATA\RunLock: Read-only file system.|"$forestvesk_run" --drive "$forest" --grid --quiet
forestvesk-run --watershed|6|ForestVESK: The drive FOREST cannot be written: Cannot create \DATA\RunLock: Read-only file system.|"$forestvesk_run" --drive "$forest" --watershed --quiet
forest-input-set|6|ForestVESK: The drive FOREST cannot be written: Cannot create \DATA\RunLock: Read-only file system.|"$input_set" --drive "$forest" "$set_file"
vesk95's start|0|vesk95: The drive FIELD cannot be written (Read-only file system): the start left Inputs\cropini-1, Inter\UnitSystem and Inter\DroughtMode as they were: The drive FIELD cannot be written: Cannot create|"$vesk95" --drive "$field" --screenshot "$work/shot.png"
vesk95's Site > Run|0|VESK9.5: The drive FIELD cannot be written: Cannot create \ManureVESK\Result\RunLock: Read-only file system.|"$vesk95" --drive "$field" --script "$work/site-run.script"
vesk95's Region > Input|0|VESK9.5: The drive FIELD cannot be written: Cannot create \ManureVESK\Result\RunLock: Read-only file system. Nothing was done|"$vesk95" --drive "$field" --script "$work/region-input.script"
vesk95's Drought > Input|0|VESK9.5: The drive FIELD cannot be written: Cannot create \ManureVESK\Result\RunLock: Read-only file system. Nothing was done|"$vesk95" --drive "$field" --script "$work/drought-input.script"
vesk95 --example|1|vesk95: The drive FIELD cannot be written: Cannot create \ManureVESK\RESULT\RunLock: Read-only file system.|"$vesk95" --drive "$field" --example seattle-corn --screenshot "$work/shot.png"
forestvesk --example|1|forestvesk: The drive FOREST cannot be written: Cannot create \DATA\RunLock: Read-only file system. Nothing was done and nothing on the drive was changed.|"$forestvesk" --drive "$forest" --example wetland-newyork --screenshot "$work/shot.png"
forestvesk's start|0|forestvesk: The drive FOREST cannot be written: Cannot create \DATA\RunLock: Read-only file system. Nothing was done and nothing on the drive was changed.|"$forestvesk" --drive "$forest" --screenshot "$work/shot.png"
forestvesk's Run > Site|0|ForestVESK: The drive FOREST cannot be written: Cannot create \DATA\RunLock: Read-only file system.|"$forestvesk" --drive "$forest" --script "$work/forest-run.script"
forestvesk's start without the species library|0|forestvesk: The drive BARE cannot be written: Cannot create \DATA\RunLock: Read-only file system.|"$forestvesk" --drive "$bare" --script "$work/bare.script"
TABLE
# Runs every row of the table, leaving each one's status and standard
# error in $1-<n>.status and $1-<n>.err.
run_table() {
  local n=0 label status expected command
  while IFS='|' read -r label status expected command; do
    n=$((n + 1))
    eval "$command" >/dev/null 2>"$1-$n.err"
    echo $? >"$1-$n.status"
  done <"$work/unwritable.table"
}
# Checks what run_table left under $1, as $2 (a kind of drive).
check_table() {
  local n=0 label status expected command got left=$1
  while IFS='|' read -r label status expected command; do
    n=$((n + 1))
    expected=${expected//FIELD/$field}
    expected=${expected//FOREST/$forest}
    expected=${expected//BARE/$bare}
    got=$(cat "$left-$n.status")
    check "$label on $2: exit $status, saying the drive cannot be written, naming it and the reason" \
      '[ "$got" = "$status" ] && grep -qF -- "$expected" "$left-$n.err" && ! grep -q "in use by another run" "$left-$n.err"'
  done <"$work/unwritable.table"
}
# The row of forestvesk's start, whose standard error also says what it left.
forest_start=$(grep -n "^forestvesk's start|" "$work/unwritable.table" | cut -d: -f1)
# forestvesk's start without the species library, left by run_table
# under $1, on $2: the window came up (its script ran to its shot), the
# start said why it laid no library, and Input > Forest and Input > Soil
# each said to lay it first.
bare_start=$(grep -n "^forestvesk's start without the species library|" "$work/unwritable.table" | cut -d: -f1)
check_bare() {
  local err=$1-$bare_start.err status=$1-$bare_start.status
  check "forestvesk without the species library on $2: the window starts and the script reaches its shot" \
    '[ "$(cat "$status")" = 0 ] && [ -s "$work/bare-shot.png" ]'
  check "forestvesk without the species library on $2: the start says why it laid none" \
    'grep -q "^forestvesk: cannot lay the species library .* into $bare/DATA/lib_forest: .*Read-only file system" "$err"'
  check "forestvesk without the species library on $2: Input > Forest and Input > Soil say to lay it first" \
    '[ "$(grep -c "^ForestVESK: Can not find folder .DATA.lib_forest, the species library, on the drive $bare$" "$err")" = 2 ] &&
     [ "$(grep -c "^Lay the library first: start forestvesk again once the drive can be written" "$err")" = 2 ]'
  rm -f "$work/bare-shot.png"
}

# 2. The lock file fails as on a read-only drive, and so does the first
# working file Region > Input's dialog writes as it opens.
# The species library's files fail as well, as on a read-only drive.
before_field=$(tree "$field") before_forest=$(tree "$forest") before_bare=$(tree "$bare")
VESK_FAIL_WRITE=RunLock=EROFS,RegionInputFileFlag=EROFS,Forest0.txt=EROFS run_table "$work/injected"
check_table "$work/injected" "a drive whose lock cannot be made"
check_bare "$work/injected" "a drive whose lock cannot be made"
check "forestvesk's start also says the start-up left the input-set choice" \
  'grep -qF "The start-up left \\DATA\\INPUTS\\mode as it was." "$work/injected-$forest_start.err"'
check "nothing on the drives changed" \
  '[ "$before_field" = "$(tree "$field")" ] && [ "$before_forest" = "$(tree "$forest")" ] && [ "$before_bare" = "$(tree "$bare")" ]'

# 3. A real read-only drive: both drives mounted read-only in a mount
# namespace of their own.
cat >"$work/read-only.sh" <<SCRIPT
mount --bind -o ro "$field" "$field" && mount --bind -o ro "$forest" "$forest" && mount --bind -o ro "$bare" "$bare" || exit 97
touch "$field/probe" 2>/dev/null && exit 98
$(declare -f run_table)
work="$work" veskgo_run="$veskgo_run" region_run="$region_run" forestvesk_run="$forestvesk_run" \
  input_set="$input_set" vesk95="$vesk95" forestvesk="$forestvesk" field="$field" forest="$forest" bare="$bare" \
  set_file="$set_file"
run_table "$work/mounted"
SCRIPT
if ! unshare -m true 2>"$work/unshare.err"; then
  echo "skip - a real read-only drive: unshare -m is not permitted here ($(head -n 1 "$work/unshare.err"))"
else
  unshare -m bash "$work/read-only.sh" 2>"$work/mount.err"
  mounted=$?
  if [ $mounted -eq 97 ] || [ $mounted -eq 98 ]; then
    echo "skip - a real read-only drive: no read-only mount could be made here ($(head -n 1 "$work/mount.err"))"
  else
    check_table "$work/mounted" "a read-only drive"
    check_bare "$work/mounted" "a read-only drive"
    check "nothing on the read-only drives changed" \
      '[ "$before_field" = "$(tree "$field")" ] && [ "$before_forest" = "$(tree "$forest")" ] &&
       [ "$before_bare" = "$(tree "$bare")" ]'
  fi
fi

# 4. A symbolic link at the lock file's name, pointing out of the drive.
#    label | status | what standard error holds | command
printf "the user's own\n" >"$work/target"
result=$(cd "$field/ManureVESK" && ls -d [Rr][Ee][Ss][Uu][Ll][Tt])
ln -s "$work/target" "$field/ManureVESK/$result/RunLock" && ln -s "$work/target" "$forest/DATA/RunLock"
check "the links are laid" '[ $? -eq 0 ]'
before_field=$(tree "$field") before_forest=$(tree "$forest")
n=0
while IFS='|' read -r label status expected command; do
  n=$((n + 1))
  expected=${expected//FIELD/$field}
  expected=${expected//FOREST/$forest}
  eval "$command" >/dev/null 2>"$work/link-$n.err"
  got=$?
  check "$label with a link at the lock's name: exit $status, naming it" \
    '[ $got -eq $status ] && grep -qF -- "$expected" "$work/link-$n.err"'
done <<'TABLE'
veskgo-run|1|veskgo-run: The drive FIELD cannot be used: \ManureVESK\Result\RunLock is a symbolic link, and the drive's lock is not taken through a link; remove it. Nothing was done|"$veskgo_run" --drive "$field" --quiet
region-run|1|VESK: The drive FIELD cannot be used: \ManureVESK\Result\RunLock is a symbolic link, and the drive's lock is not taken through a link; remove it.|"$region_run" --drive "$field" --region --workers 2
forestvesk-run|1|ForestVESK: The drive FOREST cannot be used: \DATA\RunLock is a symbolic link, and the drive's lock is not taken through a link; remove it.|"$forestvesk_run" --drive "$forest" --quiet
forest-input-set|1|ForestVESK: The drive FOREST cannot be used: \DATA\RunLock is a symbolic link|"$input_set" --drive "$forest" "$set_file"
vesk95's start|0|vesk95: The drive FIELD cannot be used (\ManureVESK\Result\RunLock is a symbolic link): the start left Inputs\cropini-1, Inter\UnitSystem and Inter\DroughtMode as they were|"$vesk95" --drive "$field" --screenshot "$work/shot.png"
vesk95's Site > Run|0|VESK9.5: The drive FIELD cannot be used: \ManureVESK\Result\RunLock is a symbolic link|"$vesk95" --drive "$field" --script "$work/site-run.script"
forestvesk's start|0|forestvesk: The drive FOREST cannot be used: \DATA\RunLock is a symbolic link, and the drive's lock is not taken through a link; remove it.|"$forestvesk" --drive "$forest" --screenshot "$work/shot.png"
TABLE
check "the links, what they point to and the drives are as they were" \
  '[ "$(readlink "$field/ManureVESK/$result/RunLock")" = "$work/target" ] &&
   [ "$(readlink "$forest/DATA/RunLock")" = "$work/target" ] && [ "$(cat "$work/target")" = "the user'"'"'s own" ] &&
   [ "$before_field" = "$(tree "$field")" ] && [ "$before_forest" = "$(tree "$forest")" ]'

# 5. A test injection that does not parse, on a drive folder that is not
# there: every program that works on a drive refuses it at its start,
# naming the variable and the entry, before it makes anything (the drive
# folder, an example's folders, the forest tree of its hold).
#    the variable=the entry (an error it does not know, a step it does not
#    know, a count out of range), crossed with
#    label | command (D stands for the drive folder)
cat >"$work/injections" <<'ENTRIES'
VESK_FAIL_WRITE=RunLock=EFOO
VESK_FAIL_READ=region_input:write
VESK_FAIL_READ=site@0:read
ENTRIES
cat >"$work/hosts" <<'HOSTS'
veskgo-run|"$veskgo_run" --drive "$D" --quiet
veskgo-run --example|"$veskgo_run" --drive "$D" --example seattle-corn --quiet
region-run|"$region_run" --drive "$D" --region --workers 2
forestvesk-run|"$forestvesk_run" --drive "$D" --quiet
forestvesk-run --example|"$forestvesk_run" --drive "$D" --example forest-seattle --quiet
forest-input-set|"$input_set" --drive "$D" "$set_file"
vesk95|"$vesk95" --drive "$D" --screenshot "$work/shot.png"
vesk95 --example|"$vesk95" --drive "$D" --example seattle-corn --screenshot "$work/shot.png"
forestvesk|"$forestvesk" --drive "$D" --screenshot "$work/shot.png"
forestvesk --example|"$forestvesk" --drive "$D" --example forest-seattle --screenshot "$work/shot.png"
vesk-lay-maps|"$lay_maps" --drive "$D"
vesk-grid-to-column|"$grid_to_column" --drive "$D" \\cells.txt \\grid.asc \\column.txt
forest-hydrology-run|"$hydrology_run" --drive "$D" --quiet
forest-watershed-picture|"$watershed_picture" "$D" "$work/watershed.png"
forest-dialog-shots|"$dialog_shots" "$D"
HOSTS
n=0
while IFS= read -r injection; do
  variable=${injection%%=*} entry=${injection#*=}
  while IFS='|' read -r label command; do
    n=$((n + 1))
    D=$work/injected-drive-$n
    (export "$variable=$entry" && eval "$command") </dev/null >/dev/null 2>"$work/injected-$n.err"
    got=$?
    check "$label with $variable=$entry: exits 1 naming the variable and the entry, and makes no folder" \
      '[ $got -eq 1 ] && grep -qF "$variable holds the entry \"$entry\"" "$work/injected-$n.err" && [ ! -e "$D" ]'
  done <"$work/hosts"
done <"$work/injections"

[ $failures -eq 0 ]
