# Shared by the scripted tests of the programs (and, through
# desktop/regional/script_test_common.sh, the desktop's): sourced, not run.
failures=0
# check NAME CONDITION: prints "ok - NAME" or "not ok - NAME" and counts failures.
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }
# Width and height of a PNG picture, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
lines() { wc -l <"$1" | tr -d ' '; }
# A headless run's stderr less the lines every run prints (the offscreen
# platform's notes and the start-up picture's message).
quiet() { grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR -e "installed in an incorrect place" "$1"; }
# Waits until process $1 has stopped (state T), as a hold point
# (VESK_REGION_STOP_AT, VESK_DRIVE_LOCK_STOP_AT) leaves a run at a known
# point, or until it has ended (false). It waits for a state the process is
# sure to reach, not for time to pass; the bound (two minutes) only keeps a
# broken run from hanging the test.
wait_stopped() {
  local st
  for _ in $(seq 12000); do
    st=$(ps -o stat= -p "$1" 2>/dev/null | cut -c1)
    [ "$st" = T ] && return 0
    { [ -z "$st" ] || [ "$st" = Z ]; } && return 1
    sleep 0.01
  done
  return 1
}
# Waits until each process of $@ has ended (or is a zombie): false past the
# same bound.
wait_gone() {
  local st
  for p in "$@"; do
    for _ in $(seq 12001); do
      st=$(ps -o stat= -p "$p" 2>/dev/null | cut -c1)
      { [ -z "$st" ] || [ "$st" = Z ]; } && break
      [ "$_" = 12001 ] && return 1
      sleep 0.01
    done
  done
  return 0
}
