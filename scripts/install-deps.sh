#!/usr/bin/env bash
# Installs everything a fresh Debian 12 machine lacks to build, run and test Varnetta.
# Run as root; safe to run again.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

packages=(
  build-essential cmake ninja-build pkg-config ccache git
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev libqt6svg6 libgl-dev
  qt6-l10n-tools qt6-tools-dev-tools
  libzint-dev zlib1g-dev libminizip-dev libcups2-dev libusb-1.0-0-dev uuid-dev libfontconfig-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libzxing-dev
  cups cups-bsd cups-client printer-driver-cups-pdf poppler-utils
  xvfb xauth fonts-dejavu-core
  python3 python3-fonttools
  desktop-file-utils shared-mime-info
)

# One query for every package: a machine that has them all starts the build at once.
declare -A installed=()
while read -r p; do installed[$p]=1; done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '/ install ok installed$/ {print $1}')
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: run as root to install: ${missing[*]}" >&2
    exit 1
  fi
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
