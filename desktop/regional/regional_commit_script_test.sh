#!/usr/bin/env bash
# How a regional run gives its tables their names as it ends, headless, on
# the example region laid with four flux tables (usdemo-results.vrd: both
# irrigations on both soil extremes), with one worker and two. Every step
# that can fail comes before the first table takes its name, and a rename
# that still fails puts back the tables already renamed: a run that fails
# there exits 1 naming the file (its drive path) and the reason, every
# previous table is whole, the run's rows are beside each as
# <table>.partial, and nothing else is left (no <table>.previous, no
# <table>.join, no commit list). The same for a site record of a split run
# that cannot be written, for a table a stopped run cannot cut back to its
# whole rows, and for a run killed between two renames (the next run puts
# the previous tables back and says so). A put-back that fails too leaves
# the commit's list and the table kept aside, which the next run puts back.
# The commit renames each previous table aside, needing no link (a drive
# whose link() fails with ENOSYS, under strace, runs as any other). Every
# fault comes at a known point: VESK_FAIL_WRITE (each rename of the commit
# asks it of the name it gives; "@1" fails a table's own rename and not the
# put-back of its previous table to the same name), strace, or
# VESK_REGION_STOP_AT.
set -u
vesk95=$1
regionrun=$2
example=$3
. "$(dirname "$0")/script_test_common.sh"
site=$record/Site
folder=$record/Region/UsDemo/results
list=$record/TableCommit
names="UsDemo_ZeroIrri_max_flux.csv UsDemo_FullIrri_max_flux.csv UsDemo_ZeroIrri_min_flux.csv UsDemo_FullIrri_min_flux.csv"
shown='\ManureVESK\Result\RECORD\REGION\UsDemo\results'

cat >"$work/input.script" <<SCRIPT
command 32795
answer file $example/usdemo-results.vrd
click 1366
click 1386
click 1
SCRIPT
"$vesk95" --drive "$drive" --script "$work/input.script" >/dev/null 2>"$work/err-input"
"$regionrun" --drive "$drive" --region --workers 1 >/dev/null 2>"$work/err-serial"
status=$?
mkdir -p "$work/run"
for name in $names; do cp "$folder/$name" "$work/run/" 2>/dev/null; done
check "the four-table region runs" \
  '[ $status -eq 0 ] && [ "$(ls "$work/run" | wc -l)" -eq 4 ] && [ "$(wc -l <"$work/run/UsDemo_FullIrri_min_flux.csv")" -gt 8 ]'

# Each table and site record as a run before left it, told apart.
previous() {
  rm -rf "$folder" "$site"
  mkdir -p "$folder" "$site"
  for name in $names; do printf 'previous %s\n' "$name" >"$folder/$name"; done
  printf 'previous report\n' >"$site/AnnualReport_LivestockSystem_yr1.txt"
}
previous_whole() {
  for name in $names; do [ "$(cat "$folder/$name")" = "previous $name" ] || return 1; done
}
sites_whole() {
  [ "$(ls "$site")" = AnnualReport_LivestockSystem_yr1.txt ] &&
    [ "$(cat "$site/AnnualReport_LivestockSystem_yr1.txt")" = "previous report" ]
}
# Whether each table's .partial, where there is one, holds bytes from the
# start of the run's table.
rows_beside() {
  for name in $names; do
    [ ! -e "$folder/$name.partial" ] ||
      cmp -s "$folder/$name.partial" <(head -c "$(stat -c %s "$folder/$name.partial")" "$work/run/$name") || return 1
  done
}
# Whether each table ($1: at its name, or beside it as .partial) holds the
# run's first $2 lines (all: the whole table); the tables named after $2
# are left out.
tables_hold() {
  local where=$1 count=$2 name
  shift 2
  for name in $names; do
    case " $* " in *" $name "*) continue ;; esac
    local file=$folder/$name
    [ "$where" = beside ] && file=$file.partial
    if [ "$count" = all ]; then
      cmp -s "$file" "$work/run/$name" || return 1
    else
      cmp -s "$file" <(head -n "$count" "$work/run/$name") || return 1
    fi
  done
}
no_partial() { [ -z "$(find "$folder" -name '*.partial')" ]; }
nothing_left() {
  [ -z "$(find "$drive/ManureVESK" -name '*.previous' -o -name '*.join')" ] && [ ! -e "$list" ]
}

