#!/usr/bin/env bash
# Builds the application and starts it.
set -euo pipefail
usage() {
  cat <<'USAGE'
usage: scripts/run-app.sh [label.vq ...] [-- label.vq ...]
  Builds the program and starts it, opening the labels given. Every name after -- is a label, also one that
  starts with - (scripts/run-app.sh -- -dash.vq).
  CMAKE_BUILD_PARALLEL_LEVEL: how many build jobs run at once (ninja's default: the cores and two).
  The build folder is build in the project, or the folder VARNETTA_BUILD_DIR names
  (e.g. VARNETTA_BUILD_DIR=$HOME/varnetta-build scripts/run-app.sh, for a clone you cannot write).
  Without a display: xvfb-run -a scripts/run-app.sh, or QT_QPA_PLATFORM=offscreen.
USAGE
}
# The labels are named from where the command was given; the build runs in the project.
absolute() {
  case $1 in
    /*) args+=("$1") ;;
    *) args+=("$PWD/$1") ;;
  esac
}
args=()
while [ $# -gt 0 ]; do
  case $1 in
    -h|--help) usage; exit 0 ;;
    --) shift; args+=(--); for name; do absolute "$name"; done; break ;;
    -*) echo "run-app.sh: unknown option: $1 (a label whose name starts with - goes after --:" \
          "scripts/run-app.sh -- $1)" >&2; usage >&2; exit 2 ;;
    *) absolute "$1"; shift ;;
  esac
done
[ -z "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ] || [[ $CMAKE_BUILD_PARALLEL_LEVEL =~ ^[1-9][0-9]*$ ]] ||
  { echo "run-app.sh: CMAKE_BUILD_PARALLEL_LEVEL is not a number of jobs: $CMAKE_BUILD_PARALLEL_LEVEL" >&2; exit 2; }
cd "$(dirname "$0")/.."
build=${VARNETTA_BUILD_DIR:-build}
. ./scripts/build-env.sh
varnetta_writable "$build" run-app.sh
# Asks for root (through sudo) only when a package is missing.
./scripts/install-deps.sh
build=$(varnetta_tree "$build")
# The test command's configuration: running it afterwards compiles only the tests.
varnetta_configure "$build"
# Without --parallel, so that CMAKE_BUILD_PARALLEL_LEVEL, when set, chooses the jobs (ninja runs in parallel anyway).
cmake --build "$build" --target varnetta
exec "$build/app/varnetta" "${args[@]}"
