#!/usr/bin/env bash
# Region > Run on the example region UsDemo, headless: Region > Input builds
# the cells (two years, option "4 No irrigation + Soil average"), then
# Region > Run in vesk95 with the progress bar writes the flux table; the
# program with 3 worker processes (stopped, a prefix; paused and let go)
# and the headless host (held by Ctrl-Z)
# with 1, 2 and 3 workers give the same bytes, each cell's
# rows equal a run of that cell alone, option "1" gives four tables in
# variant order, and a stopped run leaves a prefix of the table.
# Pictures are kept in $VESK_SHOTS when it names a folder.
set -u
vesk95=$1
regionrun=$2
example=$3
. "$(dirname "$0")/script_test_common.sh"
record=$record/Region/UsDemo/baseline
table=$record/UsDemo_ZeroIrri_ave_flux.csv

region_input_script 3 >"$work/input.script"
"$vesk95" --drive "$drive" --script "$work/input.script" >/dev/null 2>"$work/err0"
check "Region > Input builds the cells" '[ -s "$inter/RegionFiles/UsDemo/UsDemo_6" ]'

cat >"$work/run.script" <<SCRIPT
answer dialog 262 2
answer message 1
command 32778
shot $shots/region-run.png
SCRIPT
# One worker: the program runs the cells itself.
VESK_REGION_WORKERS=1 "$vesk95" --drive "$drive" --script "$work/run.script" >/dev/null 2>"$work/err1"
status=$?
check "Region > Run exits 0" '[ $status -eq 0 ]'
check "the run says it is accomplished" 'grep -q ": The simulation is accomplished$" "$work/err1"'
check "two heading lines of 61 names and units" \
  '[ "$(head -2 "$table" | awk -F" , " "{print NF}" | sort -u)" = 62 ] && head -1 "$table" | grep -q "^Grid_ID  , System_ID , SystemName  , Area "'
# Five cropped cells x three systems x two years; Kings has no cropland.
check "one row per cell, system and year, 61 columns each" \
  '[ "$(tail -n +3 "$table" | wc -l)" = 30 ] && [ "$(tail -n +3 "$table" | awk -F"," "{print NF}" | sort -u)" = 62 ]'
check "the city cell is passed over" '! grep -q "^   36047 " "$table"'
check "the dairy cell has manure on its maize" 'grep "^   53061 , 1  " "$table" | head -1 | awk -F" , " "{exit !(\$13 > 0)}"'
cp "$table" "$work/serial.csv"
# The table holds whole rows that begin the serial table (or is empty).
is_prefix() { cmp -s "$table" <(head -c "$(stat -c %s "$table")" "$work/serial.csv") && [ -z "$(tail -c 1 "$table" | tr -d "\n")" ]; }

# Region > Run in the program with 3 workers: the same bytes, no worker
# drive left; a Stop a few polls in leaves a prefix and says so.
# The host named by VESK_REGION_RUN notes each worker it starts.
cat >"$work/host.sh" <<HOST
#!/bin/sh
echo "\$@" >>"$work/host.log"
exec "$regionrun" "\$@"
HOST
chmod +x "$work/host.sh"
rm -rf "$record"
VESK_REGION_RUN=$work/host.sh VESK_REGION_WORKERS=3 "$vesk95" --drive "$drive" --script "$work/run.script" \
  >/dev/null 2>"$work/err-desk3"
check "Region > Run with 3 workers gives the serial table" \
  'cmp -s "$table" "$work/serial.csv" && grep -q ": The simulation is accomplished$" "$work/err-desk3"'
check "three workers ran, on their own drives" \
  '[ "$(grep -c -- "--worker" "$work/host.log")" = 3 ] && [ "$(grep -o -- "--drive $drive/.region-run/worker-[0-9]*" "$work/host.log" | sort -u | wc -l)" = 3 ]'
check "no worker drive is left" '[ ! -e "$drive/.region-run" ]'
# Region > Run with 3 workers and the run events $1, standard error to $2.
desk_run_with_events() {
  rm -rf "$record"
  printf 'answer dialog 262 2\nanswer message 1\nevents %s\ncommand 32778\n' "$1" >"$work/events.script"
  VESK_REGION_RUN=$work/host.sh VESK_REGION_WORKERS=3 "$vesk95" --drive "$drive" --script "$work/events.script" \
    >/dev/null 2>"$2"
}
desk_run_with_events 3:stop "$work/err-desk-stop"
status=$?
check "a Stop of the program's workers ends the run" \
  '[ $status -eq 0 ] && grep -q ": The simulation is interrupted$" "$work/err-desk-stop"'
check "and leaves a prefix of the serial table" \
  '[ -s "$table" ] && is_prefix'

