#!/usr/bin/env bash
# One forest run on a drive at a time, on the forest-seattle example: while
# a forestvesk-run holds the drive (held still right after it wrote Soil-3,
# in the middle of its run), every other forestvesk-run (each driver, a
# continuation, an example laid) is refused at once with status 5, naming
# the drive and the run that holds it, and the forest program's Run > Site
# says the same and runs nothing, as does its start that would lay an
# example (it lays none); nothing on the drive changes, and the
# first run then ends with the records of an uninterrupted run. The same
# with Run > Site of the program holding the drive and forestvesk-run
# refused. The writers of the inputs meanwhile are refused alike, naming
# the run, and write nothing: the program's input dialogs (Input > Climate
# OK'd with the weather files reversed stays open with what was typed, as
# does Input > Manage), File > Read, and forest-input-set (status 5).
#   drive_hold_test.sh FORESTVESK_RUN EXAMPLES_DIR [FORESTVESK [FOREST_INPUT_SET]]
set -u
run=$1 examples=$2 forestvesk=${3:-} input_set=${4:-}
set_file=$(cd "$(dirname "$0")/../../forest/shell/testdata" && pwd)/seattle.vsk
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
holder=
# A holder left stopped by a failed check is ended with the test.
trap '[ -n "$holder" ] && kill -KILL "$holder" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/xdg"
# Every file of a drive with its checksum.
listing() { (cd "$1" && find . -type f -exec md5sum {} + | sort -k 2); }
# Waits until process $1 stands stopped, as it stops itself at its named
# point (VESK_FOREST_STOP_AFTER); fails when it ended instead. The state is
# reached only there and held until SIGCONT, so the wait decides nothing
# by its timing.
wait_stopped() {
  local state
  for _ in $(seq 12000); do
    state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) || return 1
    case $state in T | t) return 0 ;; Z | X) return 1 ;; esac
    sleep 0.01
  done
  return 1
}

"$run" --drive "$work/sound" --example forest-seattle --quiet >/dev/null 2>"$work/err-sound"
check "the uninterrupted run" '[ $? -eq 0 ]'

cp -r "$examples/forest-seattle/drive" "$work/drive"
drive=$work/drive
if [ -n "$forestvesk" ]; then
  # The program lays its welcome picture as it starts: what a start alone
  # leaves is what a refused Run > Site must leave.
  echo "# nothing" >"$work/start.script"
  "$forestvesk" --drive "$drive" --script "$work/start.script" >/dev/null 2>&1
fi

VESK_FOREST_STOP_AFTER=Soil-3 "$run" --drive "$drive" --quiet >/dev/null 2>"$work/err-holder" &
holder=$!
wait_stopped $holder
check "the first run holds the drive, stopped in year 2's end" '[ $? -eq 0 ] && grep -q "^forestvesk-run (site), process $holder on " "$drive/DATA/RunLock"'
listing "$drive" >"$work/before"
said="The drive $drive is in use by another run: forestvesk-run (site), process $holder on "

# Every driver and way of forestvesk-run, refused alike.
n=0
while IFS='|' read -r label args; do
  n=$((n + 1))
  # shellcheck disable=SC2086
  timeout 60 "$run" --drive "$drive" --quiet $args >"$work/out$n" 2>"$work/err$n"
  status=$?
  check "a second forestvesk-run ($label) is refused with status 5" '[ $status -eq 5 ]'
  check "a second forestvesk-run ($label) names the drive and the run that holds it" \
    'grep -qF "$said" "$work/err$n" && grep -qF "nothing on the drive was changed" "$work/err$n"'
done <<'RUNS'
site|
years 3-4|--years 3-4
the example laid again|--example forest-seattle
region|--region
Monte Carlo|--monte-carlo
grid|--grid
watershed|--watershed
RUNS
listing "$drive" >"$work/after"
check "the refused runs changed nothing on the drive" 'cmp -s "$work/before" "$work/after"'

