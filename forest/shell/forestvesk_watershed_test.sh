#!/usr/bin/env bash
# Run > Hydro from the window by script, headless: the watershed example's
# year runs on the view, leaves its statistics, daily lines and range grids,
# and the maps it drew are saved as a picture (kept with VESK_SHOTS=DIR).
set -euo pipefail
program="$1"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots=${VESK_SHOTS:-$work}
mkdir -p "$shots"
printf 'command 32791\nshot %s/forestvesk_watershed.png\n' "$shots" > "$work/script"
QT_QPA_PLATFORM=offscreen \
    "$program" --drive "$work/drive" --example watershed-synthetic --script "$work/script" 2> "$work/err" \
    || { cat "$work/err" >&2; exit 1; }
fail() { echo "forestvesk watershed: $1" >&2; cat "$work/err" >&2; exit 1; }
[ -s "$work/drive/DATA/RECORD/Statistic" ] || fail "no Statistic"
days=$(grep -c "^[0-9]* 2012  " "$work/drive/DATA/INPUTS/result.out")
[ "$days" -eq 366 ] || fail "result.out has $days day lines"
for f in GridMaxWaterTable GridMinWaterTable; do
    [ -s "$work/drive/DATA/INPUTS/$f" ] || fail "no $f"
done
[ -s "$shots/forestvesk_watershed.png" ] || fail "no picture"
echo "forestvesk watershed: ok"