# Pause and Continue in the program reach its workers (the script runner
# gives the next event at once while a run is paused): the run ends with the
# serial table. A Stop while paused still ends them, with a prefix.
desk_run_with_events 3:pause,4:continue "$work/err-pause"
status=$?
check "Pause, then Continue, gives the serial table" \
  '[ $status -eq 0 ] && cmp -s "$table" "$work/serial.csv" && grep -q ": The simulation is accomplished$" "$work/err-pause"'
desk_run_with_events 3:pause,4:stop "$work/err-pause-stop"
status=$?
check "a Stop while paused ends the paused workers, leaving a prefix" \
  '[ $status -eq 0 ] && grep -q ": The simulation is interrupted$" "$work/err-pause-stop" &&
   ! pgrep -f -- "--drive $drive/.region-run" >/dev/null &&
   { ! [ -s "$table" ] || is_prefix; }'

# The hold itself: Ctrl-Z (SIGTSTP) stops region-run's workers, then
# region-run; nothing a worker writes changes and no worker starts across a
# second; SIGCONT lets them end with the serial table, and a SIGTERM while
# held still ends them. The Ctrl-Z comes at a known point: region-run takes
# it as it hands out the third chunk (VESK_REGION_STOP_AT), its three
# workers started and chunks left to hand out.
states_of() {  # $1: region-run's pid; its state and its workers', one letter each
  { ps -o stat= -p "$1"; ps -o stat= --ppid "$1"; } | cut -c1 | tr -d '\n'
}
wait_held() {  # until region-run and every worker of it have stopped
  for _ in $(seq 2400); do
    st=$(states_of "$1")
    [ "${#st}" -gt 1 ] && [ -z "$(echo "$st" | tr -d T)" ] && return 0
    sleep 0.05
  done
  return 1
}
snapshot() { find "$drive/.region-run" -type f -printf '%p %s\n' | sort; ps -o pid= --ppid "$1"; }
hold_run() {  # $1: its standard error; region-run's pid in $pid, 0 when held
  rm -rf "$record"
  VESK_REGION_STOP_AT="handout 2:TSTP" "$regionrun" --drive "$drive" --region --workers 3 >/dev/null 2>"$1" &
  pid=$!
  wait_held $pid
}
hold_run "$work/err-hold"
held=$?
if [ $held -eq 0 ] && [ "$(ps -o pid= --ppid $pid | wc -l)" = 3 ]; then
  before=$(snapshot $pid)
  sleep 1
  [ "$before" = "$(snapshot $pid)" ] && [ -z "$(states_of $pid | tr -d T)" ] || held=1
fi
kill -CONT $pid
wait $pid
status=$?
check "Ctrl-Z holds region-run and every worker; nothing advances meanwhile" '[ $held -eq 0 ]'
check "SIGCONT lets them end with the serial table" '[ $status -eq 0 ] && cmp -s "$table" "$work/serial.csv"'
hold_run "$work/err-hold-stop"
held=$?
kill -TERM $pid
kill -CONT $pid
wait $pid
status=$?
# region-run's workers are copies of it and carry its command line, so any
# process still naming the drive is one left behind.
check "a SIGTERM while held ends region-run and its workers, leaving a prefix" \
  '[ $held -eq 0 ] && [ $status -eq 3 ] && ! pgrep -f -- "--drive $drive" >/dev/null &&
   { ! [ -s "$table" ] || is_prefix; }'

for n in 1 2 3; do
  rm -rf "$record"
  "$regionrun" --drive "$drive" --region --workers $n >/dev/null 2>"$work/err-w$n"
  status=$?
  check "region-run with $n worker(s) exits 0" '[ $status -eq 0 ]'
  check "region-run with $n worker(s) gives the serial table" 'cmp -s "$table" "$work/serial.csv"'
done

# Each cell alone gives its rows of the whole run.
alone=0
for cell in 1 3 4; do
  rm -rf "$record"
  "$regionrun" --drive "$drive" --region --workers 1 --cells $cell-$cell >/dev/null 2>&1
  id=$(awk 'NR==1{print $1}' "$inter/RegionFiles/UsDemo/UsDemo_$cell")
  if ! diff -q <(tail -n +3 "$table") <(grep "^ *$id , " "$work/serial.csv") >/dev/null; then alone=1; fi
done
check "each cell's rows equal a run of that cell alone" '[ $alone -eq 0 ]'

# A stop (SIGTERM) while the workers run, taken once the first chunk is
# seen done, leaves whole rows that begin the table: that chunk's at least.
rm -rf "$record"
VESK_REGION_STOP_AT="chunk-seen 0:TERM" "$regionrun" --drive "$drive" --region --workers 3 >/dev/null 2>"$work/err-stop"
status=$?
check "a stopped run ends with status 0 or 3" '[ $status -eq 3 ] || [ $status -eq 0 ]'
check "a stopped run leaves a prefix of the serial table" \
  '[ -s "$table" ] && [ "$(wc -l <"$table")" -gt 2 ] && is_prefix'

