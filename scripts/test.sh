#!/usr/bin/env bash
# Builds everything and runs every test. Installs what the machine lacks when run as root.
# The printing tests talk to a private CUPS server started here (or by .ci/run) and stopped at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -eq 0 ]; then ./scripts/install-deps.sh
elif command -v sudo >/dev/null; then sudo ./scripts/install-deps.sh; fi
build=${VARNETTA_BUILD_DIR:-build}
. ./scripts/build-env.sh
varnetta_configure "$build"
cmake --build "$build" --parallel
. ./scripts/cups-env.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300
