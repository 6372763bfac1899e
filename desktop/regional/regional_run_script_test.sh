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
check "two heading lines of 61 names and units" '[ "$(head -2 "$table" | awk -F" , " "{print NF}" | sort -u)" = 62 ]'
check "the names begin with the cell, the system and its area" 'head -1 "$table" | grep -q "^Grid_ID  , System_ID , SystemName  , Area "'
# Five cropped cells x three systems x two years; Kings has no cropland.
check "one row per cell, system and year" '[ "$(tail -n +3 "$table" | wc -l)" = 30 ]'
check "61 columns in each row" '[ "$(tail -n +3 "$table" | awk -F"," "{print NF}" | sort -u)" = 62 ]'
check "the city cell is passed over" '! grep -q "^   36047 " "$table"'
check "the dairy cell has manure on its maize" 'grep "^   53061 , 1  " "$table" | head -1 | awk -F" , " "{exit !(\$13 > 0)}"'
cp "$table" "$work/serial.csv"
# The table holds whole rows that begin the serial table (or is empty).
is_prefix() { cmp -s "$table" <(head -c "$(stat -c %s "$table")" "$work/serial.csv") && [ -z "$(tail -c 1 "$table" | tr -d "\n")" ]; }

# Region > Run in the program with 3 workers: the same bytes, no worker
# drive left.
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
check "Region > Run with 3 workers gives the serial table" 'cmp -s "$table" "$work/serial.csv"'
check "Region > Run with 3 workers says it is accomplished" 'grep -q ": The simulation is accomplished$" "$work/err-desk3"'
check "three workers ran" '[ "$(grep -c -- "--worker" "$work/host.log")" = 3 ]'
check "the workers ran on drives of their own" \
  '[ "$(grep -o -- "--drive $drive/.region-run/worker-[0-9]*" "$work/host.log" | sort -u | wc -l)" = 3 ]'
check "no worker drive is left" '[ ! -e "$drive/.region-run" ]'

# A hold (":HOLD") takes SIGCONT before it writes its timeline line, so a
# SIGCONT sent once the line is seen lets it go (the holds below wait for
# those lines): region-run held as it starts, its timeline a pipe that no one
# reads yet (the line cannot be written), catches SIGCONT meanwhile; its
# line read and SIGCONT sent, it goes on and ends.
#
# True once process $1 catches SIGCONT (its SigCgt mask holds it).
catches_sigcont() {
  local key mask
  while read -r key mask; do
    [ "$key" = SigCgt: ] && return $((!((0x$mask >> (cont - 1)) & 1)))
  done <"/proc/$1/status"
  return 1
}
cont=$(kill -l CONT)
mkfifo "$work/timeline.pipe"
VESK_REGION_TIMELINE=$work/timeline.pipe VESK_REGION_STOP_AT=main:HOLD "$regionrun" --help >/dev/null 2>&1 &
pid=$!
caught=1
for _ in $(seq 12000); do
  [ -e "/proc/$pid" ] || break
  if catches_sigcont $pid 2>/dev/null; then caught=0; break; fi
  sleep 0.01
done
exec 3<>"$work/timeline.pipe"
read -r -t 60 -u 3 line
kill -CONT $pid
wait_gone $pid || kill -KILL $pid
wait $pid
status=$?
exec 3<&-
check "a hold takes SIGCONT before it writes its timeline line" '[ $caught -eq 0 ]'
check "the held process writes its line once it is read" '[ "$(echo "$line" | cut -d" " -f3)" = main ]'
check "let go by SIGCONT, the held process ends" '[ $status -eq 0 ]'

