#!/usr/bin/env bash
# The desktop program on a real X server (Xvfb) through Qt's X11 platform
# plugin: it opens its window, runs a short script and saves a picture.
set -u
vesk95=$1
if ! command -v xvfb-run >/dev/null; then
  echo "not ok - xvfb-run is missing (scripts/install-deps.sh installs it)"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }

cat >"$work/short.script" <<SCRIPT
shot $work/start.png
command 32774
shot $work/monitor.png
SCRIPT
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
  "$vesk95" --drive "$work/drive" --example seattle-corn --script "$work/short.script" >"$work/out" 2>"$work/err"
status=$?
check "vesk95 on xcb exits 0" '[ $status -eq 0 ]'
check "it ran on the X11 plugin" '! grep -qi "could not load the qt platform plugin\|could not connect to display" "$work/err"'
check "pictures written" '[ -s "$work/start.png" ] && [ -s "$work/monitor.png" ]'
check "the site ran to its last day" '[ "$(wc -l <"$(ls -d "$work"/drive/ManureVESK/RESULT/*/Site/FarmField_1)/Day_Climate_4.csv")" -eq 367 ]'
[ $failures -eq 0 ] || cat "$work/err"
[ $failures -eq 0 ]
