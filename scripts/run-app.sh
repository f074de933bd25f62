#!/usr/bin/env bash
# Builds the application and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
# Asks for root (through sudo) only when a package is missing.
./scripts/install-deps.sh
build=${VARNETTA_BUILD_DIR:-build}
# The test command's configuration: running it afterwards compiles only the tests.
. ./scripts/build-env.sh
varnetta_configure "$build"
cmake --build "$build" --parallel --target varnetta
exec "$build/app/varnetta" "$@"
