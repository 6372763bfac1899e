#!/usr/bin/env bash
# The desktop program on a real X server (Xvfb) through Qt's X11 platform
# plugin: it opens its window, runs a short script and saves a picture.
set -u
vesk95=$1
. "$(dirname "$0")/xvfb_common.sh"

cat >"$work/short.script" <<SCRIPT
shot $work/start.png
command 32774
shot $work/monitor.png
SCRIPT
run_on_xvfb vesk95 "$vesk95" --drive "$work/drive" --example seattle-corn
check "pictures written" '[ -s "$work/start.png" ] && [ -s "$work/monitor.png" ]'
check "the site ran to its last day" '[ "$(wc -l <"$(ls -d "$work"/drive/ManureVESK/RESULT/*/Site/FarmField_1)/Day_Climate_4.csv")" -eq 367 ]'
finish_xvfb_test
