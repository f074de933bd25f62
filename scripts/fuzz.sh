#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time on its committed seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VARNETTA_FUZZ_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-20} # per target; the whole set (nineteen targets) stays under seven minutes
. ./scripts/build-env.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNETTA_FUZZ=ON \
  -DVARNETTA_BUILD_APP=OFF -DVARNETTA_BUILD_TESTS=OFF -DVARNETTA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel
for src in fuzz/fuzz_*.cpp; do
  name=$(basename "$src" .cpp)
  [ -x "$build/fuzz/$name" ] || continue
  work=$(mktemp -d)
  seeds=fuzz/corpus/${name#fuzz_}
  mkdir -p "$seeds"
  echo "fuzzing $name for ${seconds}s"
  "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -max_len=65536 -rss_limit_mb=2048 \
    -artifact_prefix="$work/" "$work" "$seeds" 2>"$work/log" || { tail -50 "$work/log"; exit 1; }
  rm -rf "$work"
done
