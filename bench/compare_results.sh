#!/usr/bin/env bash
# Runs the bundled examples with a given veskgo-run and compares every file of
# each run's drive, byte for byte, with a reference drive of the same example.
# The only text ignored is the date and time on the annual crop reports'
# heading line, which changes with every run.
#
#   bench/compare_results.sh VESKGO_RUN REFERENCE_PREFIX [EXAMPLE...]
#
# The reference drive of example NAME is REFERENCE_PREFIX-NAME, e.g.
#   veskgo-run --drive /tmp/p-base-seattle-corn --example seattle-corn --quiet
#   bench/compare_results.sh build-rel/tools/veskgo_run/veskgo-run /tmp/p-base
# Examples default to seattle-corn and dairy-farm. Prints each differing,
# missing or extra file; exits 0 only when every file matches.
set -euo pipefail

if [ $# -lt 2 ]; then
  sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi

run=$(realpath "$1")
reference_prefix=$2
shift 2
examples=("$@")
[ ${#examples[@]} -gt 0 ] || examples=(seattle-corn dairy-farm)

source_dir=$(cd "$(dirname "$0")/.." && pwd)
examples_dir=${VESK_EXAMPLES_DIR:-$source_dir/data/examples}
work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-compare-XXXXXX") || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT

# Annual crop reports carry the run's ctime() stamp ("Mon Dec 14 15:54:51 2026")
# at the end of their heading line; everything else must be identical.
normalise() {
  case "$(basename "$1")" in
    AnnualReport_*)
      sed -E 's/^(  ANNUAL REPORT: .*)[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}$/\1<date and time>/' "$1"
      ;;
    *) cat "$1" ;;
  esac
}

status=0
for name in "${examples[@]}"; do
  reference=$reference_prefix-$name
  if [ ! -d "$reference" ]; then
    echo "no reference drive $reference" >&2
    status=1
    continue
  fi
  drive=$work/$name
  if ! "$run" --drive "$drive" --example "$name" --examples-dir "$examples_dir" --quiet >"$work/$name.log" 2>&1; then
    echo "$name: the run failed (see below)"
    cat "$work/$name.log"
    status=1
    continue
  fi
  differing=0
  files=$work/$name.files
  { (cd "$reference" && find . -type f); (cd "$drive" && find . -type f); } | sort -u >"$files"
  while IFS= read -r file; do
    if [ ! -f "$reference/$file" ]; then
      echo "$name: extra file ${file#./}"
    elif [ ! -f "$drive/$file" ]; then
      echo "$name: missing file ${file#./}"
    elif cmp -s "$reference/$file" "$drive/$file"; then
      continue
    elif ! cmp -s <(normalise "$reference/$file") <(normalise "$drive/$file"); then
      echo "$name: differs ${file#./}"
    else
      continue
    fi
    differing=$((differing + 1))
  done <"$files"
  count=$(wc -l <"$files")
  if [ "$differing" -eq 0 ]; then
    echo "$name: all $count files identical"
  else
    echo "$name: $differing of $count files differ"
    status=1
  fi
done
exit $status
