#!/usr/bin/env bash
# The road of forest/shell/README.md to an input set taken without a
# window and run: its command lines, as they stand, from a folder laid out
# as the repository's root after the build (the sources and the two
# programs where the build puts them). The set is taken, the two years run
# and leave their records; without the weather files forest-input-set
# names the first one missing and says to lay them first, having made
# nothing.
#   forest_input_set_readme_test.sh SOURCE_DIR FOREST_INPUT_SET FORESTVESK_RUN
set -u
source_dir=$1 input_set=$2 run=$3
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/testdata/records_common.sh"

root=$work/root
mkdir -p "$root/build/forest/shell" "$root/build/tools/forestvesk_run"
ln -s "$source_dir/data" "$root/data"
ln -s "$source_dir/forest" "$root/forest"
ln -s "$input_set" "$root/build/forest/shell/forest-input-set"
ln -s "$run" "$root/build/tools/forestvesk_run/forestvesk-run"
# The indented lines after "From the repository's root, after the build:".
awk '/From the repository.s root, after the build:$/ { road = 1; next }
     road && /^    / { sub(/^    /, ""); print; found = 1; next }
     road && found && !/^$/ { exit }' "$source_dir/forest/shell/README.md" >"$work/road.sh"
check "the README gives the road's five lines" '[ "$(wc -l <"$work/road.sh")" -eq 5 ]'
(cd "$root" && bash -e "$work/road.sh") >"$work/out" 2>"$work/err"
status=$?
check "the road's lines run as they stand" '[ $status -eq 0 ]'
records=$root/stand/DATA/RECORD
check "the set's two years ran and left their records" \
  '[ -s "$records/Year1_0" ] && [ -s "$records/Year2_0" ] && grep -q "^Run finished" "$work/out" && [ ! -s "$work/err" ]'

# The set without its weather: the first file missing is named.
mkdir "$work/bare"
"$input_set" --drive "$work/bare" "$source_dir/forest/shell/testdata/seattle.vsk" >/dev/null 2>"$work/err-bare"
status=$?
check "without the weather files the set is refused, naming the first and what to do" \
  '[ $status -eq 1 ] && grep -qF "Can not find file \DATA\CLIMATE\seattle_1.txt" "$work/err-bare" &&
   grep -q "lay the weather files the set names" "$work/err-bare"'
check "before anything is made on the drive, and before any dialog" \
  '[ -z "$(ls -A "$work/bare")" ] && ! grep -q "dialog" "$work/err-bare"'

[ $failures -eq 0 ] || cat "$work/err" "$work/err-bare"
[ $failures -eq 0 ]
