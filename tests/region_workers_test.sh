#!/usr/bin/env bash
# region-run without --workers starts one worker for each core it may run
# on (its CPU affinity, as nproc counts them), not one for each core of the
# machine: under taskset the count follows the cores given. The count
# chosen is the timeline's "workers" line (VESK_REGION_TIMELINE), written
# before the drive is looked at, so a drive that is not there serves.
#   region_workers_test.sh REGION_RUN
set -u
region_run=$1
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/script_checks.sh"

# The workers region-run chose, run as "$@" (a prefix such as taskset, then
# region-run's own arguments).
chosen() {
  rm -f "$work/timeline"
  VESK_REGION_TIMELINE=$work/timeline "$@" --drive "$work/not-there" --region >/dev/null 2>&1
  awk '$3 == "workers" { print $4 }' "$work/timeline" 2>/dev/null
}
# The CPUs this shell may run on, one a line ("0-3,6" gives 0 1 2 3 6).
allowed() {
  sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status | tr ',' '\n' |
    awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c }'
}

check "without --workers, one for each core it may run on" '[ "$(chosen "$region_run")" = "$(nproc)" ]'
check "--workers given is taken as given" '[ "$(chosen "$region_run" --workers 3)" = 3 ]'
check "the drive not there is left not there" '[ ! -e "$work/not-there" ]'
if ! command -v taskset >/dev/null 2>&1; then
  echo "skip - region-run under taskset: no taskset here"
else
  cpus=($(allowed))
  check "the allowed CPUs are read" '[ ${#cpus[@]} -eq "$(nproc)" ]'
  check "under taskset of one core, one worker" '[ "$(chosen taskset -c "${cpus[0]}" "$region_run")" = 1 ]'
  if [ ${#cpus[@]} -ge 2 ]; then
    check "under taskset of two cores, two workers" \
      '[ "$(chosen taskset -c "${cpus[0]},${cpus[1]}" "$region_run")" = 2 ]'
  fi
  check "under taskset, --workers given is taken as given" \
    '[ "$(chosen taskset -c "${cpus[0]}" "$region_run" --workers 3)" = 3 ]'
fi

[ $failures -eq 0 ]
