#!/usr/bin/env bash
# The files a regional run reads, headless, on the example region UsDemo as
# the README lays it (four years from 2012), with one worker or two. A year
# file or a climate library file that is there but cannot be opened or read
# (VESK_FAIL_READ: the system's file table full for a moment, a read error
# of the drive) fails the run, naming the file and the reason: the previous
# table stays whole and the run's rows are beside it, under its partial
# name. (Each was taken for a missing file: the cells that read it were
# skipped, the run exited 4 and its table, without them, replaced the whole
# one.) A climate library file that is not there still passes its cells
# over. --cells beyond the region is refused naming --cells and the region's
# cells. A split run's join that cannot read a chunk's file fails likewise;
# a run that simulated no cell leaves no headings-only partial table.
set -u
vesk95=$1
regionrun=$2
example=$3
. "$(dirname "$0")/script_test_common.sh"

# The README's Region > Input, from the top of the source tree.
(cd "$example/../../.." && "$vesk95" --drive "$drive" --script "$example/input.script") >/dev/null 2>"$work/err0"
"$regionrun" --drive "$drive" --region --workers 1 >/dev/null 2>"$work/err1"
status=$?
check "the example region runs" '[ $status -eq 0 ] && [ "$(lines "$table")" = 62 ]'
cp "$table" "$work/serial.csv"

# Whether file $1 is whole rows from the start of the serial table.
row_prefix() {
  cmp -s "$1" <(head -c "$(stat -c %s "$1")" "$work/serial.csv") && [ -z "$(tail -c 1 "$1" | tr -d '\n')" ]
}
# The run's rows beside the table: with one process, the rows of the cells
# run before (the headings at least); split, a prefix of the serial table
# as far as the chunks were joined, if any chunk was.
rows_beside() {  # $1 workers
  if [ "$1" = 1 ]; then
    [ -e "$table.partial" ] && row_prefix "$table.partial"
  else
    [ ! -e "$table.partial" ] || row_prefix "$table.partial"
  fi
}

# Workers, VESK_FAIL_READ, and the message: the file and the reason.
library='\ManureVESK\Database\UsDemo\lib_clim'
while read -r workers failing message; do
  rm -f "$table.partial"
  VESK_FAIL_READ=$failing timeout 120 "$regionrun" --drive "$drive" --region --workers "$workers" \
    >/dev/null 2>"$work/err-read"
  status=$?
  label="$failing ($workers worker(s))"
  check "$label: the run fails, naming the file and the reason" \
    '[ $status -ne 0 ] && [ $status -ne 4 ] && grep -qF "$message" "$work/err-read" &&
     ! grep -q "simulation ended with cells not simulated" "$work/err-read"'
  check "$label: the table is whole, the run's rows beside it" \
    'cmp -s "$table" "$work/serial.csv" && [ "$(lines "$table")" = 62 ] && rows_beside "$workers" &&
     [ -z "$(find "$folder" -name "*.join")" ]'
  cp "$work/err-read" "$work/err-read-$workers-${failing//\//_}"
done <<EOF
1 Inter/region_yr3=ENFILE Cannot open \\ManureVESK\\Result\\Inter\\region_yr3: Too many open files in system
2 Inter/region_yr3=ENFILE Cannot open \\ManureVESK\\Result\\Inter\\region_yr3: Too many open files in system
1 region_yr3=EIO:read Cannot read \\ManureVESK\\Result\\Inter\\region_yr3: Input/output error
1 lib_clim/2012/seattle=ENFILE Cannot open $library\\2012\\seattle: Too many open files in system
2 lib_clim/2012/seattle=ENFILE Cannot open $library\\2012\\seattle: Too many open files in system
1 lib_clim/2013/seattle=EIO:read Cannot read $library\\2013\\seattle: Input/output error
2 lib_clim/2013/seattle=EIO:read Cannot read $library\\2013\\seattle: Input/output error
1 lib_clim/2014/newyork@2=EIO:read Cannot read $library\\2014\\newyork: Input/output error
2 lib_clim/2014/newyork=ENFILE Cannot open $library\\2014\\newyork: Too many open files in system
EOF

