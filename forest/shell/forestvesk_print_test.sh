#!/usr/bin/env bash
# The document and printing commands of the forest program, as a user
# reaches them: on the forest-seattle example after Run > Site, Ctrl+P
# prints the run display to a PDF file of one page that is not blank; Print
# preview shows the page and closes; Print Setup's Cancel changes nothing
# and its OK turns the page; Ctrl+S writes the empty document file under the
# name asked for, and again without asking; Ctrl+N and Ctrl+O keep every
# input file. The welcome screen prints its picture, not its text.
#   forestvesk_print_test.sh FORESTVESK
# VESK_SHOTS=DIR keeps the pictures: the window, the preview and the
# printed pages (as PNG).
set -u
forestvesk=$1
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
failures=0
check() { if eval "$2"; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi; }
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/xdg"
for tool in pdfinfo pdftoppm; do
  command -v $tool >/dev/null || { echo "not ok - $tool (poppler-utils) is not installed"; exit 1; }
done
pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ { print $2 }'; }
page_size() { pdfinfo "$1" 2>/dev/null | awk -F': *' '/^Page size:/ { print $2 }'; }
# The share of a page's pixels that are not white, in percent.
ink() {
  pdftoppm -gray -r 30 -singlefile "$1" "$work/ink" &&
    python3 - "$work/ink.pgm" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
# P5 header: magic, width, height, maximum, then the pixels.
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace(): pos += 1
    end = pos
    while not data[end:end + 1].isspace(): end += 1
    fields.append(data[pos:end]); pos = end
pixels = data[pos + 1:]
print(int(100 * sum(1 for p in pixels if p < 245) / len(pixels)))
PY
}
topng() { pdftoppm -png -r 60 -singlefile "$1" "${1%.pdf}"; }

cat >"$work/print.script" <<SCRIPT
answer print $work/welcome.pdf
command 57607
command 32780
shot $work/run-window.png
answer print $work/run.pdf
command 57607
invoke 57609
shot $work/print-preview.png
click 2
answer setup
invoke 57606
answer print $work/after-cancel.pdf
command 57607
answer setup landscape
invoke 57606
invoke 57609
shot $work/print-preview-landscape.png
answer print $work/from-preview.pdf
click 57607
answer print
command 57607
answer file $work/first.fvk
command 57603
command 57603
SCRIPT
"$forestvesk" --drive "$work/drive" --example forest-seattle --script "$work/print.script" >"$work/print.out" 2>&1
status=$?
check "the script runs to its end (status $status)" '[ $status -eq 0 ]'
check "no answer was left unused" '! grep -q "never used" "$work/print.out"'
check "Ctrl+P after Run > Site prints one page" '[ "$(pages "$work/run.pdf")" = 1 ]'
check "an A4 page upright, as the printer starts" '[ "$(page_size "$work/run.pdf")" = "595 x 842 pts (A4)" ]'
ink_run=$(ink "$work/run.pdf")
check "the run display's page is not blank ($ink_run% ink)" '[ "$ink_run" -ge 10 ]'
check "the welcome screen prints one page with its picture" \
  '[ "$(pages "$work/welcome.pdf")" = 1 ] && [ "$(ink "$work/welcome.pdf")" -ge 10 ]'
check "Print preview showed the page" '[ -s "$work/print-preview.png" ] && [ -s "$work/print-preview-landscape.png" ]'
check "Print Setup's Cancel changes nothing" \
  '[ "$(page_size "$work/after-cancel.pdf")" = "595 x 842 pts (A4)" ] && pdftoppm -r 30 -singlefile "$work/run.pdf" "$work/cmp-run" && pdftoppm -r 30 -singlefile "$work/after-cancel.pdf" "$work/cmp-cancel" && [ -s "$work/cmp-run.ppm" ] && cmp -s "$work/cmp-run.ppm" "$work/cmp-cancel.ppm"'
check "Print Setup's OK turns the page, and the preview's Print prints on it" \
  '[ "$(pages "$work/from-preview.pdf")" = 1 ] && [ "$(page_size "$work/from-preview.pdf")" = "842 x 595 pts (A4)" ] && [ "$(ink "$work/from-preview.pdf")" -ge 10 ]'
check "a cancelled print dialog prints nothing" '[ $(ls "$work"/*.pdf | wc -l) -eq 4 ]'
check "Ctrl+S writes the empty document file under the name asked for" '[ -f "$work/first.fvk" ] && [ ! -s "$work/first.fvk" ]'
check "and the second Ctrl+S asks no name again" '! grep -q "file save dialog came up" "$work/print.out"'

# Ctrl+N and Ctrl+O change no file of the drive; Open asks for a file that
# is there and reads nothing of it.
(cd "$work/drive" && find . -type f -exec md5sum {} + | sort -k 2) >"$work/before"
echo "kept" >"$work/other.fvk"
cat >"$work/doc.script" <<SCRIPT
command 57600
answer file $work/other.fvk
command 57601
answer file
command 57601
command 57600
answer file
command 57603
SCRIPT
"$forestvesk" --drive "$work/drive" --script "$work/doc.script" >"$work/doc.out" 2>&1
status=$?
check "New, Open, a cancelled Open and a cancelled Save run (status $status)" \
  '[ $status -eq 0 ] && ! grep -q "never used" "$work/doc.out"'
(cd "$work/drive" && find . -type f -exec md5sum {} + | sort -k 2) >"$work/after"
check "and change no file" 'cmp -s "$work/before" "$work/after" && [ "$(cat "$work/other.fvk")" = kept ]'

for f in "$work"/*.pdf; do topng "$f"; done
if [ -n "${VESK_SHOTS:-}" ]; then mkdir -p "$VESK_SHOTS" && cp "$work"/*.png "$VESK_SHOTS"/; fi
exit $failures
