#!/usr/bin/env bash
# Runs each test program of a build tree whole: all its tests in one process, in shuffled order, the programs
# side by side. What one test leaves behind (a singleton, a freed object, a changed folder) must not break
# another. The order's seed comes from the commit, so a failing order is the same on every run of that commit;
# VARNETTA_SHUFFLE_SEED chooses another (gtest takes 1 to 99999).
#   scripts/whole-runs.sh <build tree> [core kit app memory: the programs, all by default]
# "app" is the interface's programs, one per room (varnetta_base_tests ... varnetta_shell_tests); a room's name
# alone names its program.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/whole-runs.sh <build tree> [program ...]}
shift
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(core kit app memory)
read -ra rooms < <(sed -nE 's/^[[:space:]]*set\(VARNETTA_ROOMS[[:space:]]+([^)]*)\).*/\1/p' cmake/Rooms.cmake)
[ ${#rooms[@]} -gt 0 ] || { echo "whole-runs: no rooms in cmake/Rooms.cmake" >&2; exit 1; }
expanded=()
for name in "${programs[@]}"; do
  if [ "$name" = app ]; then expanded+=("${rooms[@]}"); else expanded+=("$name"); fi
done
programs=("${expanded[@]}")
seed=${VARNETTA_SHUFFLE_SEED:-}
if [ -z "$seed" ]; then
  commit=$(git rev-parse --short=8 HEAD 2>/dev/null || echo 1)
  seed=$(( (16#${commit:0:7} % 99999) + 1 ))
fi
export QT_QPA_PLATFORM=offscreen
logs=$(mktemp -d "${TMPDIR:-/tmp}/varnetta-whole.XXXXXX")
trap 'rm -rf "$logs"' EXIT
pids=() names=()
for name in "${programs[@]}"; do
  program="$build/tests/varnetta_${name}_tests"
  if [ ! -x "$program" ]; then
    # A room without tests of its own has no program; one whose tests exist must have been built.
    case $name in core | kit | memory) sources=tests/$name ;; *) sources=tests/app/$name ;; esac
    if [ -n "$(find "$sources" -name '*_test.cpp' -print -quit 2>/dev/null)" ]; then
      echo "whole-runs: $program was not built, though $sources holds tests" >&2
      exit 1
    fi
    continue
  fi
  "$program" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1 >"$logs/$name.log" 2>&1 &
  pids+=($!) names+=("$name")
done
[ ${#pids[@]} -gt 0 ] || { echo "whole-runs: no test program in $build/tests" >&2; exit 1; }
failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    echo "whole run of varnetta_${name}_tests (seed $seed): $(grep -E '^\[  PASSED  \]' "$logs/$name.log" | tail -1)"
  else
    failed=1
    echo "whole run of varnetta_${name}_tests (seed $seed) FAILED; rerun with VARNETTA_SHUFFLE_SEED=$seed:"
    grep -v "This plugin does not support" "$logs/$name.log" | tail -200
  fi
done
exit "$failed"
