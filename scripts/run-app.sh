#!/usr/bin/env bash
# Builds the application and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -eq 0 ]; then ./scripts/install-deps.sh
elif command -v sudo >/dev/null; then sudo ./scripts/install-deps.sh; fi
build=${VARNETTA_BUILD_DIR:-build}
# The test command's configuration: running it afterwards compiles only the tests.
. ./scripts/build-env.sh
varnetta_configure "$build"
cmake --build "$build" --parallel --target varnetta
exec "$build/app/varnetta" "$@"
