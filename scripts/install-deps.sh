#!/usr/bin/env bash
# Installs everything a fresh Debian 12 machine lacks to build, run and test Varnetta; safe to run again.
# Anyone may run it: the check for missing packages is one query that needs no root, so a machine that has them
# all goes on at once, with no password asked. Only when something is missing does it name what and why, and
# install it as root: directly when run as root, else through sudo.
#   scripts/install-deps.sh [--check]     (--check: name what is missing and fail, install nothing)
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
usage() {
  echo "usage: scripts/install-deps.sh [--check]"
  echo "  Installs the Debian packages that are missing (as root, or through sudo); --check only names them."
}
case ${1:-} in
  ''|--check) ;;
  -h|--help) usage; exit 0 ;;
  *) echo "install-deps: unknown argument: $1" >&2; usage >&2; exit 2 ;;
esac
if [ $# -gt 1 ]; then
  echo "install-deps: one argument at most" >&2
  usage >&2
  exit 2
fi

# What each group of packages is for | the packages.
groups=(
  'to compile the program|build-essential cmake ninja-build pkg-config ccache git'
  'to build and link the sanitizer and fuzz trees|clang libclang-rt-14-dev lld'
  'for the Qt 6 interface|qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev libqt6svg6 libgl-dev'
  'to show the window in a Wayland session|qt6-wayland'
  'for the translations|qt6-l10n-tools qt6-tools-dev-tools'
  'for barcodes, ZIP files, printing, USB, identifiers and fonts|libzint-dev zlib1g-dev libminizip-dev libcups2-dev libusb-1.0-0-dev uuid-dev libfontconfig-dev'
  'for the tests and benchmarks|libgtest-dev libgmock-dev googletest libbenchmark-dev libzxing-dev'
  'to show where a test run past its time limit waited|gdb'
  'for the private print server of the tests|cups cups-bsd cups-client printer-driver-cups-pdf poppler-utils'
  'for tests and runs without a display|xvfb xauth fonts-dejavu-core'
  'for the resource generator and the unit check|python3 python3-fonttools'
  'to install the menu entry and the file type|desktop-file-utils shared-mime-info'
)

packages=()
for group in "${groups[@]}"; do
  read -ra names <<<"${group#*|}"
  packages+=("${names[@]}")
done

declare -A installed=()
while read -r p; do installed[$p]=1; done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '/ install ok installed$/ {print $1}')
missing=()
for group in "${groups[@]}"; do
  read -ra names <<<"${group#*|}"
  lacking=()
  for p in "${names[@]}"; do
    [ -n "${installed[$p]:-}" ] || lacking+=("$p")
  done
  if [ ${#lacking[@]} -gt 0 ]; then
    echo "install-deps: missing ${lacking[*]} (needed ${group%%|*})" >&2
    missing+=("${lacking[@]}")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
[ "${1:-}" = --check ] && exit 1

if [ "$(id -u)" -ne 0 ]; then
  # sudo may ask for a password, which needs a terminal; without one, say what to run instead of hanging on it.
  if ! command -v sudo >/dev/null; then
    echo "install-deps: installing them needs root: run $0 as root" >&2
    exit 1
  fi
  if ! sudo -n true 2>/dev/null && ! [ -t 0 ]; then
    echo "install-deps: installing them needs root, and sudo needs a terminal to ask for the password:" >&2
    echo "  run 'sudo $0' in a terminal, then this command again" >&2
    exit 1
  fi
  echo "install-deps: installing them as root through sudo" >&2
  exec sudo "$0" "$@"
fi
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