# A drive without links: where strace can trace, the runs that end below a
# killed one run under it with link() failing with ENOSYS, as on a file
# system in user space that has none (before, every such run that had a
# previous table failed at its end, naming "<table>.previous: Function not
# implemented"). The filter keeps the traced run as fast as the others.
nolinks=()
if command -v strace >/dev/null && strace -f -qq -o /dev/null true 2>/dev/null; then
  nolinks=(strace -f -qq -o /dev/null -e trace=link,linkat -e inject=link,linkat:error=ENOSYS)
  strace -f --seccomp-bpf -qq -o /dev/null true 2>/dev/null && nolinks=("${nolinks[0]}" --seccomp-bpf "${nolinks[@]:1}")
else
  echo "ok - # skip: strace cannot trace here (the runs below link as they can)"
fi

# A table that cannot take its name ($2, VESK_FAIL_WRITE on its rename;
# the second of the tables as the one worker names them, or as the split run
# does, or one later), and a site record of a split run that cannot be
# written beside its name: region-run, or Region > Run in vesk95, with one
# worker or two.
cat >"$work/run.script" <<SCRIPT
answer dialog 262 2
answer message 1
command 32778
SCRIPT
while read -r program workers failing file reason; do
  previous
  run_failing "$program" "$workers" "$failing" "$work/err"
  status=$?
  label="$failing failing ($program, $workers worker(s))"
  check "$label: the run exits 1 naming the file by its drive path and the reason" \
    '[ $status -eq 1 ] && grep -qF "Cannot write $file: $reason; the tables of the run before are as they were" "$work/err" &&
     ! grep -qF "$drive" "$work/err"'
  check "$label: every previous table is whole, the run's table beside each, nothing else left" \
    'previous_whole && tables_hold beside all && nothing_left'
  # With one worker the farm calls write the site records themselves.
  [ "$workers" = 1 ] || check "$label: the site records are as they were" sites_whole
  cp "$work/err" "$work/err-$program-$workers-${failing%%[@=]*}"
done <<EOF
region-run 1 UsDemo_FullIrri_max_flux.csv@1=EIO $shown\\UsDemo_FullIrri_max_flux.csv Input/output error
region-run 2 UsDemo_FullIrri_min_flux.csv@1=EIO $shown\\UsDemo_FullIrri_min_flux.csv Input/output error
region-run 1 UsDemo_ZeroIrri_min_flux.csv@1 $shown\\UsDemo_ZeroIrri_min_flux.csv No space left on device
region-run 2 UsDemo_ZeroIrri_min_flux.csv@1 $shown\\UsDemo_ZeroIrri_min_flux.csv No space left on device
region-run 2 AnnualReport_LivestockSystem_yr1.txt.join \\ManureVESK\\Result\\Record\\Site\\AnnualReport_LivestockSystem_yr1.txt.join No space left on device
vesk95 2 UsDemo_FullIrri_min_flux.csv@1=EIO $shown\\UsDemo_FullIrri_min_flux.csv Input/output error
vesk95 2 AnnualReport_LivestockSystem_yr1.txt.join \\ManureVESK\\Result\\Record\\Site\\AnnualReport_LivestockSystem_yr1.txt.join No space left on device
EOF

# A stop that comes in an engine call (SIGTERM as cell 2's first call
# begins): the call's rows are cut back from the first table, and the
# tables take the first cell's rows, a prefix (status 3). When that table
# cannot be cut, the run fails instead, naming it and the reason, with the
# previous tables whole and the rows beside them; split, the worker that
# held cell 2 fails the run so.
previous
VESK_REGION_STOP_AT="variant-call 2:TERM" "$regionrun" --drive "$drive" --region --workers 1 >/dev/null 2>"$work/err-stop"
status=$?
check "a stop in an engine call: exit 3, each table the first cell's whole rows" \
  '[ $status -eq 3 ] && tables_hold named 8 && nothing_left && no_partial'
for workers in 1 2; do
  previous
  VESK_REGION_STOP_AT="variant-call 2:TERM" VESK_FAIL_WRITE=UsDemo_ZeroIrri_max_flux.csv.partial.cut \
    timeout 120 "$regionrun" --drive "$drive" --region --workers "$workers" >/dev/null 2>"$work/err-cut-$workers"
  status=$?
  check "a table not cut back after a stop ($workers worker(s)): exit 1 naming it and the reason" \
    '[ $status -eq 1 ] && grep -qF "Cannot write $shown\\UsDemo_ZeroIrri_max_flux.csv.partial: No space left on device" "$work/err-cut-$workers" &&
     ! grep -q "simulation is interrupted" "$work/err-cut-$workers"'
  check "a table not cut back after a stop ($workers worker(s)): the previous tables whole, rows from the start beside" \
    'previous_whole && nothing_left && rows_beside'
  if [ "$workers" = 1 ]; then
    check "... beside each, the first cell's rows, and more in the table not cut back" \
      'tables_hold beside 8 UsDemo_ZeroIrri_max_flux.csv && [ "$(wc -l <"$folder/UsDemo_ZeroIrri_max_flux.csv.partial")" -gt 8 ]'
  fi
