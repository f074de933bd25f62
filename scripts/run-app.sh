#!/usr/bin/env bash
# Builds the application and starts it.
set -euo pipefail
usage() {
  cat <<'USAGE'
usage: scripts/run-app.sh [label.vq ...] [-- program arguments]
  Builds the program and starts it, opening the labels given.
  The build folder is build in the project, or the folder VARNETTA_BUILD_DIR names
  (e.g. VARNETTA_BUILD_DIR=$HOME/varnetta-build scripts/run-app.sh, for a clone you cannot write).
  Without a display: xvfb-run -a scripts/run-app.sh, or QT_QPA_PLATFORM=offscreen.
USAGE
}
args=()
while [ $# -gt 0 ]; do
  case $1 in
    -h|--help) usage; exit 0 ;;
    --) shift; args+=("$@"); break ;;
    -*) echo "run-app.sh: unknown option: $1 (put the program's own options after --)" >&2; usage >&2; exit 2 ;;
    /*) args+=("$1"); shift ;;
    # The labels are named from where the command was given; the build runs in the project.
    *) args+=("$PWD/$1"); shift ;;
  esac
done
cd "$(dirname "$0")/.."
build=${VARNETTA_BUILD_DIR:-build}
. ./scripts/build-env.sh
varnetta_writable "$build" run-app.sh
# Asks for root (through sudo) only when a package is missing.
./scripts/install-deps.sh
# The test command's configuration: running it afterwards compiles only the tests.
varnetta_configure "$build"
cmake --build "$build" --parallel --target varnetta
exec "$build/app/varnetta" "${args[@]}"