# A refused cell (a damaged word in Snohomish's cell file): the other cells
# run, the run names the cell, its file, line and word, and region-run
# exits 4, whether one worker runs the cells or three.
cell2=$inter/RegionFiles/UsDemo/UsDemo_2
cp "$cell2" "$work/cell2"
sed -i '0,/\/121_3_150/s//\/nan_3_150/' "$cell2"
for n in 1 3; do
  rm -rf "$record"
  "$regionrun" --drive "$drive" --region --workers $n >/dev/null 2>"$work/err-skip$n"
  status=$?
  check "a refused cell: region-run with $n worker(s) exits 4" '[ $status -eq 4 ]'
  check "a refused cell: the closing message counts and names it" \
    'grep -q "^Cells simulated: 4; passed over without cropland: 1; skipped: 1\.$" "$work/err-skip$n" &&
     grep -q "^Skipped cells: 2\.$" "$work/err-skip$n" &&
     grep -q "UsDemo_2, line 23: the fertilization word \"/nan_3_150\" of system 1 (Maize)" "$work/err-skip$n"'
  check "a refused cell: the other cells' rows are the serial run's" \
    'cmp -s "$table" <(grep -v "^   53061 " "$work/serial.csv")'
  # A worker reads a copy of the drive, gone after the run: the refusal
  # names the drive's own file.
  check "a refused cell: the message names the drive's cell file, not a worker's copy" \
    'grep -qF "in \\ManureVESK\\Result\\Inter\\RegionFiles\\UsDemo\\UsDemo_2, line 23" "$work/err-skip$n" &&
     ! grep -q "\.region-run" "$work/err-skip$n"'
done
cp "$work/cell2" "$cell2"

# No cell simulated (the climate library gone): said, with the first
# cell's reason, and a failure.
mv "$drive/ManureVESK/Database/UsDemo/lib_clim" "$work/lib_clim"
"$regionrun" --drive "$drive" --region --workers 2 >/dev/null 2>"$work/err-none"
status=$?
check "no cell simulated: region-run exits 1 and says why" \
  '[ $status -eq 1 ] && grep -q ": No cell was simulated: Climate file .*is missing" "$work/err-none" &&
   grep -q "^Cells simulated: 0; passed over without cropland: 1; skipped: 5\.$" "$work/err-none"'
# Region > Run says the same and the window stays (the script goes on to
# its picture and the program ends well).
sed "s|^shot .*|shot $shots/region-run-none.png|" "$work/run.script" >"$work/run-none.script"
VESK_REGION_WORKERS=2 "$vesk95" --drive "$drive" --script "$work/run-none.script" >/dev/null 2>"$work/err-desk-none"
status=$?
check "no cell simulated: Region > Run says why and the window stays" \
  '[ $status -eq 0 ] && grep -q ": No cell was simulated: Climate file .*is missing" "$work/err-desk-none" &&
   [ -s "$shots/region-run-none.png" ]'
mv "$work/lib_clim" "$drive/ManureVESK/Database/UsDemo/lib_clim"

# A first cell far past the region's cells is refused at once, naming
# region_input (it was walked cell by cell).
cp "$inter/region_input" "$work/region_input"
sed -i '15s/.*/99999999/' "$inter/region_input"
timeout 20 "$regionrun" --drive "$drive" --region --workers 3 >/dev/null 2>"$work/err-cells"
status=$?
check "a first cell past the region: refused at once" \
  '[ $status -eq 1 ] && grep -q "region_input asks for cells 99999999 to 6" "$work/err-cells"'
cp "$work/region_input" "$inter/region_input"

# Worker faults: a run that fails leaves the previous run's table whole and
# what it had joined beside it (a prefix of the serial table), exits
# non-zero, and says how the worker ended.
partial_is_prefix() { [ ! -e "$table.partial" ] || cmp -s "$table.partial" <(head -c "$(stat -c %s "$table.partial")" "$work/serial.csv"); }
fresh_previous() { rm -rf "$record" "$drive/.region-run"; mkdir -p "$record"; cp "$work/serial.csv" "$table"; echo "previous row" >>"$table"; cp "$table" "$work/previous.csv"; }
# A worker killed (SIGKILL) as it begins its second chunk (the six cells
# are six chunks; the fourth goes to the worker that ends first).
fresh_previous
VESK_REGION_STOP_AT="chunk-begin 4:KILL" "$regionrun" --drive "$drive" --region --workers 3 >/dev/null 2>"$work/err-kill"
status=$?
check "a worker killed: region-run exits 1 naming the signal" \
  '[ $status -eq 1 ] && grep -q "failed (killed by signal 9" "$work/err-kill"'
