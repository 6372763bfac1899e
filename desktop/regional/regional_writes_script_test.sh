#!/usr/bin/env bash
# The files a regional run writes its results through, headless, on the
# example region UsDemo, with one worker or two: the flux table started
# under its partial name, the table joined from the workers' chunks and the
# site records they leave. A symbolic link planted at any of those names,
# pointing off the drive, is replaced by the result: what it pointed to is
# left as it was and the table is the serial one. A write of any of them
# that fails as on a full drive (VESK_FAIL_WRITE) fails the run, naming the
# file and the reason, and leaves the previous table whole.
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

# Workers, the file whose first write fails, the table it leaves (the
# previous one, or the run's when only the site records that follow it
# failed), and the message's start.
while read -r workers file left message; do
  printf 'previous\n' >"$table"
  VESK_FAIL_WRITE=$file "$regionrun" --drive "$drive" --region --workers "$workers" >/dev/null 2>"$work/err-full"
  status=$?
  check "a full drive at $file ($workers worker(s)): the run fails" '[ $status -ne 0 ] && [ $status -ne 4 ]'
  check "... naming the file and the reason" 'grep -qF "$message: No space left on device" "$work/err-full"'
  if [ "$left" = previous ]; then
    check "... the previous table is whole" '[ "$(cat "$table")" = previous ]'
  else
    check "... the table is the run's, whole" 'cmp -s "$table" "$work/serial.csv"'
  fi
done <<EOF
1 UsDemo_ZeroIrri_ave_flux.csv.partial previous Cannot create \\ManureVESK\\Result\\RECORD\\REGION\\UsDemo\\baseline\\UsDemo_ZeroIrri_ave_flux.csv.partial
2 UsDemo_ZeroIrri_ave_flux.csv.partial previous Cannot create \\ManureVESK\\Result\\RECORD\\REGION\\UsDemo\\baseline\\UsDemo_ZeroIrri_ave_flux.csv.partial
2 UsDemo_ZeroIrri_ave_flux.csv.join previous Cannot write $table.join
2 AnnualReport_LivestockSystem_yr2.txt.join run Cannot write $site/AnnualReport_LivestockSystem_yr2.txt.join
EOF

[ $failures -eq 0 ] || { tail -n 5 "$work"/err-* >&2; exit 1; }
