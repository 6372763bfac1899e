#!/usr/bin/env bash
# The files a regional run writes its results through, headless, on the
# example region UsDemo, with one worker or two: the flux table started
# under its partial name, the table joined from the workers' chunks and the
# site records they leave. A symbolic link planted at any of those names,
# pointing off the drive, is replaced by the result: what it pointed to is
# left as it was and the table is the serial one. A write of any of them
# that fails as on a full drive (VESK_FAIL_WRITE) fails the run, naming the
# file and the reason, and leaves the previous table whole; so does a cell's
# input that fails once (region-run and Region > Run, one worker or two).
set -u
vesk95=$1
regionrun=$2
example=$3
. "$(dirname "$0")/script_test_common.sh"
site=$record/Site

run_region_serially
cp -r "$site" "$work/serial-site"
outside=$work/outside
mkdir -p "$outside"

# Workers, the link's name (beside the table or the site records), and
# what it points to: a file off the drive, or a name there that is not yet
# a file (which no write may make).
while read -r workers name points; do
  target=$outside/$(basename "$name")
  rm -f "$target"
  [ "$points" = file ] && printf 'not a result\n' >"$target"
  rm -f "$drive/$name"
  ln -s "$target" "$drive/$name"
  "$regionrun" --drive "$drive" --region --workers "$workers" >/dev/null 2>"$work/err-link"
  status=$?
  check "a link at $(basename "$name") to a $points ($workers worker(s)): the run exits 0" \
    '[ $status -eq 0 ] && [ ! -e "$lock" ]'
  if [ "$points" = file ]; then
    check "... what it pointed to is untouched" '[ "$(cat "$target")" = "not a result" ]'
  else
    check "... nothing is made where it pointed" '[ ! -e "$target" ]'
  fi
  check "... the table and the site records are the serial run's" \
    'cmp -s "$table" "$work/serial.csv" && diff -r "$site" "$work/serial-site" >/dev/null'
  check "... and no link is left there" '[ ! -L "$drive/$name" ]'
  rm -f "$drive/$name"