# Stop, Pause and Continue in the program reach its workers, at known
# points. A scripted event comes on the program's Nth look at its workers
# (day N of `events`), and it looks every few hundredths of a second, so the
# run is held where it stands still: the program (stopped) as it hands out
# the third chunk, on its first look; each worker (waiting for SIGCONT) once
# its first chunk has ended (the six cells are six chunks). Let go once
# every worker holds, the program sees those three chunks done on its second
# look and hands out the next three; its third look takes the event of day
# 3 while the workers still hold, and it is held again once it has passed
# that event on ($3: "pause-sent" or "stop-sent").
# Region > Run with the run events $1, standard error to $2: the program's
# pid in $desk, its workers' in $workers; false when a hold was not reached.
desk_run_held() {
  rm -rf "$record" "$work/timeline"
  workers=
  printf 'answer dialog 262 2\nanswer message 1\nevents %s\ncommand 32778\n' "$1" >"$work/events.script"
  VESK_REGION_TIMELINE=$work/timeline VESK_REGION_STOP_AT="handout 2,chunk-end:HOLD,$3" VESK_REGION_RUN=$work/host.sh \
    VESK_REGION_WORKERS=3 "$vesk95" --drive "$drive" --script "$work/events.script" >/dev/null 2>"$2" &
  desk=$!
  wait_stopped $desk || return 1
  workers=$(spawned "$work/timeline")
  [ "$(echo $workers | wc -w)" = 3 ] && wait_marked "$work/timeline" chunk-end $workers || return 1
  kill -CONT $desk 2>/dev/null
  wait_stopped $desk
}
# Waits until each of PID... has stopped.
all_stopped() { for p in "$@"; do wait_stopped $p || return 1; done; }
# Lets the program go and waits for its end, its exit status; a program
# that does not end (past wait_gone's bound) is killed, with its workers.
end_desk() {
  kill -CONT $desk 2>/dev/null
  wait_gone $desk || kill -KILL $desk $workers 2>/dev/null
  wait $desk
}
# The serial table's headings and its rows of cells 1 to $1.
serial_through() {
  head -2 "$work/serial.csv"
  for c in $(seq "$1"); do
    grep "^ *$(awk 'NR==1{print $1}' "$inter/RegionFiles/UsDemo/UsDemo_$c") , " "$work/serial.csv"
  done
}
worker_left() { pgrep -f -- "--drive $drive/.region-run" >/dev/null; }

# A Stop: it goes to the workers as they hold; let go, they stop the chunks
# they were handed, and the table holds the three chunks done.
desk_run_held 3:stop "$work/err-desk-stop" stop-sent
held=$?
kill -CONT $workers 2>/dev/null
end_desk
status=$?
check "a Stop of the program's workers: the run is held at its known points" '[ $held -eq 0 ]'
check "a Stop of the program's workers: the program exits 0" '[ $status -eq 0 ]'
check "a Stop of the program's workers: the run says it is interrupted" \
  'grep -q ": The simulation is interrupted$" "$work/err-desk-stop"'
check "a Stop of the program's workers: no worker is left" '! worker_left'
check "a Stop of the program's workers: the table holds the chunks done, the serial table's first rows" \
  'cmp -s "$table" <(serial_through 3)'

# A Pause stops every worker (the program held once it has passed it on);
# then a Continue, which lets them go on from their hold too, gives the
# serial table; a Stop while paused ends the paused workers, leaving the
# chunks done.
for then in continue stop; do
  desk_run_held 3:pause,4:$then "$work/err-pause-$then" pause-sent
  held=$?
  all_stopped $workers
  paused=$?
  end_desk
  status=$?
  check "Pause, then ${then^}: the run is held at its known points" '[ $held -eq 0 ]'
  check "Pause, then ${then^}: the Pause stops every worker" '[ $held -eq 0 ] && [ $paused -eq 0 ]'
  check "Pause, then ${then^}: the program exits 0" '[ $status -eq 0 ]'
  check "Pause, then ${then^}: no worker is left" '! worker_left'
  if [ $then = continue ]; then
    check "Pause, then Continue: the run says it is accomplished" \
      'grep -q ": The simulation is accomplished$" "$work/err-pause-$then"'
    check "Pause, then Continue: the serial table" 'cmp -s "$table" "$work/serial.csv"'
  else
    check "a Stop while paused: the run says it is interrupted" \
      'grep -q ": The simulation is interrupted$" "$work/err-pause-$then"'
    check "a Stop while paused: the table holds the chunks done, the serial table's first rows" \
      'cmp -s "$table" <(serial_through 3)'
  fi
