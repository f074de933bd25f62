#!/usr/bin/env bash
# The layer checker on small trees: each way of naming a higher or a peer folder must fail the check, and the
# allowed forms must pass. A checker that misses one include form lets a wrong dependency in unseen.
#   tests/scripts/check_layers_test.sh <path to check-layers.sh>
set -uo pipefail
checker=$(realpath "$1")
rooms=$(realpath "$(dirname "$checker")/../cmake/Rooms.cmake")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A tree with one source per folder and the headers the cases name.
plant() {
  local root=$1
  rm -rf "$root"
  mkdir -p "$root"/app/{base,canvas,editors,dialogs,panes,print,shell} "$root"/core/label "$root"/kit "$root"/cmake
  cp "$rooms" "$root/cmake/Rooms.cmake"
  for folder in base canvas editors dialogs panes print shell; do
    echo '#pragma once' >"$root/app/$folder/Header.h"
    echo '#include "app/base/Header.h"' >"$root/app/$folder/Source.cpp"
  done
  mkdir -p "$root"/tests/app/{canvas,shell,journeys,window/canvas}
  for folder in canvas shell journeys window/canvas; do
    echo '#include "app/base/Header.h"' >"$root/tests/app/$folder/Source_test.cpp"
  done
  echo '#pragma once' >"$root/tests/app/shell/Fixture.h"
  echo '#include <string>' >"$root/core/label/Source.cpp"
  echo '#include "core/label/Source.h"' >"$root/kit/Source.cpp"
  echo '#pragma once' >"$root/core/label/Source.h"
  printf '%s\n' '#pragma once' 'class LabelManager {' 'public:' '    static LabelManager* GetInstance();' \
    '    static LabelManager* PeekInstance() { return sInstance; }' '};' >"$root/core/label/LabelManager.h"
}

# file | line added to it | expected: pass or fail | why
cases=(
  'app/canvas/Source.cpp|#include "app/shell/Header.h"|fail|the project form, upwards'
  'app/canvas/Source.cpp|#include <app/shell/Header.h>|fail|angle brackets, upwards'
  'app/canvas/Source.cpp|#include "../shell/Header.h"|fail|relative to the file, upwards'
  'app/canvas/Source.cpp|#include "../canvas/../shell/Header.h"|fail|a relative path that wanders'
  'app/canvas/Source.cpp|  #  include "app/shell/Header.h"|fail|spaces around the hash'
  'app/panes/Source.cpp|#include "../print/Header.h"|fail|a peer, relative'
  'app/panes/Source.cpp|#include <app/print/Header.h>|fail|a peer, angle brackets'
  'core/label/Source.cpp|#include "../../app/base/Header.h"|fail|the core reaching the application, relative'
  'core/label/Source.cpp|#include <app/base/Header.h>|fail|the core reaching the application, angle brackets'
  'kit/Source.cpp|#include "app/base/Header.h"|fail|the kit reaching the application'
  'app/shell/Source.cpp|#include "../canvas/Header.h"|pass|downwards, relative'
  'app/shell/Source.cpp|#include <app/print/Header.h>|pass|downwards, angle brackets'
  'app/canvas/Source.cpp|#include "Header.h"|pass|a header beside the file'
  'app/canvas/Source.cpp|#include <QString>|pass|a library header'
  'app/canvas/Source.cpp|auto* m = LabelManager::GetInstance();|fail|a manager reached past the services'
  'app/canvas/Source.cpp|auto* m = LabelManager::PeekInstance();|fail|any static accessor is a side door'
  'app/panes/Source.cpp|auto* m = LabelManager :: PeekInstance ();|fail|spaces do not hide it'
  'app/canvas/Source.cpp|auto get = &LabelManager::GetInstance;|fail|nor does taking its address'
  'app/canvas/Source.cpp|auto* s = TukAppServices::instance();|pass|the services are the road'
  'app/shell/Source.cpp|auto* m = LabelManager::GetInstance();|pass|the shell binds the core'
  'app/shell/Source.cpp|auto* m = LabelManager::PeekInstance();|pass|the shell binds the core, any accessor'
  'tests/app/canvas/Source_test.cpp|#include "app/shell/Header.h"|fail|a canvas test reaching the shell'
  'tests/app/canvas/Source_test.cpp|#include "app/shell/Fixture.h"|fail|a canvas test taking a fixture of the shell'
  'tests/app/canvas/Source_test.cpp|#include "../shell/Fixture.h"|fail|the same, relative'
  'tests/app/canvas/Source_test.cpp|#include "app/canvas/Header.h"|pass|a test of its own room'
  'tests/app/window/canvas/Source_test.cpp|#include "app/shell/Fixture.h"|pass|a window test is the shell'"'"'s'
  'tests/app/canvas/Source_test.cpp|#include "app/window/canvas/Header.h"|fail|a canvas test taking the window tests'"'"' support'
  'tests/app/journeys/Source_test.cpp|#include "app/shell/Header.h"|pass|a journey is the shell'"'"'s'
)

failures=0
plant "$work/tree"
if ! "$checker" "$work/tree" >/dev/null; then
  echo "FAIL: the clean tree does not pass"
  failures=$((failures + 1))
fi
for row in "${cases[@]}"; do
  IFS='|' read -r file text expected why <<<"$row"
  plant "$work/tree"
  echo "$text" >>"$work/tree/$file"
  if "$checker" "$work/tree" >"$work/out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $file: $text: expected $expected, got $got ($why)"
    cat "$work/out"
    failures=$((failures + 1))
  fi
done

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

echo "check-layers: $failures failure(s) in $((${#cases[@]} + 5)) cases"
[ "$failures" -eq 0 ]
