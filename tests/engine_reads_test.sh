#!/usr/bin/env bash
# What the field engine says when a file it reads cannot be read, through
# veskgo-run at known points: VESK_FAIL_READ fails the open of the file it
# names, or a read inside it (at its first byte, or part-way through a
# value). The run then ends non-zero naming the file and the reason, and
# says nothing of what the file holds, which is whole.
set -u
veskgo_run=$1
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
source "$(dirname "$0")/script_checks.sh"

field=$work/field
"$veskgo_run" --drive "$field" --example seattle-corn --quiet >/dev/null 2>"$work/err-clean"
status=$?
check "a run on a sound drive exits 0" '[ $status -eq 0 ] && [ ! -s "$work/err-clean" ]'

# The last byte of day 78's maximum temperature in the first year's daily
# climate file ("78 3.05 7.20 ..."): the read that reaches it fails, and the
# value is cut short.
day78=$(awk 'NR < 78 { n += length($0) + 1 }
             NR == 78 { split($0, v, " "); print n + length(v[1]) + length(v[2]) + length(v[3]) + 1; exit }' \
  "$field/ManureVESK/RESULT/INPUTS/seattle_2012.day")

# VESK_FAIL_READ | what the run says
while IFS='|' read -r failing said; do
  VESK_FAIL_READ=$failing "$veskgo_run" --drive "$field" --example seattle-corn --quiet >/dev/null 2>"$work/err"
  status=$?
  check "$failing ends the run non-zero" '[ $status -ne 0 ]'
  check "... naming the file and the reason" 'grep -qF "$said" "$work/err"'
  check "... and no other complaint" '[ "$(grep -c . "$work/err")" -eq 1 ]'
done <<EOF
seattle_2012.day=EIO:read+$day78|Cannot read \\ManureVESK\\RESULT\\INPUTS\\seattle_2012.day: Input/output error
INPUTS/site=EIO:read+20|Cannot read \\ManureVESK\\RESULT\\INPUTS\\SITE: Input/output error
FarmCrop_1/fert-1=EIO:read|Cannot read \\ManureVESK\\RESULT\\INPUTS\\FarmCrop_1\\fert-1: Input/output error
Inter/UnitSystem=EIO|Cannot open \\ManureVESK\\Result\\inter\\UnitSystem: Input/output error
seattle_2013.yr=ENFILE|Cannot open \\ManureVESK\\RESULT\\INPUTS\\seattle_2013.yr: Too many open files in system
FarmCrop_1/till-1=EACCES|Cannot open \\ManureVESK\\RESULT\\INPUTS\\FarmCrop_1\\till-1: Permission denied
EOF

[ $failures -eq 0 ]
