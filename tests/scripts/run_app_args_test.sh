#!/usr/bin/env bash
# The run command's arguments, on a copy of the scripts with the build stood in for: the names after -- reach the
# program after its own --, made absolute from where the command was given (the script builds in the project);
# the build takes its jobs from CMAKE_BUILD_PARALLEL_LEVEL; a wrong argument is named and ends with status 2.
#   tests/scripts/run_app_args_test.sh <project folder>
set -uo pipefail
project=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/scripts" "$work/stubs" "$work/tree/build/app" "$work/here"
cp "$project"/scripts/{run-app.sh,build-env.sh} "$work/tree/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$work/tree/scripts/install-deps.sh"
printf '#!/bin/sh\necho "cmake $* jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-}" >>"%s/calls.log"\n' "$work" >"$work/stubs/cmake"
printf '#!/bin/sh\nfor a; do echo "arg: $a"; done >>"%s/calls.log"\n' "$work" >"$work/tree/build/app/varnetta"
chmod +x "$work/tree/scripts/install-deps.sh" "$work/stubs/cmake" "$work/tree/build/app/varnetta"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# arguments | environment | status | lines calls.log must hold (';' between) | what the output must say
cases=(
  "-- -dash.vq sub/b.vq /abs/c.vq||0|arg: --;arg: $work/here/-dash.vq;arg: $work/here/sub/b.vq;arg: /abs/c.vq|"
  "a.vq -- -x.vq||0|arg: $work/here/a.vq;arg: --;arg: $work/here/-x.vq|"
  "||0|cmake --build build --target varnetta jobs=|"
  "|CMAKE_BUILD_PARALLEL_LEVEL=3|0|cmake --build build --target varnetta jobs=3|"
  "|CMAKE_BUILD_PARALLEL_LEVEL=many|2||CMAKE_BUILD_PARALLEL_LEVEL is not a number of jobs: many"
  "-dash.vq||2||unknown option: -dash.vq"
)
for row in "${cases[@]}"; do
  IFS='|' read -r arguments environment status holds says <<<"$row"
  read -ra words <<<"$arguments"
  rm -f "$work/calls.log"
  out=$(cd "$work/here" && env -u CMAKE_BUILD_PARALLEL_LEVEL -u VARNETTA_BUILD_DIR $environment PATH="$work/stubs:$PATH" \
    "$work/tree/scripts/run-app.sh" "${words[@]}" 2>&1)
  got=$?
  [ "$got" -eq "$status" ] || fail "run-app.sh $arguments ($environment): status $got, not $status: $out"
  IFS=';' read -ra lines <<<"$holds"
  for line in "${lines[@]}"; do
    grep -Fxq -- "$line" "$work/calls.log" 2>/dev/null ||
      fail "run-app.sh $arguments ($environment): no line '$line' in: $(cat "$work/calls.log" 2>/dev/null)"
  done
  [ -z "$says" ] || grep -Fq -- "$says" <<<"$out" || fail "run-app.sh $arguments: does not say '$says': $out"
done
echo "run command's arguments: $failures failure(s) in ${#cases[@]} cases"
[ "$failures" -eq 0 ]
