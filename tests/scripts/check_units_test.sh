#!/usr/bin/env bash
# The unit checker on small trees: a macro left defined or a namespace pulled in at file scope must fail the
# check, since either reaches the next source of a unity unit; their scoped forms pass.
#   tests/scripts/check_units_test.sh <path to check-units.sh>
set -uo pipefail
checker=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# file | its text (\n for a line break) | expected | why
cases=(
  'app/canvas/A.cpp|#define SETTER(x) x\nSETTER(1);|fail|a macro left defined'
  'app/canvas/A.cpp|#define SETTER(x) x\nSETTER(1);\n#undef SETTER|pass|the macro undefined after its use'
  'tests/app/canvas/A_test.cpp|  #  define NUM 1|fail|a test macro reaches the next test file too'
  'tests/core/A_test.cpp|#define F2 "x"\n#undef F2|pass|a test macro undefined'
  'app/editors/A.cpp|namespace {\nusing namespace Geometry;\n}|fail|a directive in the shared anonymous namespace'
  'app/editors/A.cpp|void f()\n{\n    using namespace Geometry;\n}|pass|a directive inside a function'
  'tests/app/A_test.cpp|using namespace testing;|pass|a test file sits in a namespace of its own'
)

failures=0
for row in "${cases[@]}"; do
  IFS='|' read -r file text expected why <<<"$row"
  rm -rf "$work/tree"
  mkdir -p "$work/tree/$(dirname "$file")"
  printf '%b\n' "$text" >"$work/tree/$file"
  if "$checker" "$work/tree" >"$work/out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $file: expected $expected, got $got ($why)"
    cat "$work/out"
    failures=$((failures + 1))
  fi
done
echo "check-units: $failures failure(s) in ${#cases[@]} cases"
[ "$failures" -eq 0 ]
