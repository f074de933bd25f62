#!/usr/bin/env bash
# The core, kit and application test programs under ThreadSanitizer, each run whole in shuffled order
# (scripts/whole-runs.sh): the database search, the print server's worker, the printer list and the text-file
# reader run threads of their own. Built with clang like scripts/sanitize.sh; the printing tests use the private
# CUPS server. Qt and the libraries below it are not built with the sanitizer: scripts/tsan.supp names what of
# theirs it cannot see. Tests that start a child through QProcess skip in this build.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VARNETTA_TSAN_DIR:-build-tsan}
. ./scripts/build-env.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARNETTA_TSAN=ON \
  -DVARNETTA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "${TSAN_JOBS:-$(nproc)}" --target varnetta_core_tests varnetta_kit_tests \
  varnetta_app_test_programs
. ./scripts/cups-env.sh
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
./scripts/whole-runs.sh "$build" core kit app
