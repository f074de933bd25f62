#!/usr/bin/env bash
# The unit checker on small trees: a macro left defined or a namespace pulled in at file scope must fail the
# check, since either reaches the next source of a unity unit; their scoped forms pass.
#   tests/scripts/check_units_test.sh <path to check-units.sh>
set -uo pipefail
checker=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# file | its text (\n for a line break) | expected | why [| a second file | its text]
cases=(
  'app/canvas/A.cpp|#define SETTER(x) x\nSETTER(1);|fail|a macro left defined'
  'app/canvas/A.cpp|#define SETTER(x) x\nSETTER(1);\n#undef SETTER|pass|the macro undefined after its use'
  'tests/app/canvas/A_test.cpp|  #  define NUM 1|fail|a test macro reaches the next test file too'
  'tests/core/A_test.cpp|#define F2 "x"\n#undef F2|pass|a test macro undefined'
  'app/editors/A.cpp|namespace {\nusing namespace Geometry;\n}|fail|a directive in the shared anonymous namespace'
  'app/editors/A.cpp|void f()\n{\n    using namespace Geometry;\n}|pass|a directive inside a function'
  'tests/app/A_test.cpp|using namespace testing;|pass|a test file sits in a namespace of its own'
  'app/canvas/A.cpp|namespace {\nQString utf8(const char* s)\n{\n    return s;\n}\n}|fail|two unnamed-namespace helpers of one name overload in a unit|app/panes/B.cpp|namespace {\nQByteArray utf8(const QString& s) { return s.toUtf8(); }\n}'
  'app/canvas/A.cpp|static int check(int x)\n{\n    return x;\n}|fail|static helpers alike|app/canvas/B.cpp|static bool check(bool b) noexcept { return b; }'
  'app/canvas/A.cpp|namespace {\nstd::function<void()>& hook()\n{\n    static std::function<void()> h;\n    return h;\n}\n}|fail|the name is the one before the last parentheses|app/canvas/B.cpp|namespace {\nint hook() { return 1; }\n}'
  'app/canvas/A.cpp|int A::text() const\n{\n    return 1;\n}|pass|members of two classes may share a name|app/canvas/B.cpp|int B::text() const { return 2; }'
  'app/canvas/A.cpp|namespace Units {\nint convert(int x) { return x; }\n}|pass|named namespaces are not file-local|app/canvas/B.cpp|namespace {\n// int convert(int x) { return x; }\nconst char* s = "int convert(int) {";\n}'
  'tests/core/A_test.cpp|namespace {\nint make() { return 1; }\n}|pass|test files are wrapped apart|tests/core/B_test.cpp|namespace {\nint make() { return 2; }\n}'
  'app/canvas/A.cpp|namespace {\nint make() { return 1; }\n}|pass|the core is not built in units with the interface|core/label/B.cpp|namespace {\nint make() { return 2; }\n}'
)

failures=0
for row in "${cases[@]}"; do
  IFS='|' read -r file text expected why file2 text2 <<<"$row"
  rm -rf "$work/tree"
  mkdir -p "$work/tree/$(dirname "$file")"
  printf '%b\n' "$text" >"$work/tree/$file"
  if [ -n "$file2" ]; then
    mkdir -p "$work/tree/$(dirname "$file2")"
    printf '%b\n' "$text2" >"$work/tree/$file2"
  fi
  if "$checker" "$work/tree" >"$work/out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $file: expected $expected, got $got ($why)"
    cat "$work/out"
    failures=$((failures + 1))
  fi
done
# The name check needs python3: a clean tree must fail when it is missing or cannot run, since its names then
# went unchecked. The programs the checker needs, without python3; then with one that cannot run.
bin=$work/bin
mkdir -p "$bin"
for tool in bash env realpath dirname grep sed find wc cat; do
  ln -sf "$(command -v "$tool")" "$bin/$tool"
done
rm -rf "$work/tree"
mkdir -p "$work/tree/app/canvas"
printf 'int f() { return 1; }\n' >"$work/tree/app/canvas/A.cpp"
python_cases=(
  'absent|python3 missing'
  'broken|python3 that fails on start'
)
for row in "${python_cases[@]}"; do
  IFS='|' read -r python why <<<"$row"
  rm -f "$bin/python3"
  [ "$python" = broken ] && printf '#!/bin/sh\necho "python3: cannot start" >&2\nexit 2\n' >"$bin/python3" &&
    chmod +x "$bin/python3"
  if PATH=$bin "$bin/bash" "$checker" "$work/tree" >"$work/out" 2>&1; then
    echo "FAIL: a clean tree passes with $why: its names went unchecked"
    cat "$work/out"
    failures=$((failures + 1))
  fi
done
if ! "$checker" "$work/tree" >"$work/out" 2>&1; then
  echo "FAIL: the clean tree fails with python3 present"
  cat "$work/out"
  failures=$((failures + 1))
fi

echo "check-units: $failures failure(s) in $((${#cases[@]} + ${#python_cases[@]} + 1)) cases"
[ "$failures" -eq 0 ]
