#!/usr/bin/env bash
# A build folder outside the project (for a clone its user cannot write) holds a view of the project and the tree
# in its folder build: the compiler is called there exactly as in the tree the tests run from, so the compiler
# cache of that build serves it. The view follows the project's entries, and a folder that holds other files is
# refused by name rather than filled.
#   tests/scripts/build_view_test.sh <project folder> <the tests' build tree>
set -uo pipefail
[ $# -eq 2 ] || { echo "usage: $0 <project folder> <the tests' build tree>" >&2; exit 2; }
project=$(realpath "$1")
ours=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cd "$project" || exit 1
. ./scripts/build-env.sh

# The tree and where it lies: in the project as given, elsewhere in the view's folder build.
# folder | what is there before | expected tree (VIEW: the folder's build) | status | why
cases=(
  'build||build|0|a folder of the project is the tree itself'
  "$work/new||VIEW|0|a new folder outside becomes a view"
  "$work/new||VIEW|0|a view already made is taken again"
  "$work/empty|empty|VIEW|0|an empty folder becomes a view"
  "$work/used|file||1|a folder with files of its own is refused"
)
for row in "${cases[@]}"; do
  IFS='|' read -r folder before expected status why <<<"$row"
  case $before in
    empty) mkdir -p "$folder" ;;
    file) mkdir -p "$folder" && echo old >"$folder/CMakeCache.txt" ;;
  esac
  got=$(varnetta_tree "$folder" 2>"$work/err")
  code=$?
  [ "$expected" != VIEW ] || expected=$folder/build
  [ "$code" -eq "$status" ] || fail "$why: status $code, not $status: $(cat "$work/err")"
  [ "$got" = "$expected" ] || fail "$why: the tree is '$got', not '$expected'"
  if [ "$status" -eq 1 ]; then
    grep -Fq "$folder" "$work/err" || fail "$why: the folder is not named: $(cat "$work/err")"
    [ ! -e "$folder/build" ] || fail "$why: a tree was made in it"
  fi
done
for entry in CMakeLists.txt core app scripts .git; do
  [ "$(readlink "$work/new/$entry")" = "$project/$entry" ] || fail "the view does not link $entry"
done
[ -d "$work/new/build" ] && [ ! -L "$work/new/build" ] || fail "the view's tree is no folder of its own"
# An entry gone from the project goes from the view.
ln -s "$project/no-such-entry" "$work/new/no-such-entry"
varnetta_tree "$work/new" >/dev/null
[ ! -L "$work/new/no-such-entry" ] || fail "a link to an entry gone from the project stays"

# Configured from the view, the tree compiles each source with the command of the tests' own tree.
cache=$ours/CMakeCache.txt
for setting in CMAKE_BUILD_TYPE VARNETTA_WERROR VARNETTA_PCH VARNETTA_UNITY VARNETTA_UNITY_PROGRAM; do
  mine=$(grep -E "^$setting:" "$cache" | cut -d= -f2-)
  case $setting in
    CMAKE_BUILD_TYPE) [ "$mine" = RelWithDebInfo ] ;;
    VARNETTA_WERROR) [ "$mine" = ON ] ;;
    *) [ "$mine" = ON ] ;;
  esac || { echo "the tests' tree is not configured as the test command configures it ($setting=$mine): skipped"
    exit 0; }
done
tree=$work/new/build
varnetta_configure "$tree" || fail "the view's tree is not configured"
grep -Fxq "CMAKE_HOME_DIRECTORY:INTERNAL=$work/new" "$tree/CMakeCache.txt" || fail "the tree is not configured from the view"
varnetta_configured "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNETTA_WERROR=ON ||
  fail "the view's tree is not taken as configured"
# The tree's and the project's own absolute paths differ as the folders do; the compiler cache takes both as
# relative ones (its base folder is the project).
commands() {
  ninja -C "$1" -t commands varnetta_core varnetta_base 2>/dev/null | grep -E ' -c [^ ]+\.(cpp|hxx)' |
    sed -e "s|$1|TREE|g" -e "s|$2|PROJECT|g" | sort
}
commands "$ours" "$(grep -E '^CMAKE_HOME_DIRECTORY:' "$cache" | cut -d= -f2-)" >"$work/ours"
commands "$tree" "$work/new" >"$work/view"
[ -s "$work/ours" ] || fail "no compile command in $ours"
if ! diff -q "$work/ours" "$work/view" >/dev/null; then
  fail "the view's compile commands differ from those of the tests' tree"
  diff "$work/ours" "$work/view" | head -6
fi

echo "build folder views: $failures failure(s) in ${#cases[@]} cases and the compile commands"
[ "$failures" -eq 0 ]
