# Sourced by the desktop's script tests: a scratch folder (kept with KEEP=1),
# the pictures' folder ($VESK_SHOTS or one in the scratch folder), a fresh
# drive (holding the example region's databases when $example names the
# example region's folder), `check NAME TEST`, `wait_stopped PID` and
# `wait_gone PID...` (from tests/script_checks.sh), and, for a run's
# timeline (VESK_REGION_TIMELINE), `spawned TIMELINE` and
# `wait_marked TIMELINE EVENT PID...`.
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
shots=${VESK_SHOTS:-$work/shots}
mkdir -p "$shots"
export QT_QPA_PLATFORM=offscreen
# check, wait_stopped and wait_gone, shared with the end-to-end tests.
. "$(dirname "${BASH_SOURCE[0]}")/../../tests/script_checks.sh"

drive=$work/drive
mkdir -p "$drive/ManureVESK"
if [ -n "${example:-}" ]; then cp -r "$example/Database" "$drive/ManureVESK/"; fi
inter=$drive/ManureVESK/Result/Inter
record=$drive/ManureVESK/Result/Record
# The example region's baseline folder and flux table, and the drive's run
# lock: what the region scripts run and check.
folder=$record/Region/UsDemo/baseline
table=$folder/UsDemo_ZeroIrri_ave_flux.csv
lock=$drive/ManureVESK/Result/RunLock

# Runs the region with VESK_FAIL_WRITE=FAILING, by region-run or by vesk95's
# Region > Run ($work/run.script), with WORKERS workers, its standard error
# to ERR; the run's status. ($regionrun and $vesk95 are the script's.)
run_failing() {  # $1 region-run or vesk95, $2 workers, $3 failing, $4 err
  if [ "$1" = region-run ]; then
    VESK_FAIL_WRITE=$3 timeout 120 "$regionrun" --drive "$drive" --region --workers "$2" >/dev/null 2>"$4"
  else
    VESK_FAIL_WRITE=$3 VESK_REGION_RUN=$regionrun VESK_REGION_WORKERS=$2 timeout 120 \
      "$vesk95" --drive "$drive" --script "$work/run.script" >/dev/null 2>"$4"
  fi
}

# The pids of the workers a timeline names (each "spawned" line's last field).
spawned() { awk '$3 == "spawned" {print $5}' "$1"; }
# Waits until each process of PID... has marked EVENT in the timeline: a
# hold point (":HOLD") writes its line once it is sure to take the SIGCONT
# that lets it go. False past wait_stopped's bound.
wait_marked() {  # $1 the timeline, $2 the event, then the pids
  local timeline=$1 event=$2
  shift 2
  for _ in $(seq 12000); do
    awk -v e="$event" -v want="$*" '$3 == e { seen[$2] = 1 }
      END { n = split(want, p, " "); for (i = 1; i <= n; i++) if (!(p[i] in seen)) exit 1 }' "$timeline" 2>/dev/null &&
      return 0
    sleep 0.01
  done
  return 1
}

# Region > Input on the example region: two years from 2012, the simulation
# option of index $1, the cells built.
region_input_script() {  # $1: the simulation option's index
cat <<SCRIPT
command 32795
answer file $drive/ManureVESK/Database/UsDemo/GIS/UsDemo_CropArea.txt
click 1245
set 1105 UsDemo
leave 1105
set 1107 baseline
set 1109 2
leave 1109
set 1111 2012
select 1126 0
select 1129 $1
click 1380
click 1169
click 1
click 1170
click 1
click 1386
click 1
SCRIPT
}

# Builds the example region's cells by Region > Input and runs them with one
# worker: the serial table ($table, copied to $work/serial.csv) that the
# fault cases compare with. Needs $vesk95 and $regionrun.
run_region_serially() {
  region_input_script 3 >"$work/input.script"
  "$vesk95" --drive "$drive" --script "$work/input.script" >/dev/null 2>"$work/err0"
  "$regionrun" --drive "$drive" --region --workers 1 >/dev/null 2>"$work/err1"
  status=$?
  check "the example region runs" '[ $status -eq 0 ] && [ -s "$table" ] && [ ! -e "$lock" ]'
  cp "$table" "$work/serial.csv"
}

# Runs $work/commands.sh (commands taken from the README) in a scratch tree
# that looks like a built clone: the source's data folder ($source) and the
# build's programs ($build), with fresh drives under its build folder.
# Sets $tree and $status; the output goes to $work/out and $work/err.
run_readme_commands() {
  tree=$work/tree
  mkdir -p "$tree/build"
  ln -s "$source/data" "$tree/data"
  for folder in desktop tools; do ln -s "$build/$folder" "$tree/build/$folder"; done
  (cd "$tree" && bash -e "$work/commands.sh") >"$work/out" 2>"$work/err"
  status=$?
}
