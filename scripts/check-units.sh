#!/usr/bin/env bash
# The unity build puts several sources in one unit, so what one source leaves defined reaches the next: a macro
# it defines must be undefined again in the same source, and an interface source may not pull a namespace in
# at file scope. Clashes of file-local names are caught by building two groupings (CI's trees differ in size).
#   scripts/check-units.sh [project folder]     (the folder defaults to this script's project)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

folders=()
for folder in app tests/core tests/kit tests/app; do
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
  if [ "${file#app/}" != "$file" ]; then
    while IFS=: read -r line text; do
      echo "$file:$line: $text: a namespace pulled in at file scope reaches the next source of its unit"
      offenders=$((offenders + 1))
    done < <(grep -nE '^using[[:space:]]+namespace[[:space:]]' "$file" || true)
  fi
done < <(find "${folders[@]}" -name '*.cpp' -print0)

echo "units: $offenders offender(s)"
[ "$offenders" -eq 0 ]