done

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
check "SIGCONT lets them end: region-run exits 0" '[ $status -eq 0 ]'
check "SIGCONT lets them end with the serial table" 'cmp -s "$table" "$work/serial.csv"'
hold_run "$work/err-hold-stop"
held=$?
kill -TERM $pid
kill -CONT $pid
wait $pid
status=$?
# region-run's workers are copies of it and carry its command line, so any
# process still naming the drive is one left behind.
check "a SIGTERM while held: region-run and every worker were held" '[ $held -eq 0 ]'
check "a SIGTERM while held ends region-run with status 3" '[ $status -eq 3 ]'
check "a SIGTERM while held ends its workers" '! pgrep -f -- "--drive $drive" >/dev/null'
check "a SIGTERM while held leaves a prefix" '! [ -s "$table" ] || is_prefix'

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
check "a stopped run leaves the rows of the chunk seen done" '[ -s "$table" ] && [ "$(wc -l <"$table")" -gt 2 ]'
check "a stopped run leaves a prefix of the serial table" 'is_prefix'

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
check "no cell simulated: region-run exits 1" '[ $status -eq 1 ]'
check "no cell simulated: region-run says why" \
  'grep -q ": No cell was simulated: Climate file .*is missing" "$work/err-none" &&
   grep -q "^Cells simulated: 0; passed over without cropland: 1; skipped: 5\.$" "$work/err-none"'
# Region > Run says the same and the window stays (the script goes on to
# its picture and the program ends well).
sed "s|^shot .*|shot $shots/region-run-none.png|" "$work/run.script" >"$work/run-none.script"
VESK_REGION_WORKERS=2 "$vesk95" --drive "$drive" --script "$work/run-none.script" >/dev/null 2>"$work/err-desk-none"
status=$?
check "no cell simulated: Region > Run says why" 'grep -q ": No cell was simulated: Climate file .*is missing" "$work/err-desk-none"'
check "no cell simulated: the window stays (the script goes on to its picture and ends well)" \
  '[ $status -eq 0 ] && [ -s "$shots/region-run-none.png" ]'
mv "$work/lib_clim" "$drive/ManureVESK/Database/UsDemo/lib_clim"

# A first cell far past the region's cells is refused at once, naming
# region_input (it was walked cell by cell).
cp "$inter/region_input" "$work/region_input"
sed -i '15s/.*/99999999/' "$inter/region_input"
timeout 20 "$regionrun" --drive "$drive" --region --workers 3 >/dev/null 2>"$work/err-cells"
status=$?
check "a first cell past the region: refused at once, status 1" '[ $status -eq 1 ]'
check "a first cell past the region: the refusal names the cells asked for" \
  'grep -q "region_input asks for cells 99999999 to 6" "$work/err-cells"'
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
check "a worker killed: region-run exits 1" '[ $status -eq 1 ]'
check "a worker killed: region-run names the signal" 'grep -q "failed (killed by signal 9" "$work/err-kill"'
check "a worker killed: the previous table is whole" 'cmp -s "$table" "$work/previous.csv"'
check "a worker killed: the new rows beside it are a prefix" 'partial_is_prefix'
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
    check "Region > Run, a worker's fault ($fault, $when): the program ends non-zero" '[ $status -ne 0 ]'
    check "Region > Run, a worker's fault ($fault, $when): it names the cells and the signal" \
      'grep -q "The worker of cells [0-9]*-[0-9]* failed (killed by signal" "$work/err-desk-$fault-$when"'
    check "Region > Run, a worker's fault ($fault, $when): the previous table is whole" 'cmp -s "$table" "$work/previous.csv"'
    check "Region > Run, a worker's fault ($fault, $when): the rows beside it are a prefix" 'partial_is_prefix'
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
