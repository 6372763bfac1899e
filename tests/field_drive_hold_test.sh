#!/usr/bin/env bash
# One run per drive for the field programs, headless. The drive is held from
# the shell (flock on \ManureVESK\Result\RunLock, the lock every run takes,
# with a holder's text in it), so the hold is in place at a known point and
# stays there: veskgo-run and each run of vesk95 that writes the drive's
# inputs or results (Site > Run, the batch, the site Monte Carlo run, the
# site mode test, the farm facility run, Site > Input, --example) is
# refused, naming the drive and the holder, and nothing on the drive
# changes; so is every other writer of vesk95 of what a run reads (its
# start-up's reset, Select a cell, the soil status, the farm facility and
# the drought target dialogs). Once the hold is let go the run takes the drive and ends as a
# run on a free drive does. Two veskgo-runs started together leave one run's
# summary.
set -u
veskgo_run=$1
vesk95=$2
examples=$3
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'exec 9>&- 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
source "$(dirname "$0")/script_checks.sh"

drive=$work/drive
lock=$drive/ManureVESK/RESULT/RunLock
site=$drive/ManureVESK/RESULT/RECORD/Site
summary=$site/FarmField_1/Multi_year_summary.csv

"$veskgo_run" --drive "$drive" --example seattle-corn --quiet >/dev/null 2>"$work/err0"
status=$?
check "a run on a free drive ends well and lets the drive go" \
  '[ $status -eq 0 ] && [ -s "$summary" ] && [ ! -e "$lock" ]'
cp -r "$site" "$work/solo"

# Every file of the drive but the lock, with its contents.
snapshot() { (cd "$drive" && find . -path ./ManureVESK/RESULT/RunLock -prune -o -type f -print0 | sort -z |
  xargs -0 md5sum; find . -type d | sort); }
# Holds the drive from this shell as a run would, naming a holder.
holder="the test's hold, process $$ on $(uname -n)"
hold() { exec 9<>"$lock" && flock -n 9 && printf '%s\n' "$holder" >"$lock"; }
release() { exec 9>&-; }
refused_by_holder() { grep -qF "The drive $drive is in use by another run: $holder. Nothing was done" "$1"; }

hold
held=$?
check "the shell holds the drive" '[ $held -eq 0 ] && ! flock -n "$lock" true'
before=$(snapshot)
"$veskgo_run" --drive "$drive" --quiet >/dev/null 2>"$work/err1"
status=$?
check "veskgo-run on a held drive exits 5" '[ $status -eq 5 ]'
check "veskgo-run names the drive and the holder" 'refused_by_holder "$work/err1"'
check "veskgo-run changed nothing" '[ "$before" = "$(snapshot)" ]'
"$veskgo_run" --drive "$drive" --example seattle-corn --quiet >/dev/null 2>"$work/err2"
status=$?
check "veskgo-run --example on a held drive exits 5, laying nothing" \
  '[ $status -eq 5 ] && refused_by_holder "$work/err2" && [ "$before" = "$(snapshot)" ]'
# Another example than the drive's: laid, it would change the snapshot.
"$vesk95" --drive "$drive" --example dairy-farm --screenshot "$work/start.png" >/dev/null 2>"$work/err3"
status=$?
check "vesk95 --example on a held drive is refused, laying nothing" \
  '[ $status -ne 0 ] && refused_by_holder "$work/err3" && [ "$before" = "$(snapshot)" ]'

# vesk95's runs while the drive is held: each is told, the window stays
# (the script goes on to its end, exit 0), and nothing changes but the
# working files the program resets as it starts.
# The site mode test is offered once Soil-A1 is there, the farm facility
# run once SoilNewIni is (the site run wrote it).
release
cp "$drive/ManureVESK/RESULT/INPUTS/soil-1" "$drive/ManureVESK/RESULT/INPUTS/Soil-A1"
"$vesk95" --drive "$drive" --screenshot "$work/start.png" >/dev/null 2>&1
hold
before=$(snapshot)

# Site > Run, the batch and the site Monte Carlo run (their dialogs write
# settings, so the drive is held from the command on), the site mode test,
# the farm facility run and Site > Input (its sheet writes working files as it goes: held while open).
for run in site-run:32774 batch:32879 monte-carlo:32882 site-mode:32910 farm:32934 site-input:32794; do
  printf 'command %s\n' "${run#*:}" >"$work/${run%:*}.script"
