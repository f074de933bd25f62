#!/usr/bin/env bash
# The layer checker on small trees: each way of naming a higher or a peer folder must fail the check, and the
# allowed forms must pass. A checker that misses one include form lets a wrong dependency in unseen.
# Each case runs both ways: on the include lines, and (--deps) on the compiler's own lists after ninja has built the
# tree, which no form escapes; a form only the compiler resolves (a macro) is expected to pass the text.
#   tests/scripts/check_layers_test.sh <path to check-layers.sh>
set -uo pipefail
checker=$(realpath "$1")
rooms=$(realpath "$(dirname "$checker")/../cmake/Rooms.cmake")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# gcc takes two headers of the same text and time for one under #pragma once: each says its own name.
header() {
  printf '#pragma once\n// %s\n' "$1" >"$1"
}

# A tree with one source per folder and the headers the cases name.
plant() {
  local root=$1
  rm -rf "$root"
  mkdir -p "$root"/app/{base,canvas,editors,dialogs,panes,print,shell} "$root"/core/label "$root"/kit "$root"/cmake
  cp "$rooms" "$root/cmake/Rooms.cmake"
  for folder in base canvas editors dialogs panes print shell; do
    header "$root/app/$folder/Header.h"
    echo '#include "app/base/Header.h"' >"$root/app/$folder/Source.cpp"
  done
  mkdir -p "$root"/tests/app/{canvas,shell,journeys,program,window/canvas}
  for folder in canvas shell journeys program window/canvas; do
    echo '#include "app/base/Header.h"' >"$root/tests/app/$folder/Source_test.cpp"
  done
  header "$root/tests/app/shell/Fixture.h"
  printf '%s\n' '#include <string>' '#include "Table.inc"' >"$root/core/label/Source.cpp"
  echo '// rows' >"$root/core/label/Table.inc"
  mkdir -p "$root"/tests/core/label
  echo '#include "core/label/Source.h"' >"$root/tests/core/label/Source_test.cpp"
  echo '#include "core/label/Source.h"' >"$root/kit/Source.cpp"
  header "$root/core/label/Source.h"
  printf '%s\n' '#pragma once' 'class LabelManager {' 'public:' '    static LabelManager* GetInstance();' \
    '    static LabelManager* PeekInstance() { return sInstance; }' '};' >"$root/core/label/LabelManager.h"
}

