#!/bin/sh
# The drives the dialogs write for the example stands run to the examples'
# records: forestvesk-run on each written drive and on the example itself
# must leave the same files in \DATA\RECORD.
# Usage: example_inputs_run_test.sh FOREST_INPUTS_TESTS FORESTVESK_RUN
set -eu
tests=$1
run=$2
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
VESK_WRITTEN_INPUTS="$work/written" "$tests" --gtest_filter='ExampleInputs.*' > "$work/tests.log" 2>&1 || {
    cat "$work/tests.log"
    exit 1
}
for example in forest-seattle wetland-newyork; do
    "$run" --quiet --drive "$work/$example-example" --example "$example"
    "$run" --quiet --drive "$work/$example-written" --examples-dir "$work/written" --example "$example"
    if ! diff -r "$work/$example-example/DATA/RECORD" "$work/$example-written/DATA/RECORD" > "$work/diff.log"; then
        echo "$example: the records of the written inputs differ from the example's"
        head -20 "$work/diff.log"
        exit 1
    fi
    echo "$example: $(ls "$work/$example-written/DATA/RECORD" | wc -l) record files, the same as the example's"
done
