#!/usr/bin/env bash
# The unity build puts several sources in one unit, so what one source leaves defined reaches the next: a macro
# it defines must be undefined again in the same source, and a source of the core, the interface or the resource
# generator may not pull a namespace in at file scope (a test file sits in a namespace of its own); and two sources
# of one target may not define file-local functions of the same name, which in one unit would overload silently
# (scripts/file-local-names.py).
#   scripts/check-units.sh [project folder]     (the folder defaults to this script's project)
set -euo pipefail
usage() {
  echo "usage: scripts/check-units.sh [project folder]     (the folder defaults to this script's project)"
}
case ${1:-} in
  -h|--help) usage; exit 0 ;;
  -*) echo "check-units: unknown option: $1" >&2; usage >&2; exit 2 ;;
esac
if [ $# -gt 1 ]; then
  echo "check-units: one project folder only" >&2
  usage >&2
  exit 2
fi
if [ $# -eq 1 ] && [ ! -d "$1" ]; then
  echo "check-units: no such folder: $1" >&2
  usage >&2
  exit 2
fi
names_checker=$(realpath "$(dirname "$0")/file-local-names.py")
cd "${1:-$(dirname "$0")/..}"

folders=()
for folder in core app resources/generator tests/core tests/kit tests/app; do
  [ -d "$folder" ] && folders+=("$folder")
done
offenders=0
while IFS= read -r -d '' file; do
  while IFS=: read -r line name; do
    if ! grep -qE "^[[:space:]]*#[[:space:]]*undef[[:space:]]+$name([[:space:]]|$)" "$file"; then
      echo "$file:$line: $name is defined and never undefined: it would reach the next source of its unit"
      offenders=$((offenders + 1))
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*define[[:space:]]+[A-Za-z_][A-Za-z0-9_]*' "$file" |
    sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*define[[:space:]]+([A-Za-z_][A-Za-z0-9_]*).*/\1:\2/')
  if [ "${file#tests/}" = "$file" ]; then
    while IFS=: read -r line text; do
      echo "$file:$line: $text: a namespace pulled in at file scope reaches the next source of its unit"
      offenders=$((offenders + 1))
    done < <(grep -nE '^using[[:space:]]+namespace[[:space:]]' "$file" || true)
  fi
done < <(find "${folders[@]}" -name '*.cpp' -print0)

# One run per unity target: the core, the interface, the generator and each test program (whose test files are wrapped apart). The
# interface's programs (one per room of tests/app, with their support libraries) are checked as one: a clash
# within any of them is a clash within the whole.
# The name checker ends with 1 when it lists clashes; any other failure (python3 missing or broken) means the
# names went unchecked, which must fail too.
if ! command -v python3 >/dev/null; then
  echo "python3 is missing, so the file-local names cannot be checked (scripts/install-deps.sh installs it)"
  offenders=$((offenders + 1))
else
  for target in core app resources/generator tests/core tests/kit tests/app tests/memory; do
    [ -d "$target" ] || continue
    status=0
    clashes=$(python3 "$names_checker" "$target" 2>&1) || status=$?
    if [ "$status" -eq 1 ] && [ -n "$clashes" ]; then
      echo "$clashes"
      offenders=$((offenders + $(printf '%s\n' "$clashes" | wc -l)))
    elif [ "$status" -ne 0 ]; then
      echo "$target: the file-local names could not be checked (status $status):"
      echo "$clashes"
      offenders=$((offenders + 1))
    fi
  done
fi

echo "units: $offenders offender(s)"
[ "$offenders" -eq 0 ]
