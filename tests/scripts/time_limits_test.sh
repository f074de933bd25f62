#!/usr/bin/env bash
# The time limits, each on a run that waits for ever: a program run whole stops at its own limit and names the
# test it was running; inside a step, the whole run's limit ends before the step's; CI's step limit and the run's
# end stop a step and say so.
#   tests/scripts/time_limits_test.sh <project folder>
set -uo pipefail
project=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A test program that starts a test and waits.
mkdir -p "$work/build/tests"
printf '#!/bin/sh\necho "[ RUN      ] Waiting.ForEver"\nexec sleep 600\n' >"$work/build/tests/varnetta_core_tests"
chmod +x "$work/build/tests/varnetta_core_tests"
# environment | the limit it must say it stopped at (a pattern: the step's end leaves a few seconds)
cases=(
  "VARNETTA_WHOLE_RUN_LIMIT=2|2"
  "VARNETTA_WHOLE_RUN_LIMIT=900 VARNETTA_STEP_END=$(($(date +%s) + 185))|[1-5]"
)
for row in "${cases[@]}"; do
  IFS='|' read -r environment stopped_at <<<"$row"
  out=$(env $environment PATH=/usr/bin:/bin timeout 300 "$project/scripts/whole-runs.sh" "$work/build" core 2>&1)
  status=$?
  [ "$status" -eq 1 ] || fail "$environment: whole run ended with $status, not 1: $out"
  grep -Eq "passed its time limit of $stopped_at s" <<<"$out" || fail "$environment: not stopped at $stopped_at s: $out"
  grep -q "Waiting.ForEver" <<<"$out" || fail "$environment: the waiting test is not named: $out"
done

# CI's own limits (.ci/run's steps).
. "$project/scripts/ci-steps.sh"
# step limit | seconds left to the run's end | the limit it must say (the shell's clock may tick once between)
steps=('1|600|1' '600|2|[12]')
for row in "${steps[@]}"; do
  IFS='|' read -r limit left said <<<"$row"
  ci_end=$((SECONDS + left))
  out=$(limited "$limit" sleep 60 2>&1)
  status=$?
  [ "$status" -eq 124 ] || fail "step limit $limit, $left s left: status $status, not 124"
  grep -Eq "passed its time limit of $said s" <<<"$out" || fail "step limit $limit, $left s left: said: $out"
done
ci_end=$((SECONDS + 600))
out=$(limited 30 sh -c 'echo "$VARNETTA_STEP_END"')
[ -n "$out" ] && [ "$out" -le $(($(date +%s) + 30)) ] || fail "a step does not learn its end: '$out'"
echo "time limits: $failures failure(s)"
[ "$failures" -eq 0 ]
