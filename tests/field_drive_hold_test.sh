#!/usr/bin/env bash
# One run per drive for the field programs, headless. The drive is held from
# the shell (flock on \ManureVESK\Result\RunLock, the lock every run takes,
# with a holder's text in it), so the hold is in place at a known point and
# stays there: veskgo-run and each run of vesk95 that writes the drive's
# inputs or results (Site > Run, the batch, the site Monte Carlo run, the
# site mode test, the farm facility run, Site > Input, --example) is
# refused, naming the drive and the holder, and nothing on the drive
# changes. Once the hold is let go the run takes the drive and ends as a
# run on a free drive does. Two veskgo-runs started together leave one run's
# summary.
set -u
veskgo_run=$1
vesk95=$2
examples=$3
work=$(mktemp -d)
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
"$vesk95" --drive "$drive" --example seattle-corn --screenshot "$work/start.png" >/dev/null 2>"$work/err3"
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
for run in site-run batch monte-carlo site-mode farm site-input; do
  "$vesk95" --drive "$drive" --script "$work/$run.script" >/dev/null 2>"$work/err-$run"
  status=$?
  check "vesk95 $run on a held drive: told who holds the drive, the window stays" \
    '[ $status -eq 0 ] && refused_by_holder "$work/err-$run"'
  [ -n "${KEEP:-}" ] && { echo "$before" >"$work/before-$run"; snapshot >"$work/after-$run"; }
  check "vesk95 $run on a held drive: nothing changed" '[ "$before" = "$(snapshot)" ]'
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
