# Shared by the windowed programs' tests on a real X server (Xvfb) through
# Qt's X11 platform plugin: a scratch folder, the check counter, and a run
# of the program under xvfb-run with its two common checks. Source it, write
# "$work/short.script", call run_on_xvfb NAME PROGRAM ARGS..., add the
# program's own checks, then finish_xvfb_test.
if ! command -v xvfb-run >/dev/null; then
  echo "not ok - xvfb-run is missing (scripts/install-deps.sh installs it)"
  exit 1
fi
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }

run_on_xvfb() {  # $1: the program's name in the checks; then the command
  local name=$1
  shift
  xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
    "$@" --script "$work/short.script" >"$work/out" 2>"$work/err"
  status=$?
  check "$name on xcb exits 0" '[ $status -eq 0 ]'
  check "it ran on the X11 plugin" '! grep -qi "could not load the qt platform plugin\|could not connect to display" "$work/err"'
}

finish_xvfb_test() {
  [ $failures -eq 0 ] || cat "$work/err"
  [ $failures -eq 0 ]
}
