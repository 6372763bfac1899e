# Sourced by the desktop's script tests: a scratch folder (kept with KEEP=1),
# the pictures' folder ($VESK_SHOTS or one in the scratch folder), a fresh
# drive (holding the example region's databases when $example names the
# example region's folder), and `check NAME TEST`.
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
shots=${VESK_SHOTS:-$work/shots}
mkdir -p "$shots"
export QT_QPA_PLATFORM=offscreen
failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }

drive=$work/drive
mkdir -p "$drive/ManureVESK"
if [ -n "${example:-}" ]; then cp -r "$example/Database" "$drive/ManureVESK/"; fi
inter=$drive/ManureVESK/Result/Inter
record=$drive/ManureVESK/Result/Record