# The same failure from the system itself, where strace can inject it: the
# second open of region_yr3 (the first cell's crops) fails with ENFILE.
if command -v strace >/dev/null && strace -f -qq -o /dev/null true 2>/dev/null; then
  rm -f "$table.partial"
  strace -f -qq -o /dev/null -P "$inter/region_yr3" -e trace=openat -e inject=openat:error=ENFILE:when=2 \
    "$regionrun" --drive "$drive" --region --workers 1 >/dev/null 2>"$work/err-strace"
  status=$?
  check "region_yr3 failing its second open with ENFILE (strace): the run fails, naming it and the reason" \
    '[ $status -eq 1 ] && grep -qF "Cannot open \ManureVESK\Result\Inter\region_yr3: Too many open files in system" "$work/err-strace"'
  check "... the table is whole, the run's rows beside it" \
    'cmp -s "$table" "$work/serial.csv" && rows_beside 1'
else
  echo "ok - # skip: strace cannot trace here"
fi

# A split run's join that cannot read a chunk's file (its cell counts, its
# table, its record folder's listing) fails the run naming the file (under
# .region-run) and the reason, and what it left: the table whole, the
# chunks joined before beside it, the drive let go, the worker drives kept
# for a look. (The cell counts were taken for none: exit 0, "accomplished",
# cells missing; the table's reason was not given and the rows joined were
# dropped; a listing that failed was a success without the rows.)
chunks=$drive/.region-run
chunkrecord=ManureVESK/Result/Record/Region/UsDemo/baseline
left="the tables of the run before are as they were, and the run's rows are beside them"
joined_beside() {
  cmp -s "$table" "$work/serial.csv" && [ -s "$table.partial" ] && row_prefix "$table.partial" &&
    [ "$(lines "$table.partial")" -gt 2 ] && [ -z "$(find "$folder" -name "*.join")" ] && [ ! -e "$lock" ] &&
    [ -d "$chunks" ]
}
while read -r failing message; do
  rm -f "$table.partial"
  VESK_FAIL_READ=$failing timeout 120 "$regionrun" --drive "$drive" --region --workers 2 >/dev/null 2>"$work/err-join"
  status=$?
  check "$failing (2 workers): the run fails, naming the file, the reason and what it left" \
    '[ $status -eq 1 ] && grep -qF "region-run: $message: Input/output error; $left" "$work/err-join"'
  check "... the table whole, the chunks joined before it beside it, the drive let go" 'joined_beside'
done <<EOF
chunk-2/cells Cannot open $chunks/chunk-2/cells
chunk-3/$chunkrecord/UsDemo_ZeroIrri_ave_flux.csv.partial=EIO:read Cannot read $chunks/chunk-3/$chunkrecord/UsDemo_ZeroIrri_ave_flux.csv.partial
EOF

