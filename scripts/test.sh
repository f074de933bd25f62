#!/usr/bin/env bash
# Builds everything and runs every test, after installing what the machine lacks.
# The printing tests talk to a private CUPS server started here (or by .ci/run) and stopped at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
# Asks for root (through sudo) only when a package is missing.
./scripts/install-deps.sh
build=${VARNETTA_BUILD_DIR:-build}
. ./scripts/build-env.sh
varnetta_configure "$build"
cmake --build "$build" --parallel
. ./scripts/cups-env.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300