# Preprocesses every source of the tree with ninja, which keeps the compiler's dependency lists as a build does; a
# source that does not preprocess leaves no list, so a case that needs the compiler gives only lines that do.
qt_flags=$(pkg-config --cflags Qt6Core 2>/dev/null || true)
build() {
  local root=$1 source object
  mkdir -p "$root/build"
  {
    echo 'rule cxx'
    echo "  command = g++ -std=c++20 -E -MD -MF \$out.d -I$root -I$root/tests $qt_flags \$in -o \$out"
    echo '  depfile = $out.d'
    echo '  deps = gcc'
    (cd "$root" && find app core kit tests -name '*.cpp') | while read -r source; do
      object=${source//\//_}.o
      echo "build $object: cxx $root/$source"
    done
  } >"$root/build/build.ninja"
  ninja -C "$root/build" -j 2 >"$root/build/log" 2>&1 || { cat "$root/build/log"; return 1; }
}

# file | text added to it (\n: a new line) | expected of the text | expected of the compiler's lists (- for a
# line that does not compile here) | why
cases=(
  'app/canvas/Source.cpp|#include "app/shell/Header.h"|fail|fail|the project form, upwards'
  'app/canvas/Source.cpp|#include <app/shell/Header.h>|fail|fail|angle brackets, upwards'
  'app/canvas/Source.cpp|#include "../shell/Header.h"|fail|fail|relative to the file, upwards'
  'app/canvas/Source.cpp|#include "../canvas/../shell/Header.h"|fail|fail|a relative path that wanders'
  'app/canvas/Source.cpp|  #  include "app/shell/Header.h"|fail|fail|spaces around the hash'
  'app/panes/Source.cpp|#include "../print/Header.h"|fail|fail|a peer, relative'
  'app/panes/Source.cpp|#include <app/print/Header.h>|fail|fail|a peer, angle brackets'
  'core/label/Source.cpp|#include "../../app/base/Header.h"|fail|fail|the core reaching the application, relative'
  'core/label/Source.cpp|#include <app/base/Header.h>|fail|fail|the core reaching the application, angle brackets'
  'kit/Source.cpp|#include "app/base/Header.h"|fail|fail|the kit reaching the application'
  'app/shell/Source.cpp|#include "../canvas/Header.h"|pass|pass|downwards, relative'
  'app/shell/Source.cpp|#include <app/print/Header.h>|pass|pass|downwards, angle brackets'
  'app/canvas/Source.cpp|#include "Header.h"|pass|pass|a header beside the file'
  'app/canvas/Source.cpp|#include <QString>|pass|-|a library header'
  'app/canvas/Source.cpp|auto* m = LabelManager::GetInstance();|fail|-|a manager reached past the services'
  'app/canvas/Source.cpp|auto* m = LabelManager::PeekInstance();|fail|-|any static accessor is a side door'
  'app/panes/Source.cpp|auto* m = LabelManager :: PeekInstance ();|fail|-|spaces do not hide it'
  'app/canvas/Source.cpp|auto get = &LabelManager::GetInstance;|fail|-|nor does taking its address'
  'app/canvas/Source.cpp|auto* s = TukAppServices::instance();|pass|-|the services are the road'
  'app/shell/Source.cpp|auto* m = LabelManager::GetInstance();|pass|-|the shell binds the core'
  'app/shell/Source.cpp|auto* m = LabelManager::PeekInstance();|pass|-|the shell binds the core, any accessor'
  'tests/app/canvas/Source_test.cpp|#include "app/shell/Header.h"|fail|fail|a canvas test reaching the shell'
  'tests/app/canvas/Source_test.cpp|#include "app/shell/Fixture.h"|fail|fail|a canvas test taking a fixture of the shell'
  'tests/app/canvas/Source_test.cpp|#include "../shell/Fixture.h"|fail|fail|the same, relative'
  'tests/app/canvas/Source_test.cpp|#include "app/canvas/Header.h"|pass|pass|a test of its own room'
  'tests/app/window/canvas/Source_test.cpp|#include "app/shell/Fixture.h"|pass|pass|a window test is the shell'"'"'s'
  'tests/app/canvas/Source_test.cpp|#include "app/window/canvas/Header.h"|fail|-|a canvas test taking the window tests'"'"' support'
  'tests/app/journeys/Source_test.cpp|#include "app/shell/Header.h"|pass|pass|a journey is the shell'"'"'s'
  'tests/app/program/Source_test.cpp|#include "app/shell/Fixture.h"|pass|pass|a test of the program'"'"'s starts is the shell'"'"'s'
  'core/label/Source.cpp|#define MENU_HEADER "app/shell/Header.h"\n#include MENU_HEADER|pass|fail|an include through a macro, which only the compiler expands'
  'core/label/Source.cpp|#include /* the menu enum */ "app/shell/Header.h"|fail|fail|a comment inside the include'
  'core/label/Source.cpp|/* the menu */ #include "app/shell/Header.h"|fail|fail|a comment before the hash'
  'core/label/Table.inc|#include "../../app/shell/Header.h"|fail|fail|a .inc file the core includes'
  'tests/core/label/Source_test.cpp|#include "app/shell/Header.h"|fail|fail|a core test reaching the application'
  'tests/core/label/Source_test.cpp|#include "../../../app/base/Header.h"|fail|fail|a core test reaching the application, relative'
  'core/label/Source.cpp|#include <QtGlobal>|fail|fail|the core reaching Qt'
  'kit/Source.cpp|#include <QtGlobal>|fail|fail|the kit reaching Qt'
  'kit/Source.cpp|#include <QtCore/QString>|fail|fail|the kit reaching Qt by its module folder'
  'core/label/Source.cpp|// #include "app/shell/Header.h"|pass|pass|an include in a comment is no include'
)

failures=0
plant "$work/tree"
if ! "$checker" "$work/tree" >/dev/null; then
  echo "FAIL: the clean tree does not pass"
  failures=$((failures + 1))
fi
plant "$work/tree"
if ! build "$work/tree" || ! "$checker" --deps "$work/tree/build" "$work/tree" >"$work/out" 2>&1; then
  echo "FAIL: the clean tree does not pass the compiler's lists"
  cat "$work/out"
  failures=$((failures + 1))
fi
# One case in a tree of its own; its failures go to fail.<n>, its runs to runs.<n>.
run_case() {
  local n=$1 row=$2 tree="$work/case$1" out="$work/out$1" file text expected expected_deps why got runs=0
  IFS='|' read -r file text expected expected_deps why <<<"$row"
  plant "$tree"
  printf '%b\n' "$text" >>"$tree/$file"
  {
    if "$checker" "$tree" >"$out" 2>&1; then got=pass; else got=fail; fi
    runs=$((runs + 1))
    if [ "$got" != "$expected" ]; then
      echo "FAIL: $file: $text: expected $expected from the text, got $got ($why)"
      cat "$out"
    fi
    if [ "$expected_deps" != - ]; then
      if ! build "$tree"; then
        echo "FAIL: $file: $text: the tree does not build ($why)"
      else
        if "$checker" --deps "$tree/build" "$tree" >"$out" 2>&1; then got=pass; else got=fail; fi
        runs=$((runs + 1))
        if [ "$got" != "$expected_deps" ]; then
          echo "FAIL: $file: $text: expected $expected_deps from the compiler's lists, got $got ($why)"
          cat "$out"
        fi
      fi
    fi
  } >"$work/fail.$n" 2>&1
  echo "$runs" >"$work/runs.$n"
  rm -rf "$tree"
}

# The cases run side by side, a few at a time: each builds a small tree, and most of the time goes to starting
# programs.
side_by_side=$(( $(nproc) / 2 ))
[ "$side_by_side" -ge 1 ] || side_by_side=1
for n in "${!cases[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$side_by_side" ]; do wait -n || true; done
  run_case "$n" "${cases[$n]}" &
