#!/usr/bin/env bash
# Builds everything and runs every test, after installing what the machine lacks.
# The printing tests talk to a private CUPS server started here (or by .ci/run) and stopped at the end.
# After the build, the layer check reads the compiler's own dependency lists (scripts/check-layers.sh --deps), and
# the file-call check the calls of the program's objects that this build made.
set -euo pipefail
usage() {
  cat <<'USAGE'
usage: scripts/test.sh
  Builds the program, the tests and the benchmarks and runs every test (CTest).
  The build folder is build in the project, or the folder VARNETTA_BUILD_DIR names
  (e.g. VARNETTA_BUILD_DIR=$HOME/varnetta-build scripts/test.sh, for a clone you cannot write).
  One test or a few: ctest --test-dir build -R <name> (see the README).
  CMAKE_BUILD_PARALLEL_LEVEL: how many build jobs and tests run at once (the cores by default).
  VARNETTA_LEAVE_OUT: test programs whose tests are built but not run, by name, separated by spaces
  (e.g. varnetta_memory_tests, which CI runs whole afterwards).
USAGE
}
case ${1:-} in
  '') ;;
  -h|--help) usage; exit 0 ;;
  *) echo "test.sh: takes no arguments: $1" >&2; usage >&2; exit 2 ;;
esac
for program in ${VARNETTA_LEAVE_OUT:-}; do
  [[ $program =~ ^varnetta_[a-z]+_tests$ ]] ||
    { echo "test.sh: VARNETTA_LEAVE_OUT takes test programs (varnetta_<name>_tests): $program" >&2; exit 2; }
done
cd "$(dirname "$0")/.."
build=${VARNETTA_BUILD_DIR:-build}
. ./scripts/build-env.sh
varnetta_writable "$build" test.sh
# Asks for root (through sudo) only when a package is missing.
./scripts/install-deps.sh
build=$(varnetta_tree "$build")
varnetta_configure "$build"
# Without --parallel, so that CMAKE_BUILD_PARALLEL_LEVEL, when set, chooses the jobs (ninja runs in parallel anyway).
[ -z "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ] || [[ $CMAKE_BUILD_PARALLEL_LEVEL =~ ^[1-9][0-9]*$ ]] ||
  { echo "test.sh: CMAKE_BUILD_PARALLEL_LEVEL is not a number of jobs: $CMAKE_BUILD_PARALLEL_LEVEL" >&2; exit 2; }
cmake --build "$build"
./scripts/check-layers.sh --deps "$build"
./scripts/check-file-calls.sh --build "$build" "$(varnetta_source "$build")"
. ./scripts/cups-env.sh
export QT_QPA_PLATFORM=offscreen
# A program is left out by its label (each program's tests carry its name); a name that labels no test is refused,
# so that a typo does not quietly run everything.
left_out=()
if [ -n "${VARNETTA_LEAVE_OUT:-}" ]; then
  labels=$(ctest --test-dir "$build" --print-labels | sed -n 's/^  //p')
  names=()
  for program in $VARNETTA_LEAVE_OUT; do
    grep -Fxq -- "$program" <<<"$labels" ||
      { echo "test.sh: VARNETTA_LEAVE_OUT names no test program: $program" >&2; exit 2; }
    names+=("$program")
  done
  left_out=(--label-exclude "^($(IFS='|'; echo "${names[*]}"))\$")
fi
# Some tests start this script with stand-ins for ctest: the choice is this run's, not theirs.
unset VARNETTA_LEAVE_OUT
ctest --test-dir "$build" --output-on-failure --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --timeout 300 \
  "${left_out[@]}"