done <<EOF
1 ${table#$drive/}.partial file
1 ${table#$drive/}.partial name
2 ${table#$drive/}.partial file
2 ${table#$drive/}.join file
2 ${table#$drive/}.join name
2 ${site#$drive/}/AnnualReport_LivestockSystem_yr1.txt.join name
EOF

# Workers, the file whose first write fails, what it leaves beside the
# previous table (nothing, or the run's whole table as <table>.partial when
# only a site record failed, which is written before any file takes its
# name), and the message's start, naming the file by its drive path. The
# site records stay as they were.
while read -r workers file beside message; do
  printf 'previous\n' >"$table"
  rm -f "$table.partial"
  printf 'previous\n' >"$site/AnnualReport_LivestockSystem_yr2.txt"
  VESK_FAIL_WRITE=$file "$regionrun" --drive "$drive" --region --workers "$workers" >/dev/null 2>"$work/err-full"
  status=$?
  check "a full drive at $file ($workers worker(s)): the run fails" '[ $status -ne 0 ] && [ $status -ne 4 ]'
  check "... naming the file and the reason" 'grep -qF "$message: No space left on device" "$work/err-full"'
  check "... the previous table is whole" '[ "$(cat "$table")" = previous ]'
  if [ "$beside" = rows ]; then
    check "... the run's table beside it, the site records as they were, no temporary file left" \
      'cmp -s "$table.partial" "$work/serial.csv" && [ "$(cat "$site/AnnualReport_LivestockSystem_yr2.txt")" = previous ] &&
       [ -z "$(find "$drive/ManureVESK" -name "*.join" -o -name "*.previous")" ]'
  fi
done <<EOF
1 UsDemo_ZeroIrri_ave_flux.csv.partial none Cannot create \\ManureVESK\\Result\\RECORD\\REGION\\UsDemo\\baseline\\UsDemo_ZeroIrri_ave_flux.csv.partial
2 UsDemo_ZeroIrri_ave_flux.csv.partial none Cannot create \\ManureVESK\\Result\\RECORD\\REGION\\UsDemo\\baseline\\UsDemo_ZeroIrri_ave_flux.csv.partial
2 UsDemo_ZeroIrri_ave_flux.csv.join none Cannot write \\ManureVESK\\Result\\RECORD\\REGION\\UsDemo\\baseline\\UsDemo_ZeroIrri_ave_flux.csv.join
2 AnnualReport_LivestockSystem_yr2.txt.join rows Cannot write \\ManureVESK\\Result\\Record\\Site\\AnnualReport_LivestockSystem_yr2.txt.join
EOF
cp -r "$work/serial-site/." "$site/"

# A cell's input whose write fails once, as a drive full for a moment does
# (VESK_FAIL_WRITE's K-th file of a name): the second cell's weather source
# (the climate writer's scratch copy), soil file or ManureCropNumber; split,
# a worker's second cell's. Each cell runs two years and three systems: two
# sources, four soil files (one before the farms, one a system) and three
# ManureCropNumber. It is no refusal of the cell: region-run with one worker
# or two, and Region > Run in vesk95 with the cells in the program or in
# two workers, fail naming the file and the reason; the previous table
# stays whole; and beside it, in <table>.partial, are the rows of the cells
# run before (with one process the first cell's six; split, a prefix of
# the serial table as far as the chunks were joined). A cell passed over
# for it lost its rows from a run that exited 4.
cat >"$work/run.script" <<SCRIPT
answer dialog 262 2
answer message 1
command 32778
SCRIPT
cp "$work/serial.csv" "$table"
echo "a row of the previous run" >>"$table"
cp "$table" "$work/previous.csv"
# Whether file $1 is missing or whole rows from the start of the serial table.
row_prefix() {
  [ ! -e "$1" ] || { cmp -s "$1" <(head -c "$(stat -c %s "$1")" "$work/serial.csv") && [ -z "$(tail -c 1 "$1" | tr -d '\n')" ]; }
}
while read -r program workers failing file; do
  rm -f "$table.partial"
  run_failing "$program" "$workers" "$failing" "$work/err-cell"
  status=$?
  label="$failing failing once ($program, $workers worker(s))"
  check "$label: the run fails, naming the file and the reason" \
    '[ $status -eq 1 ] && grep -qF "Cannot create $file: No space left on device" "$work/err-cell" &&
     ! grep -q "simulation ended with cells not simulated" "$work/err-cell"'
  # (A process ended by its error leaves the lock file, which nothing holds.)
  check "$label: the previous table is whole, no join left, the drive let go" \
    'cmp -s "$table" "$work/previous.csv" && [ -z "$(find "$folder" -name "*.join")" ] &&
     { [ ! -e "$lock" ] || flock -n "$lock" true; }'
  if [ "$workers" = 1 ]; then
    check "$label: beside it, the first cell's rows" 'cmp -s "$table.partial" <(head -n 8 "$work/serial.csv")'
  else
    check "$label: beside it, a prefix of the serial table, if any" 'row_prefix "$table.partial"'
  fi
  cp "$work/err-cell" "$work/err-cell-$program-$workers-${failing%@*}"
done <<EOF
region-run 1 RegionClimateSource.tmp@3 \\ManureVESK\\Result\\Inter\\RegionClimateSource.tmp
region-run 1 soil-A1@5 \\ManureVESK\\Result\\Inputs\\soil-A1
region-run 1 ManureCropNumber@4 \\ManureVESK\\Result\\Inter\\ManureCropNumber
region-run 2 RegionClimateSource.tmp@3 \\ManureVESK\\Result\\Inter\\RegionClimateSource.tmp
region-run 2 soil-A1@5 \\ManureVESK\\Result\\Inputs\\soil-A1
vesk95 1 RegionClimateSource.tmp@3 \\ManureVESK\\Result\\Inter\\RegionClimateSource.tmp
vesk95 1 ManureCropNumber@4 \\ManureVESK\\Result\\Inter\\ManureCropNumber
vesk95 2 RegionClimateSource.tmp@3 \\ManureVESK\\Result\\Inter\\RegionClimateSource.tmp
vesk95 2 soil-A1@5 \\ManureVESK\\Result\\Inputs\\soil-A1
EOF

[ $failures -eq 0 ] || { tail -n 5 "$work"/err-* >&2; exit 1; }