if [ -n "$forestvesk" ]; then
  printf 'command 32780\n' >"$work/site.script"
  "$forestvesk" --drive "$drive" --script "$work/site.script" >"$work/window.out" 2>&1
  status=$?
  check "Run > Site while forestvesk-run holds the drive: told, the window stays" \
    '[ $status -eq 0 ] && grep -qF "$said" "$work/window.out"'
  listing "$drive" >"$work/after-window"
  check "Run > Site refused changed nothing on the drive" 'cmp -s "$work/before" "$work/after-window"'

  # The program started to lay another example on the held drive: its
  # inputs would replace those of the run under way.
  "$forestvesk" --drive "$drive" --example forest-seattle-harvest --screenshot "$work/example.png" \
    >"$work/example.out" 2>&1
  status=$?
  check "forestvesk --example while forestvesk-run holds the drive: the start refused, naming the run" \
    '[ $status -eq 1 ] && grep -qF "forestvesk: $said" "$work/example.out" && [ ! -e "$work/example.png" ]'
  listing "$drive" >"$work/after-example"
  check "forestvesk --example refused laid nothing: the run's inputs are as they were" \
    'cmp -s "$work/before" "$work/after-example"'

  # The input dialogs' writers: each OK (or Read) refused, the dialog
  # still open (the steps after it reach it, then Cancel closes it).
  {
    printf 'command 32775\nset 1003 Seattle\nset 1004 47.61\nset 1026 4\n'
    for year in 2015 2014 2013 2012; do printf 'answer file \\DATA\\CLIMATE\\seattle_%s.txt\nclick 1056\n' $year; done
    printf 'click 1\nset 1003 Reversed\nclick 2\n'
    printf 'command 32779\nset 1027 3\nclick 1\nset 1027 2\nclick 2\n'
    printf 'command 32782\nanswer file %s\nclick 1002\nclick 2\n' "$set_file"
  } >"$work/writers.script"
  "$forestvesk" --drive "$drive" --script "$work/writers.script" >"$work/writers.out" 2>&1
  status=$?
  check "the input dialogs' OK and File > Read while forestvesk-run holds the drive: each told, its dialog stays" \
    '[ $status -eq 0 ] && [ "$(grep -F "$said" "$work/writers.out" | grep -vc "^forestvesk: ")" -eq 3 ] &&
     [ "$(grep -c "The dialog stays open with what you entered" "$work/writers.out")" -eq 3 ]'
  check "the program's start on the held drive left the input-set choice as it was, and said so" \
    'grep -qF "forestvesk: $said" "$work/writers.out" && grep -qF "The start-up left \\DATA\\INPUTS\\mode as it was." "$work/writers.out"'
  listing "$drive" >"$work/after-writers"
  check "the refused writers changed nothing on the drive" 'cmp -s "$work/before" "$work/after-writers"'
fi
if [ -n "$input_set" ]; then
  "$input_set" --drive "$drive" "$set_file" >/dev/null 2>"$work/err-set"
  status=$?
  listing "$drive" >"$work/after-set"
  check "forest-input-set while forestvesk-run holds the drive is refused with status 5, naming it" \
    '[ $status -eq 5 ] && grep -qF "$said" "$work/err-set" && cmp -s "$work/before" "$work/after-set"'
fi

kill -CONT $holder
wait $holder
status=$?
holder=
check "the first run ends well" '[ $status -eq 0 ] && [ ! -s "$work/err-holder" ] && [ ! -e "$drive/DATA/RunLock" ]'
check "the first run's records and state files are the uninterrupted run's" \
  'diff -r "$work/sound/DATA/RECORD" "$drive/DATA/RECORD" >/dev/null && diff -r "$work/sound/DATA/INPUTS" "$drive/DATA/INPUTS" >/dev/null'

# Run > Site of the program holding the drive (held still the same way):
# forestvesk-run is refused naming it.
if [ -n "$forestvesk" ]; then
  rm -rf "$work/drive2"
  cp -r "$examples/forest-seattle/drive" "$work/drive2"
  VESK_FOREST_STOP_AFTER=Soil-3 "$forestvesk" --drive "$work/drive2" --script "$work/site.script" \
    >"$work/window2.out" 2>&1 &
  holder=$!
  wait_stopped $holder
  check "Run > Site holds the drive, stopped in year 2's end" '[ $? -eq 0 ]'
  listing "$work/drive2" >"$work/before2"
  timeout 60 "$run" --drive "$work/drive2" --quiet --years 3-4 >/dev/null 2>"$work/err-after-window"
  status=$?
  listing "$work/drive2" >"$work/after2"
  check "forestvesk-run while Run > Site holds the drive is refused with status 5, naming it" \
    '[ $status -eq 5 ] && grep -qF "The drive $work/drive2 is in use by another run: Run > Site of forestvesk, process $holder on " "$work/err-after-window"'
  check "and changed nothing" 'cmp -s "$work/before2" "$work/after2"'
  kill -CONT $holder
  wait $holder
  status=$?
  holder=
  check "Run > Site then ends with the uninterrupted run's records" \
    '[ $status -eq 0 ] && diff -r "$work/sound/DATA/RECORD" "$work/drive2/DATA/RECORD" >/dev/null && [ ! -e "$work/drive2/DATA/RunLock" ]'
fi

[ $failures -eq 0 ] || { tail -n 3 "$work"/err* "$work"/*.out >&2; exit 1; }
