#!/usr/bin/env bash
# A test script whose scratch folder cannot be made (TMPDIR names a folder
# that is not there) stops at once, failing, and says why: it does not go on
# to write its drives into / or the current folder and print its checks as
# passed. Run on the new user's road (which the README tells users to run),
# the headless host's smoke test and the two sourced helpers that make the
# scratch folder for others (script_test_common.sh, xvfb_common.sh).
#   scratch_folder_test.sh VESK95 VESKGO_RUN REGION_RUN SOURCE_DIR
set -u
vesk95=$1 veskgo_run=$2 region_run=$3 source=$4
work=$(mktemp -d) || { echo "$0: cannot make a scratch folder (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/script_checks.sh"
missing=$work/not-there

# refused NAME SCRIPT ARG...: runs the script from an empty folder with
# TMPDIR at a folder that is not there, and checks what it did.
refused() {
  local name=$1
  shift
  local cwd=$work/cwd-$name
  mkdir "$cwd"
  ls -A / >"$work/root-before"
  (cd "$cwd" && TMPDIR=$missing bash "$@" </dev/null >"$work/$name.out" 2>"$work/$name.err")
  status=$?
  ls -A / >"$work/root-after"
  check "$name: exits non-zero" '[ $status -ne 0 ]'
  check "$name: says the scratch folder cannot be made" \
    'grep -qF ": cannot make a scratch folder (TMPDIR=$missing)" "$work/$name.err"'
  check "$name: prints no check as passed" '! grep -q "^ok" "$work/$name.out"'
  check "$name: writes nothing into the current folder" '[ -z "$(ls -A "$cwd")" ]'
  check "$name: writes nothing into /" 'cmp -s "$work/root-before" "$work/root-after"'
  check "$name: makes no TMPDIR" '[ ! -e "$missing" ]'
}

refused new-user "$source/tests/vesk95_new_user_test.sh" "$vesk95" "$source"
refused host-smoke "$source/tests/host_smoke_test.sh" "$veskgo_run" "$source/tests/testdata/examples" \
  "$source/data/examples"
refused region-input "$source/desktop/regional/region_input_script_test.sh" "$vesk95" \
  "$source/data/examples/region-usdemo" "$region_run"
refused xvfb "$source/tests/vesk95_xvfb_test.sh" "$vesk95"

[ $failures -eq 0 ]
