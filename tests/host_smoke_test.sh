#!/usr/bin/env bash
# The headless host: a missing site file fails loudly; an example is laid
# into the drive and run to a clean exit; a run that did not do its work
# never exits 0.
set -u
host=$1
examples=$2
bundled=$3
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }

"$host" --drive "$work/empty" >"$work/out1" 2>"$work/err1"
status=$?
check "missing site file exits non-zero" '[ $status -ne 0 ]'
check "missing site file is named" 'grep -q "Can not open file Site" "$work/err1"'

# A farm of no fields would run nothing and look finished: it is refused.
"$host" --drive "$work/empty-farm" --example empty-farm --examples-dir "$examples" --quiet >"$work/out2" 2>"$work/err2"
status=$?
check "a farm without fields exits non-zero" '[ $status -ne 0 ]'
check "a farm without fields names its field count file" 'grep -q "ManureFieldAll.txt: the number of crop fields 0" "$work/err2"'
check "a refused run does not say it finished" '! grep -q "Run finished" "$work/out2"'

"$host" --drive "$work/farm" --example seattle-corn --examples-dir "$bundled" --quiet >"$work/out2" 2>"$work/err2"
status=$?
check "example run exits 0" '[ $status -eq 0 ]'
check "example files laid into the drive" '[ -f "$work/farm/ManureVESK/RESULT/INPUTS/site" ]'
check "result folder reported" 'grep -q "Results are in" "$work/out2"'

# A run stopped by an event says so, after which day of which year, and what
# its results hold. The events count the engine's dispatches: one after each
# day and one at each year end, so 366 falls between years 1 and 2.
while IFS='|' read -r event said holds; do
  rm -rf "$work/stop"
  "$host" --drive "$work/stop" --example seattle-corn --examples-dir "$bundled" --quiet --events "$event" \
    >"$work/out_stop" 2>"$work/err_stop"
  status=$?
  check "stopped at $event exits 0" '[ $status -eq 0 ]'
  check "stopped at $event does not say it finished" '! grep -q "Run finished" "$work/out_stop"'
  check "stopped at $event says $said" 'grep -qF "Run stopped by request $said. Results are in " "$work/out_stop"'
  check "stopped at $event: $holds" 'grep -qF ": $holds." "$work/out_stop"'
done <<'STOPS'
10:stop|after day 10 of year 1|year 1 holds days 1 to 10 only, years 2 to 4 hold no days (stopped before their first day)
366:stop|after day 365 of year 1|year 1 is whole, years 2 to 4 hold no days (stopped before their first day)
376:stop|after day 10 of year 2|year 1 is whole, year 2 holds days 1 to 10 only, years 3 to 4 hold no days (stopped before their first day)
1099:stop|after day 1 of year 4|years 1 to 3 are whole, year 4 holds day 1 only
STOPS
check "the last stop leaves one day of year 4" \
  '[ "$(grep -c "^ *[0-9]" "$work/stop/ManureVESK/RESULT/RECORD/Site/FarmField_1/Day_Climate_4.csv")" -eq 1 ]'

# A farm of two fields runs field 1 through all its years before field 2.
mkdir -p "$work/two-fields" && cp -r "$work/farm/ManureVESK" "$work/two-fields/"
cp -r "$work/two-fields/ManureVESK/RESULT/INPUTS/FarmCrop_1" "$work/two-fields/ManureVESK/RESULT/INPUTS/FarmCrop_2"
printf '2\n' >"$work/two-fields/ManureVESK/RESULT/INTER/ManureFieldAll.txt"
"$host" --drive "$work/two-fields" --quiet --events 1470:stop >"$work/out_two" 2>"$work/err_two"
status=$?
check "a stopped farm of two fields exits 0" '[ $status -eq 0 ]'
check "a stopped farm of two fields names the field" \
  'grep -qF "Run stopped by request after day 6 of year 1 of field 2. Results are in " "$work/out_two"'
