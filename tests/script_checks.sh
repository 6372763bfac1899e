# Shared by the scripted tests of the windowed programs: sourced, not run.
failures=0
# check NAME CONDITION: prints "ok - NAME" or "not ok - NAME" and counts failures.
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }
# Width and height of a PNG picture, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
lines() { wc -l <"$1" | tr -d ' '; }
# A headless run's stderr less the lines every run prints (the offscreen
# platform's notes and the start-up picture's message).
quiet() { grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR -e "installed in an incorrect place" "$1"; }
