#!/usr/bin/env bash
# Every test program (core, kit and the application) under AddressSanitizer and UndefinedBehaviorSanitizer,
# each run whole in shuffled order (scripts/whole-runs.sh). Built with clang, which compiles the Qt-heavy
# sources in half the time gcc needs at this level; the printing tests use the private CUPS server. The tree
# (scripts/build-env.sh) also builds the fuzz targets, which scripts/fuzz.sh then runs.
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
  cat <<'EOF'
usage: scripts/sanitize.sh [build | run]
  Builds every test program and fuzz target under AddressSanitizer and UndefinedBehaviorSanitizer (in build-asan,
  or VARNETTA_ASAN_DIR) and runs each test program whole; "build" only builds the tree, "run" only runs its
  programs. The runs take scripts/whole-runs.sh's settings (VARNETTA_SHUFFLE_SEED, VARNETTA_WHOLE_RUN_LIMIT).
  CMAKE_BUILD_PARALLEL_LEVEL: how many build jobs run at once (ninja's default: the cores and two).
EOF
}
build=${VARNETTA_ASAN_DIR:-build-asan}
[ $# -le 1 ] || { echo "sanitize: one phase at most, not: $*" >&2; usage >&2; exit 2; }
phase=${1:-all}
case $phase in
  -h | --help) usage; exit 0 ;;
  all | build | run) ;;
  *) echo "sanitize: no phase or option $phase" >&2; usage >&2; exit 2 ;;
esac
. ./scripts/build-env.sh
varnetta_writable "$build" "sanitize.sh${1:+ $1}" VARNETTA_ASAN_DIR
if [ "$phase" != run ]; then
  varnetta_configure_sanitizer_tree "$build"
  # Without --parallel, so that CMAKE_BUILD_PARALLEL_LEVEL, when set, chooses the jobs.
  cmake --build "$build"
fi
[ "$phase" != build ] || exit 0
. ./scripts/cups-env.sh
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
# The memory program counts allocations and owns the allocator, which the address sanitizer replaces: its tests
# skip here and run whole in the plain build (.ci/run).
./scripts/whole-runs.sh "$build" core kit app
