#!/usr/bin/env bash
# Test programs under ThreadSanitizer, each run whole in shuffled order (scripts/whole-runs.sh): the database
# search, the print server's worker, the printer list and the text-file reader run threads of their own. Built with
# clang like scripts/sanitize.sh; the printing tests use the private CUPS server. Qt and the libraries below it are
# not built with the sanitizer: scripts/tsan.supp names what of theirs it cannot see. Tests that start a child
# through QProcess skip in this build.
# CI runs the three whose tests drive those threads: core (the search), print (the worker, the list, the reader)
# and dialogs (the search's dialog, which takes the search's results on the window's thread).
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
  cat <<'EOF'
usage: scripts/tsan.sh [--build-all] [--build-only] [program ...]
  Builds test programs under ThreadSanitizer (in build-tsan, or VARNETTA_TSAN_DIR) and runs each whole.
  program: core, kit, app (the interface's programs, one per room) or a room's name (base canvas editors
           dialogs panes print shell), as scripts/whole-runs.sh names them; core kit app by default.
  --build-all: build every program, whichever of them then runs, so that one not run still has to build.
  --build-only: build them and run none (CI builds the tree while the test command runs).
  TSAN_JOBS: parallel build jobs (the machine's cores by default).
  The runs take scripts/whole-runs.sh's settings (VARNETTA_SHUFFLE_SEED, VARNETTA_WHOLE_RUN_LIMIT).
EOF
}
build=${VARNETTA_TSAN_DIR:-build-tsan}
build_all=false
build_only=false
programs=()
read -ra rooms < <(sed -nE 's/^[[:space:]]*set\(VARNETTA_ROOMS[[:space:]]+([^)]*)\).*/\1/p' cmake/Rooms.cmake)
for arg in "$@"; do
  case $arg in
    -h | --help) usage; exit 0 ;;
    --build-all) build_all=true ;;
    --build-only) build_only=true ;;
    -*) echo "tsan: no option $arg" >&2; usage >&2; exit 2 ;;
    *)
      case " core kit app ${rooms[*]} " in
        *" $arg "*) programs+=("$arg") ;;
        *) echo "tsan: no test program is called $arg" >&2; usage >&2; exit 2 ;;
      esac
      ;;
  esac
done
[ ${#programs[@]} -gt 0 ] || programs=(core kit app)
jobs=${TSAN_JOBS:-$(nproc)}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "tsan: TSAN_JOBS is not a number of jobs" >&2; exit 2; }
targets=()
for name in $($build_all && echo core kit app || echo "${programs[@]}"); do
  if [ "$name" = app ]; then targets+=(varnetta_app_test_programs); else targets+=("varnetta_${name}_tests"); fi
done
. ./scripts/build-env.sh
varnetta_writable "$build" "tsan.sh${*:+ $*}" VARNETTA_TSAN_DIR
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARNETTA_TSAN=ON \
  -DVARNETTA_BUILD_BENCH=OFF -DVARNETTA_UNITY_PROGRAM=ON >/dev/null
cmake --build "$build" --parallel "$jobs" --target "${targets[@]}"
! $build_only || exit 0
. ./scripts/cups-env.sh
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
./scripts/whole-runs.sh "$build" "${programs[@]}"
