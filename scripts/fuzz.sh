#!/usr/bin/env bash
# Builds the libFuzzer targets in the sanitizer tree (scripts/sanitize.sh, which builds them too; they link its
# core, whose sources alone carry the fuzzer's coverage) and runs each for a bounded time on its committed seeds,
# as many side by side as the machine has cores (each run is one process on one core, so each gets its full time).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VARNETTA_ASAN_DIR:-build-asan}
seconds=${FUZZ_SECONDS:-20} # per target
. ./scripts/build-env.sh
varnetta_configure_sanitizer_tree "$build"
cmake --build "$build" --parallel --target varnetta_fuzz_targets

# One target: its findings and log in a folder of its own, kept only when it fails.
fuzz_one() {
  local name=$1 work seeds
  work=$(mktemp -d)
  seeds=fuzz/corpus/${name#fuzz_}
  mkdir -p "$seeds"
  if "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -max_len=65536 -rss_limit_mb=2048 \
      -artifact_prefix="$work/" "$work" "$seeds" 2>"$work/log"; then
    echo "fuzzed $name for ${seconds}s"
    rm -rf "$work"
  else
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
