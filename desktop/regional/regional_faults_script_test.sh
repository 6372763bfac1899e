#!/usr/bin/env bash
# Faults of a regional run across worker processes, headless, on the example
# region UsDemo, each made to happen at a known point (VESK_REGION_STOP_AT
# holds a process or raises a signal at a named step; VESK_FAIL_WRITE fails
# the write of a named file as a full drive does):
# - the parent killed (region-run, or vesk95 in Region > Run) while its
#   workers run: the workers hold the drive until they end, a run started
#   meanwhile is refused naming them, they stop their chunks rather than run
#   them on, and the next run gives the serial table once;
# - vesk95 sent SIGTERM or SIGINT in Region > Run: it stops its workers, as
#   region-run does, before it ends;
# - a worker gone when it is handed a chunk: the run fails naming the cells
#   and how the worker ended, and lets the drive go;
# - a chunk's status, cells or progress that cannot be written: the run
#   fails with the reason, rather than waiting on the chunk for ever;
# - a worker's table that cannot be written on a drive too full to keep its
#   messages and log: the worker tells its parent, which names the file;
# - a chunk whose cells were all refused: the tables keep their names, and
#   a failed run leaves only "<table>.partial" beside them.
set -u
vesk95=$1
regionrun=$2
example=$3
. "$(dirname "$0")/script_test_common.sh"

run_region_serially
cat >"$work/run.script" <<SCRIPT
answer dialog 262 2
answer message 1
command 32778
SCRIPT
is_prefix() { cmp -s "$table" <(head -c "$(stat -c %s "$table")" "$work/serial.csv") && [ -z "$(tail -c 1 "$table" | tr -d "\n")" ]; }
# The drive after a run: no worker left, the lock let go; then a run of
# region-run gives the serial table, each row once.
after_run() {  # $1 a label
  check "$1: no worker of the run is left" '! pgrep -f -- "--drive $drive/.region-run" >/dev/null'
  rm -rf "$folder"
  "$regionrun" --drive "$drive" --region --workers 2 >/dev/null 2>"$work/err-after"
  local next=$?
  check "$1: the next run takes the drive and gives the serial table once" \
    '[ $next -eq 0 ] && cmp -s "$table" "$work/serial.csv" && [ ! -e "$lock" ]'
}

# region-run killed (SIGKILL) once it has handed out both workers' first
# chunks, each worker held as it has laid its drive (waiting for SIGCONT: a
# stopped one would be sent SIGHUP as its parent ends): the workers hold the
# drive, and a run started meanwhile is refused naming them; let go, they
# find their parent gone and stop their chunks at once.
rm -rf "$folder" "$work/timeline"
VESK_REGION_TIMELINE=$work/timeline VESK_REGION_STOP_AT="handout 1,laid:HOLD" \
  "$regionrun" --drive "$drive" --region --workers 2 >/dev/null 2>"$work/err-parent" &
pid=$!
wait_stopped $pid
workers=$(spawned "$work/timeline")
wait_marked "$work/timeline" laid $workers
kill -KILL $pid
wait $pid 2>/dev/null
timeout 60 "$regionrun" --drive "$drive" --region --workers 2 >/dev/null 2>"$work/err-second"
status=$?
holders=$(echo $workers | sed 's/ / and /')
check "region-run killed: a run started while its workers live is refused, naming them" \
  '[ $status -eq 5 ] &&
   grep -q "in use by another run: region-run, process $pid on .*; process $pid has ended, and the drive is held by its processes $holders until they end" "$work/err-second"'
kill -CONT $workers
wait_gone $workers
check "region-run killed: its workers, let go, stop their chunks rather than run them" \
  '[ "$(cat "$drive"/.region-run/chunk-*/status | sort -u)" = 3 ]'
after_run "region-run killed"

# vesk95 killed (SIGKILL) in Region > Run once it has handed out its three
# workers' first chunks, the workers held as they have laid their drives.
rm -rf "$folder" "$work/timeline"
VESK_REGION_TIMELINE=$work/timeline VESK_REGION_STOP_AT="handout 2,laid:HOLD" VESK_REGION_RUN=$regionrun \
  VESK_REGION_WORKERS=3 "$vesk95" --drive "$drive" --script "$work/run.script" >/dev/null 2>"$work/err-desk" &
pid=$!
wait_stopped $pid
workers=$(spawned "$work/timeline")
wait_marked "$work/timeline" laid $workers
kill -KILL $pid
wait $pid 2>/dev/null
timeout 60 "$regionrun" --drive "$drive" --region --workers 2 >/dev/null 2>"$work/err-desk-second"
status=$?
check "vesk95 killed: a run started while its workers live is refused, naming them" \
  '[ $status -eq 5 ] && [ "$(echo $workers | wc -w)" = 3 ] &&
   grep -q "in use by another run: Region > Run of vesk95, process $pid on .*; process $pid has ended, and the drive is held by its processes [0-9, and]* until they end" "$work/err-desk-second"'
kill -CONT $workers
wait_gone $workers
check "vesk95 killed: its workers, let go, stop their chunks rather than run them" \
  '[ "$(cat "$drive"/.region-run/chunk-*/status | sort -u)" = 3 ]'
after_run "vesk95 killed"

