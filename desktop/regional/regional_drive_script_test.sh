#!/usr/bin/env bash
# What a regional run does with its drive, headless, on the example region
# UsDemo: one run holds the drive and a second started meanwhile is refused
# at once and changes nothing (region-run and Region > Run alike); a run
# killed leaves a lock the next run takes; a full drive fails the run with
# one worker or two and leaves the previous flux table whole; a byte-order
# mark before the regional input data file is read as nothing.
set -u
vesk95=$1
regionrun=$2
example=$3
. "$(dirname "$0")/script_test_common.sh"

run_region_serially

# Every file of the drive but the lock, with its size and time.
snapshot() { find "$drive" -path "$lock" -prune -o -printf '%p %s %T@\n' | sort; }
# Starts region-run on the drive with $1 workers, its output to $2, and
# holds it (stopped) once its first cell is done, the drive held. Its pid in
# $pid.
start_holder() {
  VESK_REGION_STOP_AT="cell-done 1" "$regionrun" --drive "$drive" --region --workers "$1" >/dev/null 2>"$2" &
  pid=$!
  wait_stopped $pid
}

# A second region-run while the first holds the drive (held still, so that
# nothing changes meanwhile but what the second would change): refused at
# once, naming the drive and the first run, exit 5, nothing changed.
for n in 1 2; do
  rm -f "$table"
  start_holder 1 "$work/err-first$n"
  before=$(snapshot)
  timeout 20 "$regionrun" --drive "$drive" --region --workers $n >/dev/null 2>"$work/err-second$n"
  status=$?
  after=$(snapshot)
  kill -CONT $pid
  wait $pid
  first=$?
  check "two runs ($n worker(s) for the second): the second is refused with status 5" '[ $status -eq 5 ]'
  check "two runs ($n worker(s)): the refusal names the drive and the run that holds it" \
    'grep -q "The drive $drive is in use by another run: region-run, process $pid on " "$work/err-second$n"'
  check "two runs ($n worker(s)): the refused run changed nothing" '[ "$before" = "$after" ]'
  check "two runs ($n worker(s)): the first ends with the serial table" '[ $first -eq 0 ] && cmp -s "$table" "$work/serial.csv"'
done

# Region > Run in the program while region-run holds the drive (held still
# meanwhile): said, and the window stays; the table is region-run's.
rm -f "$table"
start_holder 1 "$work/err-first-desk"
cat >"$work/run.script" <<SCRIPT
answer dialog 262 2
answer message 1
command 32778
SCRIPT
VESK_REGION_WORKERS=1 "$vesk95" --drive "$drive" --script "$work/run.script" >/dev/null 2>"$work/err-desk"
status=$?
kill -CONT $pid
wait $pid
first=$?
check "Region > Run while region-run holds the drive: told, the window stays" \
  '[ $status -eq 0 ] && grep -q "is in use by another run: region-run, process $pid on " "$work/err-desk" &&
   ! grep -q "The simulation is" "$work/err-desk"'
check "Region > Run while region-run holds the drive: region-run's table is whole" \
  '[ $first -eq 0 ] && cmp -s "$table" "$work/serial.csv"'

# Two runs started one just after the other, as two users would: the
# second starts while the first has not yet taken the drive (held as it
# starts) and runs whole, the first then runs after it; or while the first
# holds it (held after a cell), and is refused. The table is one run's.
for at in main "cell-done 1"; do
  rm -f "$table"
  VESK_REGION_STOP_AT=$at "$regionrun" --drive "$drive" --region --workers 1 >/dev/null 2>"$work/err-a" &
  a=$!
  wait_stopped $a
  "$regionrun" --drive "$drive" --region --workers 1 >/dev/null 2>"$work/err-b"
  b=$?
  kill -CONT $a
  wait $a
  a=$?
  if [ "$at" = main ]; then want="0 0"; else want="0 5"; fi
  check "two runs, the second started with the first held at \"$at\": each ended or was refused, and the table is one run's" \
    '[ "$a $b" = "$want" ] && cmp -s "$table" "$work/serial.csv"'
done

# A run killed outright (SIGKILL) leaves its lock file; nothing holds it,
# so the next run takes the drive.
start_holder 1 "$work/err-killed"
kill -KILL $pid
wait $pid 2>/dev/null
check "a killed run leaves its lock file" 'grep -q "region-run, process $pid " "$lock"'
rm -f "$table"
"$regionrun" --drive "$drive" --region --workers 1 >/dev/null 2>"$work/err-after-kill"
status=$?
check "the next run takes the drive a killed run held" \
  '[ $status -eq 0 ] && cmp -s "$table" "$work/serial.csv" && [ ! -e "$lock" ]'

