#!/usr/bin/env bash
# The core tests that run threads (the database search and the readers it calls) under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VARNETTA_TSAN_DIR:-build-tsan}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-fsanitize=thread -O1 -g" \
  -DCMAKE_C_FLAGS="-fsanitize=thread -O1 -g" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
  -DVARNETTA_BUILD_APP=OFF -DVARNETTA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "${TSAN_JOBS:-$(nproc)}" --target varnetta_core_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$build/tests/varnetta_core_tests" --gtest_filter='DatabaseSearch*'