# vesk95 sent SIGTERM or SIGINT in Region > Run as it hands out the third
# chunk: it stops its workers as a Stop does, keeps the prefix, lets the
# drive go and ends as the signal asks.
for sig in TERM INT; do
  rm -rf "$folder"
  VESK_REGION_STOP_AT="handout 2:$sig" VESK_REGION_RUN=$regionrun VESK_REGION_WORKERS=3 \
    "$vesk95" --drive "$drive" --script "$work/run.script" >/dev/null 2>"$work/err-desk-$sig"
  status=$?
  check "vesk95 sent SIG$sig: it ends once its workers have stopped, leaving a prefix" \
    '[ $status -eq $((128 + $(kill -l $sig))) ] && ! grep -q "The simulation is" "$work/err-desk-$sig" &&
     { ! [ -s "$table" ] || is_prefix; }'
  after_run "vesk95 sent SIG$sig"
done

# A worker gone when it is handed its first chunk: region-run is held after
# it has started the second worker (before it hands that one a chunk); the
# worker is killed; the hand-out then fails (no SIGPIPE ends region-run).
echo "previous row" >>"$table"
cp "$table" "$work/previous.csv"
rm -f "$work/timeline"
VESK_REGION_TIMELINE=$work/timeline VESK_REGION_STOP_AT="spawned 1" \
  "$regionrun" --drive "$drive" --region --workers 2 >/dev/null 2>"$work/err-gone" &
pid=$!
wait_stopped $pid
victim=$(spawned "$work/timeline" | tail -1)
kill -KILL $victim
wait_gone $victim
kill -CONT $pid
wait $pid
status=$?
check "a worker gone when handed a chunk: region-run exits 1 naming its cells and how it ended" \
  '[ $status -eq 1 ] && grep -q "The worker of cells 2-2 failed (killed by signal 9, Killed, before it was handed them)" "$work/err-gone"'
check "a worker gone when handed a chunk: the previous table is whole, the drive let go" \
  'cmp -s "$table" "$work/previous.csv" && [ ! -e "$lock" ]'

# The run's own bookkeeping not written (as on a full drive): the chunk's
# status, its cells' counts, its progress. The run fails with the reason and
# the cells, in good time, and the previous table stays whole.
for file in status.part cells progress; do
  cp "$work/previous.csv" "$table"
  VESK_FAIL_WRITE=chunk-2/$file timeout 120 "$regionrun" --drive "$drive" --region --workers 2 >/dev/null 2>"$work/err-write-$file"
  status=$?
  check "$file not written: region-run exits 1, naming the cells and the file" \
    '[ $status -eq 1 ] && grep -q "The worker of cells 2-2 failed (status 1); its output:" "$work/err-write-$file" &&
     grep -q "Cannot write $drive/.region-run/chunk-2/$file: No space left on device" "$work/err-write-$file"'
  check "$file not written: the previous table is whole, the drive let go" \
    'cmp -s "$table" "$work/previous.csv" && [ ! -e "$lock" ]'
done

# A worker on a full drive: a soil file of a cell's inputs cannot be
# written (its fifth, in its second cell), and neither can its messages
# file nor its log (which goes to /dev/full), where its message naming the
# file would have been left. The worker tells its parent the message on its
# report pipe instead: the run exits 1 naming the cells, the file the
# worker could not write and the reason, and the previous table stays whole.
cp "$work/previous.csv" "$table"
VESK_FAIL_WRITE=soil-A1@5,messages,worker.log timeout 120 \
  "$regionrun" --drive "$drive" --region --workers 2 >/dev/null 2>"$work/err-full"
status=$?
check "a worker's input, messages and log not written: region-run exits 1, naming the file and the reason" \
  '[ $status -eq 1 ] && grep -qF "failed (status 1); its message: Cannot create \ManureVESK\Result\Inputs\soil-A1: No space left on device" "$work/err-full" &&
   grep -q "The worker of cells [0-9]*-[0-9]* failed" "$work/err-full" && ! grep -q "left no output and no message" "$work/err-full"'
check "a worker's input, messages and log not written: the previous table is whole, the drive let go" \
  'cmp -s "$table" "$work/previous.csv" && [ ! -e "$lock" ]'

# The first chunk's cell refused (a damaged word in Snohomish's cell file,
# cell 2): that chunk leaves its tables under their partial names, which are
# still the run's tables; with the second chunk's status not written the run
# fails, and as the chunk it joined holds no row (its headings alone) it
# leaves nothing beside the table.
cell2=$inter/RegionFiles/UsDemo/UsDemo_2
cp "$cell2" "$work/cell2"
sed -i '0,/\/121_3_150/s//\/nan_3_150/' "$cell2"
rm -rf "$folder"
"$regionrun" --drive "$drive" --region --workers 2 --cells 2-3 >/dev/null 2>"$work/err-refused"
status=$?
id3=$(awk 'NR==1{print $1}' "$inter/RegionFiles/UsDemo/UsDemo_3")
check "the first chunk's cells refused: the table keeps its name, with the other cell's rows" \
  '[ $status -eq 4 ] && [ ! -e "$table.partial" ] &&
   cmp -s "$table" <(head -2 "$work/serial.csv"; grep "^ *$id3 , " "$work/serial.csv")'
cp "$work/previous.csv" "$table"
VESK_FAIL_WRITE=chunk-2/status.part "$regionrun" --drive "$drive" --region --workers 2 --cells 2-3 >/dev/null 2>"$work/err-refused-failed"
status=$?
check "the first chunk's cells refused, the run failed: the table whole, no headings-only <table>.partial beside it" \
  '[ $status -eq 1 ] && cmp -s "$table" "$work/previous.csv" && [ "$(ls "$folder")" = "$(basename "$table")" ]'
cp "$work/cell2" "$cell2"

[ $failures -eq 0 ] || { tail -n 5 "$work"/err-* >&2; exit 1; }
