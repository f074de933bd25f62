#!/usr/bin/env bash
# Runs each test program of a build tree whole: all its tests in one process, in shuffled order, the programs
# side by side. What one test leaves behind (a singleton, a freed object, a changed folder) must not break
# another. The order's seed comes from the commit, so a failing order is the same on every run of that commit;
# VARNETTA_SHUFFLE_SEED chooses another (gtest takes 1 to 99999).
# Each program has a time limit (VARNETTA_WHOLE_RUN_LIMIT seconds, 900 by default: the address sanitizer's
# whole runs, the longest, took about seven minutes cold on two loaded cores). A program still running past it is
# stopped; the run names the test that was running and shows where every thread of the program waited (gdb).
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
  cat <<'EOF'
usage: scripts/whole-runs.sh <build tree> [program ...]
  Runs the test programs of the build tree, each whole in one process in shuffled order, side by side.
  program: core, kit, memory, app (the interface's programs: one per room, and the built program's starts) or
           one of them by its room's name (base canvas editors dialogs panes print shell) or program; core kit
           app memory by default.
  VARNETTA_SHUFFLE_SEED: the order's seed (1 to 99999; from the commit by default).
  VARNETTA_WHOLE_RUN_LIMIT: seconds each program may run (900 by default); past it the program is stopped and
           the test it was running and its threads' stacks are shown.
  VARNETTA_STEP_END: the end of the step that runs this (seconds since the epoch, set by .ci/run); the limit
           then ends three minutes before it.
EOF
}
case ${1:-} in
  -h | --help) usage; exit 0 ;;
  '') echo "whole-runs: no build tree given" >&2; usage >&2; exit 2 ;;
  -*) echo "whole-runs: no option $1" >&2; usage >&2; exit 2 ;;
esac
build=$1
shift
[ -d "$build" ] || { echo "whole-runs: no build tree $build" >&2; usage >&2; exit 2; }
read -ra rooms < <(sed -nE 's/^[[:space:]]*set\(VARNETTA_ROOMS[[:space:]]+([^)]*)\).*/\1/p' cmake/Rooms.cmake)
[ ${#rooms[@]} -gt 0 ] || { echo "whole-runs: no rooms in cmake/Rooms.cmake" >&2; exit 1; }
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(core kit app memory)
expanded=()
for name in "${programs[@]}"; do
  case " core kit memory app ${rooms[*]} program " in
    *" $name "*) ;;
    *) echo "whole-runs: no test program is called $name" >&2; usage >&2; exit 2 ;;
  esac
  if [ "$name" = app ]; then expanded+=("${rooms[@]}" program); else expanded+=("$name"); fi
done
programs=("${expanded[@]}")
limit=${VARNETTA_WHOLE_RUN_LIMIT:-900}
[[ $limit =~ ^[1-9][0-9]*$ ]] || { echo "whole-runs: VARNETTA_WHOLE_RUN_LIMIT is not a number of seconds" >&2; exit 2; }
# Inside a step that has an end of its own (.ci/run), the runs stop first, leaving time for the report (gdb takes
# up to two minutes), so that it is this run that names its test rather than the step's limit.
if [ -n "${VARNETTA_STEP_END:-}" ]; then
  [[ $VARNETTA_STEP_END =~ ^[1-9][0-9]*$ ]] || { echo "whole-runs: VARNETTA_STEP_END is not a time" >&2; exit 2; }
  room=$((VARNETTA_STEP_END - $(date +%s) - 180))
  [ "$room" -ge 1 ] || room=1
  [ "$room" -ge "$limit" ] || limit=$room
fi
seed=${VARNETTA_SHUFFLE_SEED:-}
if [ -z "$seed" ]; then
  commit=$(git rev-parse --short=8 HEAD 2>/dev/null || echo 1)
  seed=$(( (16#${commit:0:7} % 99999) + 1 ))
fi
export QT_QPA_PLATFORM=offscreen
logs=$(mktemp -d "${TMPDIR:-/tmp}/varnetta-whole.XXXXXX")
pids=() names=() watchers=()
# At the end, also when stopped: no program and no watcher outlives the run.
finish() {
  local pid
  for pid in "${watchers[@]}" "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$logs"
}
trap finish EXIT
trap 'exit 143' TERM INT

# Past the limit: the test that was running (gtest prints each test's start), every thread's stack, then the stop.
# The report goes into the program's log folder and is shown with its failure.
watch_program() {
  local name=$1 pid=$2 sleeper
  trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
  sleep "$limit" &
  sleeper=$!
  wait "$sleeper"
  kill -0 "$pid" 2>/dev/null || exit 0
  {
    echo "varnetta_${name}_tests passed its time limit of $limit s and was stopped, while running:"
    grep -E '^\[ RUN      \]' "$logs/$name.log" | tail -1 || echo "(no test had started)"
    if command -v gdb >/dev/null; then
      echo "where its threads waited:"
      timeout 120 gdb -p "$pid" -batch -nx -ex 'set pagination off' -ex 'thread apply all bt' 2>&1 |
        grep -vE '^(\[(New LWP|Thread debugging|Inferior)|Using host libthread_db)' || true
    else
      echo "(no gdb here to show where its threads waited)"
    fi
  } >"$logs/$name.limit" 2>&1
  kill -KILL "$pid" 2>/dev/null || true
}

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
  "$program" --gtest_shuffle --gtest_random_seed="$seed" >"$logs/$name.log" 2>&1 &
  pids+=($!) names+=("$name")
  watch_program "$name" "$!" &
  watchers+=($!)
done
[ ${#pids[@]} -gt 0 ] || { echo "whole-runs: no test program in $build/tests" >&2; exit 1; }
# A failure's log without the start and end lines of the tests that passed quietly.
quiet_passes() {
  awk '/^\[ RUN      \]/ { if (held != "") print held; held = $0; next }
       held != "" && /^\[       OK \]/ { held = ""; next }
       held != "" { print held; held = "" }
       { print }
       END { if (held != "") print held }'
}
failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    # With gtest's own time, which shows which program held the step.
    took=$(sed -nE 's/^\[==========\] .* ran\. \(([0-9]+) ms total\)$/\1/p' "$logs/$name.log" | tail -1)
    echo "whole run of varnetta_${name}_tests (seed $seed): $(grep -E '^\[  PASSED  \]' "$logs/$name.log" |
      tail -1)${took:+ in $((took / 1000)) s}"
  else
    failed=1
    echo "whole run of varnetta_${name}_tests (seed $seed) FAILED; rerun with VARNETTA_SHUFFLE_SEED=$seed:"
    grep -v "This plugin does not support" "$logs/$name.log" | quiet_passes | tail -200
  fi
  kill "${watchers[$i]}" 2>/dev/null || true
  wait "${watchers[$i]}" 2>/dev/null || true
  if [ -s "$logs/$name.limit" ]; then
    failed=1
    cat "$logs/$name.limit"
  fi
done
exit "$failed"
