#!/usr/bin/env bash
# The core linked alone refuses a call into the program: a tree of the project's own build files (the top
# CMakeLists.txt, cmake/, core/ and kit/), with one core source that calls a function only the program defines,
# must fail to link varnetta_core_alone, and the same tree without the call must link. A core link that lets an
# undefined symbol through would let the core call upwards unseen, whatever the static link of the program finds.
#   tests/scripts/core_link_alone_test.sh <project folder>
set -uo pipefail
[ $# -eq 1 ] && [ -d "$1" ] || { echo "usage: $0 <project folder>" >&2; exit 2; }
project=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree

mkdir -p "$tree"/core/{settings,label} "$tree"/kit/usb
cp "$project/CMakeLists.txt" "$tree/"
cp -r "$project/cmake" "$tree/"
cp "$project/core/CMakeLists.txt" "$tree/core/"
cp "$project"/core/settings/BuildFolders.h "$project"/core/settings/BuildFolders.cpp.in "$tree/core/settings/"
cp "$project/kit/CMakeLists.txt" "$tree/kit/"
echo 'int usbKit() { return 0; }' >"$tree/kit/usb/Usb.cpp"
printf '%s\n' '// A core source.' 'int coreLabel() { return 1; }' >"$tree/core/label/Label.cpp"

failures=0
if ! cmake -S "$tree" -B "$tree/build" -G Ninja -DVARNETTA_BUILD_APP=OFF -DVARNETTA_BUILD_TESTS=OFF \
  -DVARNETTA_BUILD_BENCH=OFF >"$work/log" 2>&1; then
  cat "$work/log"
  echo "FAIL: the tree does not configure"
  exit 1
fi
if ! cmake --build "$tree/build" --target varnetta_core_alone >"$work/log" 2>&1; then
  cat "$work/log"
  echo "FAIL: the core alone does not link without a call into the program"
  failures=$((failures + 1))
fi

# The program's own function, called from the core.
cat >>"$tree/core/label/Label.cpp" <<'EOF'
class TukBundle {
public:
    static TukBundle& mainBundle();
};
void coreReachesUp() { TukBundle::mainBundle(); }
EOF
if cmake --build "$tree/build" --target varnetta_core_alone >"$work/log" 2>&1; then
  echo "FAIL: the core alone links with a call into the program"
  failures=$((failures + 1))
elif ! grep -q 'TukBundle::mainBundle' "$work/log"; then
  cat "$work/log"
  echo "FAIL: the link failed, but not naming the call into the program"
  failures=$((failures + 1))
fi

echo "core-link-alone: $failures failure(s) in 2 links"
[ "$failures" -eq 0 ]
