#!/usr/bin/env bash
# Test programs under ThreadSanitizer, each run whole in shuffled order (scripts/whole-runs.sh): the database
# search, the print server's worker, the printer list and the text-file reader run threads of their own. Built with
# clang like scripts/sanitize.sh; the printing tests use the private CUPS server. Qt and the libraries below it are
# not built with the sanitizer: scripts/tsan.supp names what of theirs it cannot see. Tests that start a child
# through QProcess skip in this build.
#   scripts/tsan.sh [--build-all] [core kit app <room> ...: the programs, as scripts/whole-runs.sh names them; all
#                   by default]
# --build-all builds every program, whichever of them it then runs, so that one not run still has to build.
# CI runs the two whose tests drive those threads: core (the search) and print (the worker, the list, the reader).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VARNETTA_TSAN_DIR:-build-tsan}
build_all=false
if [ "${1:-}" = --build-all ]; then
  build_all=true
  shift
fi
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(core kit app)
targets=()
for name in $($build_all && echo core kit app || echo "${programs[@]}"); do
  if [ "$name" = app ]; then targets+=(varnetta_app_test_programs); else targets+=("varnetta_${name}_tests"); fi
done
. ./scripts/build-env.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARNETTA_TSAN=ON \
  -DVARNETTA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "${TSAN_JOBS:-$(nproc)}" --target "${targets[@]}"
. ./scripts/cups-env.sh
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
./scripts/whole-runs.sh "$build" "${programs[@]}"
