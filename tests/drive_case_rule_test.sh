#!/usr/bin/env bash
# Folder names that differ only in case, resolved one way: a drive holding
# both RESULT and Result (and result) is run on RESULT, whatever spelling a
# program writes, and the region example's lay_extras.py lays into the same
# folder. lay_extras.py on a drive it cannot write names the file and exits
# 1, with no traceback. A drive whose inputs sit in a folder of another
# spelling than the one read (Result beside an empty RESULT, Data beside an
# empty DATA): the field run, the regional run and the forest run each say
# the file they cannot open, the folder they looked in and the spelling they
# do not read.
set -u
veskgo_run=$1
python=$2
lay_extras=$3
region_run=$4
forestvesk_run=$5
forest_example=$6
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/script_checks.sh"

# The example run alone, then on a copy holding decoy folders Result and
# result beside its RESULT, each with a site file no run can take: the run
# reads and writes RESULT only, to the same results.
clean=$work/clean
"$veskgo_run" --drive "$clean" --example seattle-corn --quiet >/dev/null 2>"$work/err0"
check "the example runs" '[ $? -eq 0 ]'
drive=$work/drive
cp -r "$clean" "$drive"
rm -rf "$drive/ManureVESK/RESULT/RECORD"
for decoy in Result result; do
  mkdir -p "$drive/ManureVESK/$decoy/Inputs" "$drive/ManureVESK/$decoy/Inter" "$drive/ManureVESK/$decoy/Record/Site"
  echo "decoy" >"$drive/ManureVESK/$decoy/Inputs/site"
done
"$veskgo_run" --drive "$drive" --quiet >/dev/null 2>"$work/err1"
status=$?
check "beside decoy Result and result folders the run ends well" '[ $status -eq 0 ] && [ ! -s "$work/err1" ]'
dated='^  ANNUAL REPORT:'
check "and gives the results of the example alone, in RESULT" \
  'diff -r -I "$dated" "$clean/ManureVESK/RESULT/RECORD" "$drive/ManureVESK/RESULT/RECORD" >/dev/null'
check "nothing was read or written in the decoys" \
  '[ "$(find "$drive/ManureVESK/Result" "$drive/ManureVESK/result" -type f | wc -l)" -eq 2 ]'

# lay_extras.py on that drive: its Result\... files land in RESULT.
"$python" "$lay_extras" "$drive" >"$work/out2" 2>"$work/err2"
status=$?
check "lay_extras.py lays on the drive" '[ $status -eq 0 ] && grep -q "9 files laid" "$work/out2"'
check "into RESULT, where the programs read, and not into Result or result" \
  '[ -s "$drive/ManureVESK/RESULT/INTER/SelectedCounty.txt" ] && [ -s "$drive/ManureVESK/RESULT/RECORD/Uncertainty_36103" ] &&
   [ "$(find "$drive/ManureVESK/Result" "$drive/ManureVESK/result" -type f | wc -l)" -eq 2 ]'
# A folder of the example's spelling only where no spelling exists yet.
check "a folder the drive lacks is made as the example spells it" '[ -s "$drive/ManureVESK/Library/Lib_globe/CountryID.txt" ]'

# A drive lay_extras.py cannot write: a file where its ManureVESK folder
# must be, and a read-only drive (a read-only view in a mount namespace of
# the test's own, where one can be made). Named, exit 1, no traceback.
blocked=$work/blocked
mkdir -p "$blocked"
echo "not a folder" >"$blocked/ManureVESK"
"$python" "$lay_extras" "$blocked" >/dev/null 2>"$work/err3"
status=$?
check "a file in the way: exit 1, the file named, no traceback" \
  '[ $status -eq 1 ] && grep -q "^lay_extras.py: cannot write $blocked/ManureVESK/" "$work/err3" && ! grep -q Traceback "$work/err3"'
readonly=$work/readonly
mkdir -p "$readonly/ManureVESK/RESULT"
if unshare -m true 2>/dev/null; then
  unshare -m sh -c 'mount --bind -o ro "$1" "$1" && exec "$2" "$3" "$1"' sh "$readonly" "$python" "$lay_extras" \
    >/dev/null 2>"$work/err4"
  status=$?
  check "a read-only drive: exit 1, the file and the reason named, no traceback" \
    '[ $status -eq 1 ] && grep -q "^lay_extras.py: cannot write $readonly/ManureVESK/.*: Read-only file system; 0 files were laid" "$work/err4" &&
     ! grep -q Traceback "$work/err4" && [ -z "$(find "$readonly" -type f)" ]'
else
  echo "ok - a read-only drive # skip: no mount namespace can be made here"
fi

# The inputs in the spelling the resolver does not take: Result (the field
# example's, or a region's settings) beside an empty RESULT, and the forest
# example's Data beside an empty DATA. Each run ends 1 with its message
# as before, then the folder looked in and the other spelling, and writes
# nothing into the folder not read.
field=$work/spelled-field
cp -r "$clean" "$field"
mv "$field/ManureVESK/RESULT" "$field/ManureVESK/Result"
mkdir "$field/ManureVESK/RESULT"
region=$work/spelled-region
mkdir -p "$region/ManureVESK/Result/Inter" "$region/ManureVESK/RESULT"
printf '1 1 1\nUsDemo\n' >"$region/ManureVESK/Result/Inter/region_input"
forest=$work/spelled-forest
mkdir -p "$forest/DATA"
cp -r "$forest_example/drive/DATA" "$forest/Data"
result_note() { echo "looked in $1/ManureVESK/RESULT/$2; the drive also has a folder $1/ManureVESK/Result, which is not read"; }
# label | drive | other spelling | message expected on standard error | command
while IFS='|' read -r label drive other expected command; do
  listed=$(cd "$drive/$other" && find . -type f -exec md5sum {} + | sort)
  eval "$command" >/dev/null 2>"$work/err-$label"
  status=$?
  check "$label on a drive with two spellings: exit 1, the file, the folder looked in and the other spelling named" \
    '[ $status -eq 1 ] && grep -qxF "$expected" "$work/err-$label"'
  check "$label: nothing in $other was changed" '[ "$listed" = "$(cd "$drive/$other" && find . -type f -exec md5sum {} + | sort)" ]'
done <<TABLE
veskgo-run|$field|ManureVESK/Result|VESK: Can not open file Site: $(result_note "$field" INPUTS)|"\$veskgo_run" --drive "\$field" --quiet
region-run|$region|ManureVESK/Result|Regional Input Error: Cannot open \\ManureVESK\\Result\\Inter\\region_input: $(result_note "$region" Inter)|"\$region_run" --drive "\$region" --region --workers 2
region-run-serial|$region|ManureVESK/Result|VESK: Can not open $region/ManureVESK/RESULT/Inter/region_input ($(result_note "$region" Inter)).|"\$region_run" --drive "\$region" --region --workers 1
forestvesk-run|$forest|Data|ForestVESK: Can not find file \\DATA\\INPUTS\\land: looked in $forest/DATA/INPUTS; the drive also has a folder $forest/Data, which is not read|"\$forestvesk_run" --drive "\$forest"
TABLE

[ $failures -eq 0 ]
