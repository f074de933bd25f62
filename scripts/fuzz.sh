#!/usr/bin/env bash
# Builds the libFuzzer targets in the sanitizer tree (scripts/sanitize.sh, which builds them too; they link its
# core, whose sources alone carry the fuzzer's coverage) and runs each for a bounded time on its committed seeds,
# as many side by side as the machine has cores (each run is one process on one core, so each gets its full time).
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
  cat <<'EOF'
usage: scripts/fuzz.sh
  Builds the libFuzzer targets in the sanitizer tree (build-asan, or VARNETTA_ASAN_DIR) and runs each on its
  committed seeds for FUZZ_SECONDS seconds (20 by default), side by side. A target still running well past its
  time (a hang the fuzzer's own limits did not catch) is stopped and fails.
EOF
}
case $# in
  0) ;;
  *) if [ "$1" = -h ] || [ "$1" = --help ]; then usage; exit 0; fi
     echo "fuzz: takes no arguments: $*" >&2; usage >&2; exit 2 ;;
esac
build=${VARNETTA_ASAN_DIR:-build-asan}
seconds=${FUZZ_SECONDS:-20} # per target
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "fuzz: FUZZ_SECONDS is not a number of seconds" >&2; exit 2; }
. ./scripts/build-env.sh
varnetta_writable "$build" fuzz.sh VARNETTA_ASAN_DIR
varnetta_configure_sanitizer_tree "$build"
cmake --build "$build" --parallel --target varnetta_fuzz_targets

# One target: its findings and log in a folder of its own, kept only when it fails.
fuzz_one() {
  local name=$1 work seeds
  work=$(mktemp -d)
  seeds=fuzz/corpus/${name#fuzz_}
  mkdir -p "$seeds"
  local status=0
  # The fuzzer checks its total time between inputs and stops an input after -timeout; the outer limit, twice its
  # time and a minute more, stops only what those miss. SIGABRT makes libFuzzer print where it was. An input's limit
  # is of wall time, which a loaded machine stretches for a fuzzer at a lower priority (a first input that makes the
  # settings took 11 s in CI with the other cores busy): half a minute more than the fuzzer's time, inside the outer.
  timeout --signal=ABRT --kill-after=30 $((seconds * 2 + 60)) "$build/fuzz/$name" -max_total_time="$seconds" \
      -timeout=$((seconds + 30)) -max_len=65536 -rss_limit_mb=2048 -artifact_prefix="$work/" "$work" "$seeds" \
      2>"$work/log" ||
    status=$?
  if [ "$status" -eq 0 ]; then
    echo "fuzzed $name for ${seconds}s"
    rm -rf "$work"
  else
    [ "$status" -ne 124 ] || echo "fuzzing $name passed its time limit of $((seconds * 2 + 60)) s and was stopped"
    echo "fuzzing $name FAILED; its findings are in $work:"
    tail -50 "$work/log"
    return 1
  fi
}

jobs=$(nproc)
pids=() failed=0
for src in fuzz/fuzz_*.cpp; do
  name=$(basename "$src" .cpp)
  [ -x "$build/fuzz/$name" ] || continue
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_one "$name" &
  pids+=($!)
done
# The shell keeps each run's status, also of those the wait above already saw end.
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit "$failed"