check "a stopped farm of two fields tells each field" \
  'grep -qF ": field 1: every year is whole; field 2: year 1 holds days 1 to 6 only, years 2 to 4 hold no days" "$work/out_two"'

# A year count beyond the years prepared is refused naming the site file.
mkdir -p "$work/too-many" && cp -r "$work/farm/ManureVESK" "$work/too-many/"
sed -i "2s/^[^ ]*/9/" "$work/too-many/ManureVESK/RESULT/INPUTS/site"
"$host" --drive "$work/too-many" --quiet >"$work/out6" 2>"$work/err6"
status=$?
check "more years than prepared exits non-zero" '[ $status -ne 0 ]'
check "more years than prepared names the site file" 'grep -q "INPUTS.Site: the number of years 9 is more than the 4 years prepared" "$work/err6"'

# A site file whose year count is not a whole number of at least 1.
for years in 0 -1 nan word; do
  mkdir -p "$work/years-$years" && cp -r "$work/farm/ManureVESK" "$work/years-$years/"
  site="$work/years-$years/ManureVESK/RESULT/INPUTS/site"
  sed -i "2s/^[^ ]*/$years/" "$site"
  "$host" --drive "$work/years-$years" --quiet >"$work/out4" 2>"$work/err4"
  status=$?
  check "year count $years exits non-zero" '[ $status -ne 0 ]'
  check "year count $years names the site file" 'grep -q "INPUTS.Site: the number of years" "$work/err4"'
done

# A field-year the engine abandons (its tillage file is missing) shows its
# message; the run goes on but must not report success.
mkdir -p "$work/abandoned" && cp -r "$work/farm/ManureVESK" "$work/abandoned/"
rm "$work/abandoned/ManureVESK/RESULT/INPUTS/FarmCrop_1/till-2"
"$host" --drive "$work/abandoned" --quiet >"$work/out5" 2>"$work/err5"
status=$?
check "an abandoned field-year exits non-zero" '[ $status -ne 0 ]'
check "an abandoned field-year shows its message" 'grep -q "till-2 not found" "$work/err5"'

# The program links no Qt: the monitor's picture is drawn by a module opened
# only for --monitor, which still gives the field board's picture; without
# the module a picture run fails, naming it, before it runs anything.
check "the host links no Qt" '! readelf -d "$host" | grep -q "libQt"'
"$host" --drive "$work/picture" --example seattle-corn --examples-dir "$bundled" --monitor "$work/monitor.png" \
  >"$work/out7" 2>"$work/err7"
status=$?
size=$(od -An -tu1 -j16 -N8 "$work/monitor.png" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
check "a monitor run exits 0 with the field board's picture ($size)" '[ $status -eq 0 ] && [ "$size" = 1020x640 ]'
mkdir -p "$work/alone" && cp "$host" "$work/alone/"
"$work/alone/$(basename "$host")" --drive "$work/alone-drive" --example seattle-corn --examples-dir "$bundled" \
  --monitor "$work/alone.png" >"$work/out8" 2>"$work/err8"
status=$?
check "a picture run without the picture module exits non-zero" '[ $status -ne 0 ] && [ ! -e "$work/alone.png" ]'
check "a picture run without the picture module names it" 'grep -q "cannot load the monitor picture module .*libveskgo_monitor.so" "$work/err8"'

"$host" --drive "$work/farm" --example ../etc --examples-dir "$examples" >/dev/null 2>&1
status=$?
check "example names cannot leave the examples folder" '[ $status -eq 2 ]'

rm -f "$work/farm/ManureVESK/RESULT/INTER/ManureFieldAll.txt"
"$host" --drive "$work/farm" --quiet >"$work/out3" 2>"$work/err3"
status=$?
check "missing field count file exits non-zero" '[ $status -ne 0 ]'
check "missing field count file is named" 'grep -q "Cannot open .*ManureFieldAll.txt" "$work/err3"'

[ $failures -eq 0 ]