done
wait
runs=0
for n in "${!cases[@]}"; do
  if [ ! -s "$work/runs.$n" ]; then
    echo "FAIL: case $n did not finish: ${cases[$n]}"
    failures=$((failures + 1))
    continue
  fi
  runs=$((runs + $(cat "$work/runs.$n")))
  if [ -s "$work/fail.$n" ]; then
    cat "$work/fail.$n"
    failures=$((failures + $(grep -c '^FAIL:' "$work/fail.$n")))
  fi
done

# A tree that was never built has no lists: the compiler's check must not pass it for want of anything to read.
plant "$work/tree"
mkdir -p "$work/tree/build"
printf 'rule cxx\n  command = true\n' >"$work/tree/build/build.ninja"
if "$checker" --deps "$work/tree/build" "$work/tree" >/dev/null 2>&1; then
  echo "FAIL: a tree that was never built passes the compiler's check"
  failures=$((failures + 1))
fi

plant "$work/tree"
mkdir -p "$work/tree/app/extra"
if "$checker" "$work/tree" >/dev/null 2>&1; then
  echo "FAIL: a folder outside the layer order passes"
  failures=$((failures + 1))
fi

plant "$work/tree"
mkdir -p "$work/tree/tests/app/extra"
if "$checker" "$work/tree" >/dev/null 2>&1; then
  echo "FAIL: a test folder outside the layer order passes"
  failures=$((failures + 1))
fi

# The order is the build's own (cmake/Rooms.cmake): a peer include that it makes a downward one passes, and a
# tree without the file cannot be checked.
plant "$work/tree"
echo '#include "../panes/Header.h"' >>"$work/tree/app/print/Source.cpp"
sed -i -E 's/^set\(room_below_print .*\)/set(room_below_print dialogs panes)/' "$work/tree/cmake/Rooms.cmake"
if ! "$checker" "$work/tree" >"$work/out" 2>&1; then
  echo "FAIL: print may include panes once the build links panes below print"
  cat "$work/out"
  failures=$((failures + 1))
fi
plant "$work/tree"
rm "$work/tree/cmake/Rooms.cmake"
if "$checker" "$work/tree" >/dev/null 2>&1; then
  echo "FAIL: a tree without cmake/Rooms.cmake passes"
  failures=$((failures + 1))
fi

echo "check-layers: $failures failure(s) in $((runs + 7)) runs"
[ "$failures" -eq 0 ]