done
# Runs vesk95's script $work/NAME.script on the held drive: told who holds
# the drive, the window goes on (the script runs to its end), and nothing
# on the drive changes.
try_on_held_drive() {
  local name=$1
  "$vesk95" --drive "$drive" --script "$work/$name.script" >/dev/null 2>"$work/err-$name"
  status=$?
  check "vesk95 $name on a held drive: told who holds the drive, the window stays" \
    '[ $status -eq 0 ] && refused_by_holder "$work/err-$name"'
  [ -n "${KEEP:-}" ] && { echo "$before" >"$work/before-$name"; snapshot >"$work/after-$name"; }
  check "vesk95 $name on a held drive: nothing changed" '[ "$before" = "$(snapshot)" ]'
}
for run in site-run batch monte-carlo site-mode farm site-input; do try_on_held_drive "$run"; done

# vesk95's other writers of what a run reads, on the held drive (the
# holder stands for a grid-cell Monte Carlo or a site run of another
# window): the start-up's reset of cropini-1, UnitSystem and DroughtMode,
# Uncertainty > Select a cell with its samples and run, Tools > Inheritance
# of soil status > Select, Tools > Farm facility > Compost, the drought
# prediction's target dialog and Tools > Convert data. Each writes nothing
# and names the holder; a dialog refused at its OK stays open (the script's
# Cancel closes it: with the dialog gone that step would fail the script).
mkdir -p "$work/farm"
cp -r "$examples/region-usdemo/Database" "$drive/ManureVESK/"
gis=$drive/ManureVESK/Database/UsDemo/GIS/UsDemo_1.txt
climate=$drive/ManureVESK/Database/UsDemo/lib_clim/2012/seattle
cp "$drive/ManureVESK/RESULT/INPUTS/soil-2" "$work/farm/kept.sol"
weather=$examples/seattle-corn/site/drive/Weather/layout-1/seattle_2012.txt
awk 'BEGIN { print "Compost management"; print "Day Event - C N - Water NH4 pH"
  for (d = 1; d <= 365; d++) printf "%d 0 0 0 0 0 0 0 7.5\n", d }' >"$work/farm/compost-management.txt"
inter=$drive/ManureVESK/RESULT/INTER
area=$drive/ManureVESK/Database/Alpha/GIS
mkdir -p "$area"
printf '%s\n' '-1 0' Alpha '\ManureVESK\Database\Alpha\ \ManureVESK\Database\' '\ManureVESK\Database\Alpha\GIS\' \
  '\ManureVESK\Database\Alpha\GIS\Alpha_CropArea.txt' >"$inter/PassName"
printf '2013\n' >"$inter/TargetYr"
printf '2\n101 Alpha north\n102 Alpha south\n' >"$area/China_GridList.txt"
printf 'Crop areas of the region\n2\nMaize Soybean\ncodes\n1 3\n9 9\n' >"$area/China_CropArea.txt"
# The start resets these three: values it would change.
for f in "$inter/UnitSystem" "$drive/ManureVESK/RESULT/INPUTS/cropini-1" "$inter/DroughtMode"; do
  cp "$f" "$f.kept"
done
printf '1' >"$inter/UnitSystem"
printf '1 2 3\n' >"$drive/ManureVESK/RESULT/INPUTS/cropini-1"
printf '1' >"$inter/DroughtMode"
before=$(snapshot)

"$vesk95" --drive "$drive" --screenshot "$work/held-start.png" >/dev/null 2>"$work/err-start"
status=$?
check "vesk95 started on a held drive comes up" '[ $status -eq 0 ] && [ -s "$work/held-start.png" ]'
started="vesk95: The drive is in use by another run: the start left Inputs\\cropini-1, Inter\\UnitSystem and Inter\\DroughtMode as they were: The drive $drive is in use by another run: $holder."
check "its start says it left cropini-1, UnitSystem and DroughtMode, naming the holder" \
  'grep -qF "$started" "$work/err-start"'
check "its start changed nothing" '[ "$before" = "$(snapshot)" ]'