# A full drive: a small file system (tmpfs in a mount namespace of the
# test's own, where one can be made; else a file size limit, which fails a
# write as a full drive does) holding a copy of the drive with the previous
# table, the engine inputs removed, and 100 KB left. The run fails with one
# worker or two, and the previous table stays whole, no joined table left.
echo "previous row" >>"$work/serial.csv"
small=$work/small
mkdir -p "$small"
full_drive_run() {  # $1 workers; prints the exit status; output in $work/err-full$1
  local d=$small/drive t=$small/drive/${table#"$drive"/}
  rm -rf "$d" "$small/filler"
  cp -r "$drive" "$d"
  rm -rf "$d/ManureVESK/Result/Inputs"
  cp "$work/serial.csv" "$t"
  if [ "$mode" = tmpfs ]; then
    avail=$(df -k --output=avail "$small" | tail -1)
    fallocate -l $(((avail - 100) * 1024)) "$small/filler" 2>/dev/null ||
      dd if=/dev/zero of="$small/filler" bs=1k count=$((avail - 100)) 2>/dev/null
    "$regionrun" --drive "$d" --region --workers "$1" >/dev/null 2>"$work/err-full$1"
  else
    (trap '' XFSZ; ulimit -f 8; exec "$regionrun" --drive "$d" --region --workers "$1") >/dev/null 2>"$work/err-full$1"
  fi
  echo $?
  cmp -s "$t" "$work/serial.csv" && echo whole
  ls "$(dirname "$t")" | grep -c '\.join$'
}
export -f full_drive_run
export small work table drive regionrun
mode=tmpfs
if unshare -m true 2>/dev/null && unshare -m sh -c "mount -t tmpfs -o size=4m tmpfs '$small'" 2>/dev/null; then
  for n in 1 2; do
    unshare -m bash -c 'mount -t tmpfs -o size=4m tmpfs "$small" && mode=tmpfs full_drive_run '$n >"$work/full$n"
  done
else
  mode=limit
  for n in 1 2; do mode=limit full_drive_run $n >"$work/full$n"; done
fi
for n in 1 2; do
  check "a full drive ($mode, $n worker(s)): the run fails" '[ "$(sed -n 1p "$work/full$n")" != 0 ]'
  check "a full drive ($mode, $n worker(s)): the previous table is whole, no joined table left" \
    '[ "$(sed -n 2p "$work/full$n")" = whole ] && [ "$(sed -n 3p "$work/full$n")" = 0 ]'
done
check "a full drive (1 worker): the message names the file and the full drive" \
  'grep -q "Cannot create .*: \(No space left on device\|File too large\)\. The drive cannot hold the run" "$work/err-full1"'

# A byte-order mark before line 1 of the regional input data file: the
# database is UsDemo, its cells and tables where the file without it puts
# them.
rm -rf "$inter/RegionFiles" "$record/Region"
printf '\xEF\xBB\xBF' >"$work/usdemo.vrd"
cat "$example/usdemo.vrd" >>"$work/usdemo.vrd"
printf 'command 32795\nanswer file %s\nclick 1366\nclick 1386\nclick 1\n' "$work/usdemo.vrd" >"$work/bom.script"
"$vesk95" --drive "$drive" --script "$work/bom.script" >/dev/null 2>"$work/err-bom"
status=$?
"$regionrun" --drive "$drive" --region --workers 2 >/dev/null 2>"$work/err-bom-run"
run=$?
check "a .vrd with a byte-order mark: Region > Input builds the cells of UsDemo" \
  '[ $status -eq 0 ] && [ -s "$inter/RegionFiles/UsDemo/UsDemo_6" ] && [ "$(ls "$inter/RegionFiles")" = UsDemo ]'
check "a .vrd with a byte-order mark: the run's tables land in Record\\Region\\UsDemo" \
  '[ $run -eq 0 ] && [ "$(ls "$record/Region")" = UsDemo ] && [ -s "$folder/UsDemo_ZeroIrri_ave_flux.csv" ]'

[ $failures -eq 0 ] || { tail -n 5 "$work"/err-* >&2; exit 1; }