check "a worker killed: the previous table is whole, the new rows beside it" \
  'cmp -s "$table" "$work/previous.csv" && partial_is_prefix'
# Region > Run in the program: a worker killed as it starts, and one whose
# disk fills (its file size limit) as it lays its drive, each end the
# program non-zero with the cells it held or was to be handed and how it
# ended; the previous table stays. Each fault happens while the program is
# held once its workers are started and before it hands out a chunk, so the
# worker has ended before it is handed one; then again with the program let
# run, where it may end before, as or after it is handed its first.
desk_fault() {  # $1 kill or full, $2 held or free
  fresh_previous
  rm -f "$work/timeline"
  if [ "$2" = held ]; then at=workers-started; else at=; fi
  VESK_REGION_TIMELINE=$work/timeline VESK_REGION_STOP_AT=$at VESK_REGION_RUN=$work/faulty.sh VESK_REGION_WORKERS=3 \
    "$vesk95" --drive "$drive" --script "$work/run.script" >/dev/null 2>"$work/err-desk-$1-$2" &
  local desk=$!
  if [ "$2" = held ] && wait_stopped $desk; then
    wait_gone "$(awk '$3 == "spawned" && $4 == 1 {print $5}' "$work/timeline")"
    kill -CONT $desk
  fi
  wait $desk
}
for fault in kill full; do
  cat >"$work/faulty.sh" <<HOST
#!/bin/bash
case "\$*" in
  *worker-2*) if [ $fault = kill ]; then kill -KILL \$\$; else ulimit -f 1; fi ;;
esac
exec "$regionrun" "\$@"
HOST
  chmod +x "$work/faulty.sh"
  for when in held free; do
    desk_fault $fault $when
    status=$?
    check "Region > Run, a worker's fault ($fault, $when): the program ends non-zero naming the cells and the signal" \
      '[ $status -ne 0 ] && grep -q "The worker of cells [0-9]*-[0-9]* failed (killed by signal" "$work/err-desk-$fault-$when"'
    check "Region > Run, a worker's fault ($fault, $when): the previous table is whole" \
      'cmp -s "$table" "$work/previous.csv" && partial_is_prefix'
  done
done
# The drive made read-only while the workers run (in a mount namespace of
# its own, where that can be made): the run fails, the previous table stays.
# A read-only view of the drive is laid over it while region-run (and its
# workers) are held at a known point (no file is being opened meanwhile,
# which would keep the view writable): every file opened after that is
# read-only. One worker runs in region-run, held as it ends its first cell;
# three are held by Ctrl-Z as the third chunk goes out.
if unshare -m true 2>/dev/null; then
  export -f wait_stopped wait_held states_of
  for n in 1 3; do
    fresh_previous
    if [ $n -eq 1 ]; then at="cell-done 1"; else at="handout 2:TSTP"; fi
    unshare -m bash -c '
      VESK_REGION_STOP_AT="$5" "$2" --drive "$1" --region --workers "$4" >/dev/null 2>"$3" &
      pid=$!
      if [ "$4" -eq 1 ]; then wait_stopped $pid; else wait_held $pid; fi || { kill -KILL $pid; exit 98; }
      mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" || { kill -KILL $pid; exit 97; }
      kill -CONT $pid
      wait $pid' _ "$drive" "$regionrun" "$work/err-ro$n" $n "$at"
    status=$?
    check "a drive made read-only mid-run ($n worker(s)): region-run exits non-zero, not held up" \
      '[ $status -ne 0 ] && [ $status -lt 97 ]'
    check "a drive made read-only mid-run ($n worker(s)): the previous table is whole" 'cmp -s "$table" "$work/previous.csv"'
  done
fi
rm -rf "$drive/.region-run" "$table.partial"

# Option "1 Full/No irrigation + Soil max/min": four tables in variant order.
region_input_script 0 >"$work/input0.script"
"$vesk95" --drive "$drive" --script "$work/input0.script" >/dev/null 2>&1
rm -rf "$record"
"$regionrun" --drive "$drive" --region --workers 2 >/dev/null 2>"$work/err-four"
# What a run on a drive made read-only could not remove (a joined table's
# temporary file) the next run removed.
check "no joined table's temporary file is left after the next run" \
  '[ -z "$(find "$record" -name "*.join")" ]'
check "option 1 gives the four variants' tables" \
  'for v in ZeroIrri_max FullIrri_max ZeroIrri_min FullIrri_min; do [ "$(tail -n +3 "$record/UsDemo_${v}_flux.csv" | wc -l)" = 30 ] || exit 1; done'

[ $failures -eq 0 ] || { cat "$work/err1" "$work/err-w2" "$work/err-stop" >&2; exit 1; }