cat >"$work/select-cell.script" <<SCRIPT
command 32820
answer file $gis
click 1087
select 1134 1
select 1139 1
answer file $climate
click 1091
set 1096 2012
click 1
click 2
SCRIPT
cat >"$work/soil-status.script" <<SCRIPT
command 32926
set 1563 2
answer file $work/farm/kept.sol
click 1565
click 2
SCRIPT
cat >"$work/facility.script" <<SCRIPT
command 32930
answer file $weather
click 1245
answer file $work/farm/compost-management.txt
click 1246
set 1024 47.61
set 1025 0.5
click 1
click 2
SCRIPT
cat >"$work/drought-target.script" <<SCRIPT
command 32923
select 1554 1
select 1006 1
set 1542 7
set 1541 1
click 1
click 2
SCRIPT
# The global database's converters and cuts write the folders a regional
# run reads: refused at the command.
printf 'command 32892\ncommand 32894\n' >"$work/convert.script"
for writer in select-cell soil-status facility drought-target convert; do try_on_held_drive "$writer"; done
check "each dialog refused at its OK says it stays open with what was entered" \
  '( for w in select-cell facility drought-target; do grep -q "The dialog stays open with what was entered" "$work/err-$w" || exit 1; done )'
for f in "$inter/UnitSystem" "$drive/ManureVESK/RESULT/INPUTS/cropini-1" "$inter/DroughtMode"; do
  mv "$f.kept" "$f"
done

# The hold let go, the refused run runs and ends as on a free drive.
release
"$veskgo_run" --drive "$drive" --quiet >/dev/null 2>"$work/err4"
status=$?
# The same results but the date each annual report carries.
dated='^  ANNUAL REPORT:'
check "once the hold is let go veskgo-run runs the drive" \
  '[ $status -eq 0 ] && [ ! -e "$lock" ] && diff -r -I "$dated" "$work/solo" "$site" >/dev/null'

# A run killed (SIGKILL) once it holds the drive and has said so leaves its
# text in the lock file; the next run takes the lock and is held before it
# writes its own (VESK_DRIVE_LOCK_STOP_AT, a stopped process at a known
# point): a third run is refused naming that live holder, its program and
# process, never the killed run. Let go, the held run runs as on a free drive.
VESK_DRIVE_LOCK_STOP_AT=said "$veskgo_run" --drive "$drive" --quiet >/dev/null 2>"$work/err-killed" &
killed=$!
wait_stopped $killed
kill -KILL $killed
wait $killed 2>/dev/null
check "a run killed while it holds the drive leaves its text" \
  'grep -q "^veskgo-run, process $killed on " "$lock" && flock -n "$lock" true'
VESK_DRIVE_LOCK_STOP_AT=taken "$veskgo_run" --drive "$drive" --quiet >/dev/null 2>"$work/err-next" &
next=$!
wait_stopped $next
before=$(snapshot)
"$veskgo_run" --drive "$drive" --quiet >/dev/null 2>"$work/err-third"
status=$?
check "the killed run's text left while the next holds the drive: a third is refused naming the live holder" \
  '[ $status -eq 5 ] && grep -q "process $killed" "$lock" &&
   grep -qF "The drive $drive is in use by another run: a run that has not yet said what it is, process $next (veskgo-run). Nothing was done" "$work/err-third" &&
   ! grep -q "process $killed" "$work/err-third" && [ "$before" = "$(snapshot)" ]'
kill -CONT $next
wait $next
status=$?
check "let go, the held run runs the drive" \
  '[ $status -eq 0 ] && [ ! -e "$lock" ] && diff -r -I "$dated" "$work/solo" "$site" >/dev/null'

# Two veskgo-runs started together on one drive: each ends well or is
# refused with 5, and the summary is one run's.
for _ in 1 2 3; do
  rm -rf "$site"
  "$veskgo_run" --drive "$drive" --quiet >/dev/null 2>"$work/err-a" &
  a=$!
  "$veskgo_run" --drive "$drive" --quiet >/dev/null 2>"$work/err-b"
  b=$?
  wait $a
  a=$?
  check "two runs together: each ended well or was refused, and the summary is one run's" \
    '{ [ $a -eq 0 ] || [ $a -eq 5 ]; } && { [ $b -eq 0 ] || [ $b -eq 5 ]; } &&
     cmp -s "$summary" "$work/solo/FarmField_1/Multi_year_summary.csv"'
done

[ $failures -eq 0 ]
