#!/usr/bin/env bash
# The run and test commands configure their build folder only when it is not configured already, from this
# project, with the same values (configuring takes seconds on every run); any difference must configure it again.
# cmake is stood in for; each case gives the folder's cache and the values asked for.
#   tests/scripts/configure_once_test.sh <project folder>
set -uo pipefail
project=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/stubs" "$work/tree"
printf '#!/bin/sh\necho "cmake $*" >>"%s/calls.log"\n' "$work" >"$work/stubs/cmake"
chmod +x "$work/stubs/cmake"

# The cache a configure of the tree with the commands' values writes (the lines that matter).
configured() {
  printf '%s\n' "CMAKE_HOME_DIRECTORY:INTERNAL=$work/tree" 'CMAKE_GENERATOR:INTERNAL=Ninja' \
    'CMAKE_BUILD_TYPE:STRING=RelWithDebInfo' 'VARNETTA_WERROR:BOOL=ON' 'VARNETTA_UNITY:BOOL=ON'
}

# what the folder holds | extra values asked for | expected: kept or configured | why
cases=(
  'cache ninja||kept|the same values: nothing to configure'
  'cache ninja|-DVARNETTA_UNITY=ON|kept|an extra value the cache already holds'
  'cache ninja|-DVARNETTA_UNITY=OFF|configured|an extra value the cache holds otherwise'
  'cache ninja|-DVARNETTA_BUILD_BENCH=OFF|configured|a value the cache does not hold'
  'cache||configured|a configure that stopped before writing the build files'
  '||configured|an empty folder'
  'release ninja||configured|another build type'
  'other ninja||configured|a folder configured from another clone'
  'make ninja||configured|another generator'
)

failures=0
for row in "${cases[@]}"; do
  IFS='|' read -r holds extra expected why <<<"$row"
  rm -rf "$work/tree/build" "$work/calls.log"
  mkdir -p "$work/tree/build"
  cache=$work/tree/build/CMakeCache.txt
  for part in $holds; do
    case $part in
      cache) configured >"$cache" ;;
      ninja) : >"$work/tree/build/build.ninja" ;;
      release) configured | sed 's/=RelWithDebInfo$/=Release/' >"$cache" ;;
      other) configured | sed "s|^CMAKE_HOME_DIRECTORY:INTERNAL=.*|CMAKE_HOME_DIRECTORY:INTERNAL=/elsewhere|" >"$cache" ;;
      make) configured | sed 's/=Ninja$/=Unix Makefiles/' >"$cache" ;;
    esac
  done
  # shellcheck disable=SC2086 # the extra values are words
  (cd "$work/tree" && PATH="$work/stubs:$PATH" && . "$project/scripts/build-env.sh" &&
    varnetta_configure build $extra)
  if grep -q -- '-S \. -B build' "$work/calls.log" 2>/dev/null; then got=configured; else got=kept; fi
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $why: expected $expected, got $got"
    failures=$((failures + 1))
  fi
done
echo "configure once: $failures failure(s) in ${#cases[@]} cases"
[ "$failures" -eq 0 ]
