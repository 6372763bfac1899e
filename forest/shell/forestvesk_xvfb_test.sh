#!/usr/bin/env bash
# The forest program on a real X server (Xvfb) through Qt's X11 platform
# plugin: it opens its window, runs the example stand for a few days and
# saves pictures.
set -u
forestvesk=$1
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
events 30:stop
command 32780
shot $work/run.png
SCRIPT
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
  "$forestvesk" --drive "$work/drive" --example forest-seattle --script "$work/short.script" >"$work/out" 2>"$work/err"
status=$?
check "forestvesk on xcb exits 0" '[ $status -eq 0 ]'
check "it ran on the X11 plugin" '! grep -qi "could not load the qt platform plugin\|could not connect to display" "$work/err"'
check "pictures written" '[ -s "$work/start.png" ] && [ -s "$work/run.png" ]'
check "the stop ended the run in its first year" '[ -n "$(ls "$work/drive/DATA/RECORD")" ] && ! ls "$work/drive/DATA/RECORD" | grep -q "_2_"'
[ $failures -eq 0 ] || cat "$work/err"
[ $failures -eq 0 ]