# The same from the system, where strace can inject it into region-run (its
# workers do not touch these names; the worker drives a failed run kept,
# which the next run removes, go first): the listing of the second chunk's
# record folder fails; the status of a chunk's table cannot be had, which
# the join never asks for (it aborted the program, exit 134, leaving the
# drive held).
if command -v strace >/dev/null && strace -f -qq -o /dev/null true 2>/dev/null; then
  rm -rf "$table.partial" "$chunks"
  strace -f -qq -o /dev/null -P "$chunks/chunk-2/$chunkrecord" -e trace=getdents64 -e inject=getdents64:error=EIO \
    "$regionrun" --drive "$drive" --region --workers 2 >/dev/null 2>"$work/err-strace-list"
  status=$?
  check "the second chunk's record folder not listed (strace): the run fails, naming it and the reason" \
    '[ $status -eq 1 ] && grep -qF "Cannot read $chunks/chunk-2/$chunkrecord: Input/output error; $left" "$work/err-strace-list"'
  check "... the table whole, the first chunk beside it, the drive let go" 'joined_beside'
  rm -rf "$table.partial" "$chunks"
  stats=newfstatat,statx,lstat,stat
  strace -f -qq -o /dev/null -P "$chunks/chunk-2/$chunkrecord/UsDemo_ZeroIrri_ave_flux.csv.partial" \
    -e trace=$stats -e inject=$stats:error=EIO "$regionrun" --drive "$drive" --region --workers 2 >/dev/null 2>"$work/err-strace-stat"
  status=$?
  check "a chunk's table whose status cannot be had (strace): the run ends, the table the serial one" \
    '[ $status -eq 0 ] && cmp -s "$table" "$work/serial.csv" && [ ! -e "$table.partial" ] && [ ! -e "$lock" ]'
else
  echo "ok - # skip: strace cannot trace here"
fi

# A run that simulated no cell (only the city cell, with one worker or two,
# which then runs it alone) fails as before, but leaves no <table>.partial
# of headings alone: the rows an earlier failed run left there stay.
VESK_FAIL_READ=chunk-2/cells "$regionrun" --drive "$drive" --region --workers 2 >/dev/null 2>/dev/null
cp "$table.partial" "$work/earlier.partial"
for workers in 1 2; do
  for earlier in yes no; do
    [ $earlier = yes ] && cp "$work/earlier.partial" "$table.partial" || rm -f "$table.partial"
    "$regionrun" --drive "$drive" --region --workers "$workers" --cells 6-6 >/dev/null 2>"$work/err-none"
    status=$?
    check "--cells 6-6 ($workers worker(s), earlier rows beside: $earlier): no cell simulated, as before" \
      '[ $status -eq 1 ] && [ "$(cat "$work/err-none")" = "VESK: No cell was simulated: no cell of the run has cropland to simulate
Cells simulated: 0; passed over without cropland: 1; skipped: 0." ] && cmp -s "$table" "$work/serial.csv"'
    check "... beside the table only the earlier rows, if any" \
      'if [ $earlier = yes ]; then cmp -s "$table.partial" "$work/earlier.partial"; else [ ! -e "$table.partial" ]; fi &&
       [ "$(ls "$folder" | grep -cv "^$(basename "$table")\(\.partial\)\?$")" = 0 ] && [ ! -e "$lock" ]'
  done
done
rm -f "$table.partial"

# --cells beyond the region's cells names --cells and the region's range.
for workers in 1 2; do
  "$regionrun" --drive "$drive" --region --workers "$workers" --cells 7-9 >/dev/null 2>"$work/err-cells"
  status=$?
  check "--cells 7-9 ($workers worker(s)): refused naming --cells and the region's cells" \
    '[ $status -eq 1 ] && grep -qF -- "--cells asks for cells 7 to 9, but the region UsDemo holds cells 1 to 6" "$work/err-cells" &&
     ! grep -q "region_input asks" "$work/err-cells" && cmp -s "$table" "$work/serial.csv"'
done

# A climate library file not there passes the cells on it over, as before:
# the run ends with them skipped (4), saying the file is missing.
for workers in 1 2; do
  VESK_FAIL_READ=lib_clim/2012/seattle=ENOENT "$regionrun" --drive "$drive" --region --workers "$workers" \
    >/dev/null 2>"$work/err-missing"
  status=$?
  check "a climate library file not there ($workers worker(s)): its cells are passed over" \
    '[ $status -eq 4 ] && grep -qF "Climate file $library\\2012\\seattle is missing." "$work/err-missing" &&
     grep -q "^Skipped cells: 1, 2, 3\.$" "$work/err-missing" && [ "$(lines "$table")" = 26 ]'
done

[ $failures -eq 0 ] || { tail -n 5 "$work"/err-* >&2; exit 1; }