done

# A run killed (SIGKILL) once it has renamed two of its files: tables of
# two runs, the previous ones kept aside, and the commit list. Split, a site
# run then rewrites the farm report of Record\Site (as its farm calls do).
# The next run, refused for its cells, first puts the previous tables back,
# the killed run's rows beside them, and says so; the site run's report
# stays (it was removed, and the older regional one put back), with no
# .previous beside it. A run after it that ends (on a drive without links)
# names its own tables and leaves nothing beside them.
report=$site/AnnualReport_LivestockSystem_yr1.txt
for workers in 1 2; do
  previous
  VESK_REGION_STOP_AT="commit-renamed 2:KILL" "$regionrun" --drive "$drive" --region --workers "$workers" \
    >/dev/null 2>"$work/err-killed-$workers" &
  wait $!
  status=$?
  check "a run killed between two renames ($workers worker(s)): killed, tables of two runs left with the list" \
    '[ $status -eq 137 ] && ! previous_whole && [ -s "$list" ] && [ -n "$(find "$folder" -name "*.previous")" ]'
  [ "$workers" = 1 ] || printf 'the site run report\n' >"$report"
  "$regionrun" --drive "$drive" --region --workers 1 --cells 99-99 >/dev/null 2>"$work/err-after-$workers"
  status=$?
  check "... the next run puts the previous tables back, says so, and leaves the killed run's rows beside them" \
    '[ $status -eq 1 ] && grep -q "was ended while it gave its tables their names. Put back as they were before it: " \
       "$work/err-after-$workers" && previous_whole && tables_hold beside all && nothing_left'
  [ "$workers" = 1 ] || check "... and keeps the report a site run wrote since, with no .previous beside it" \
    '[ "$(ls "$site")" = AnnualReport_LivestockSystem_yr1.txt ] && [ "$(cat "$report")" = "the site run report" ]'
  "${nolinks[@]}" "$regionrun" --drive "$drive" --region --workers "$workers" >/dev/null 2>"$work/err-next-$workers"
  status=$?
  check "... a run that ends then names its own tables${nolinks:+ (link() failing with ENOSYS)} and leaves nothing beside them" \
    '[ $status -eq 0 ] && tables_hold named all && nothing_left && no_partial'
done

# A put-back that fails in a failed commit: the third table's rename fails
# (once), then the previous table of one renamed before it cannot take its
# name back. The run says which previous tables are back and which is not;
# the list and that table's .previous stay, and the next run (refused for
# its cells) puts it back (before, its sweep removed the .previous, the only
# copy of that table, leaving tables of two runs for good).
notback=UsDemo_FullIrri_max_flux.csv
for workers in 1 2; do
  previous
  run_failing region-run "$workers" "UsDemo_ZeroIrri_min_flux.csv@1,$notback@2=EIO" "$work/err-notback-$workers"
  status=$?
  said="$shown\\UsDemo_ZeroIrri_min_flux.csv: No space left on device; then not every file could be put back: Cannot"
  said="$said write $shown\\$notback back from $shown\\$notback.previous: Input/output error."
  check "a put-back that fails too ($workers worker(s)): exit 1 naming both failures, the list and the .previous left" \
    '[ $status -eq 1 ] && grep -qF "$said" "$work/err-notback-$workers" && [ -s "$list" ] &&
     [ "$(cat "$folder/$notback.previous")" = "previous $notback" ] && [ ! -e "$folder/$notback" ]'
  "$regionrun" --drive "$drive" --region --workers 1 --cells 99-99 >/dev/null 2>"$work/err-notback-after-$workers"
  status=$?
  check "... the next run puts it back and says so" \
    '[ $status -eq 1 ] && grep -qF "Put back as they were before it: $notback." "$work/err-notback-after-$workers" &&
     previous_whole && tables_hold beside all && nothing_left'
  [ "$workers" = 1 ] || check "... the site records as they were" sites_whole
done

[ $failures -eq 0 ] || { tail -n 5 "$work"/err-* >&2; exit 1; }
