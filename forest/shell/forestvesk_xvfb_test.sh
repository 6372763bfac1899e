#!/usr/bin/env bash
# The forest program on a real X server (Xvfb) through Qt's X11 platform
# plugin: it opens its window, runs the example stand for a few days and
# saves pictures.
set -u
forestvesk=$1
. "$(dirname "$0")/../../tests/xvfb_common.sh"

cat >"$work/short.script" <<SCRIPT
shot $work/start.png
events 30:stop
command 32780
shot $work/run.png
SCRIPT
run_on_xvfb forestvesk "$forestvesk" --drive "$work/drive" --example forest-seattle
check "pictures written" '[ -s "$work/start.png" ] && [ -s "$work/run.png" ]'
check "the stop ended the run in its first year" '[ -n "$(ls "$work/drive/DATA/RECORD")" ] && ! ls "$work/drive/DATA/RECORD" | grep -q "_2_"'
finish_xvfb_test
