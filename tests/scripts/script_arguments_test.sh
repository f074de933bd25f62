#!/usr/bin/env bash
# Every script and build function checks its arguments before it does anything: --help says what it takes
# (status 0), a wrong argument is named (status 2), with the usage.
#   tests/scripts/script_arguments_test.sh <project folder>
set -uo pipefail
project=$(realpath "$1")
cd "$project" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# command (words) | status | what the output must hold
cases=(
  'scripts/whole-runs.sh --help|0|usage:'
  'scripts/whole-runs.sh --bogus|2|--bogus'
  'scripts/whole-runs.sh|2|no build tree'
  'scripts/sanitize.sh --bogus|2|--bogus'
  'scripts/sanitize.sh build extra|2|build extra'
  'scripts/fuzz.sh --bogus|2|--bogus'
  'scripts/tsan.sh --bogus|2|--bogus'
  'scripts/tsan.sh nowhere|2|nowhere'
  'scripts/run-app.sh --bogus|2|--bogus'
  'scripts/test.sh --bogus|2|--bogus'
  'env VARNETTA_LEAVE_OUT=memory scripts/test.sh|2|: memory'
  'scripts/compile-db.sh --bogus|2|--bogus'
  'scripts/cups-test-server.sh --bogus|2|--bogus'
  'scripts/check-file-calls.sh --help|0|usage:'
  'scripts/check-file-calls.sh --bogus|2|--bogus'
  'scripts/check-layers.sh --bogus|2|--bogus'
  'scripts/check-units.sh --bogus|2|--bogus'
  'varnetta_configure --help|0|usage: varnetta_configure'
  'varnetta_configure --bogus|2|--bogus'
  'varnetta_configure_sanitizer_tree --help|0|usage: varnetta_configure_sanitizer_tree'
  'varnetta_configure_sanitizer_tree --bogus|2|--bogus'
  'varnetta_tree --help|0|usage: varnetta_tree'
  'varnetta_tree --bogus|2|--bogus'
  'varnetta_writable --help|0|usage: varnetta_writable'
)
for row in "${cases[@]}"; do
  IFS='|' read -r command status holds <<<"$row"
  read -ra words <<<"$command"
  if [ "${words[0]#scripts/}" != "${words[0]}" ]; then
    out=$(timeout 60 "${words[@]}" </dev/null 2>&1)
  else
    out=$(timeout 60 bash -c '. scripts/build-env.sh && "$@"' - "${words[@]}" </dev/null 2>&1)
  fi
  got=$?
  [ "$got" -eq "$status" ] || fail "$command: status $got, not $status: $out"
  grep -Fq -- "$holds" <<<"$out" || fail "$command: does not say '$holds': $out"
done
echo "script arguments: $failures failure(s) in ${#cases[@]} cases"
[ "$failures" -eq 0 ]
