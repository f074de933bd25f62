#!/usr/bin/env bash
# The application's folders depend one way: each may include its own folder and the folders below it, never a
# folder above it or a peer. core/ and kit/ include nothing of the application. Lists every include against the
# order and fails when there is one; a folder of app/ missing from the order fails too.
#   scripts/check-layers.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# Lowest first. Folders of the same rank are peers: neither includes the other.
declare -A rank=([base]=0 [canvas]=1 [editors]=2 [dialogs]=3 [panes]=4 [print]=4 [shell]=5)

offenders=0
report() {
  echo "$1:$2: $3 ($4)"
  offenders=$((offenders + 1))
}

for dir in app/*/; do
  folder=$(basename "$dir")
  if [ -z "${rank[$folder]+set}" ]; then
    echo "app/$folder: not in the layer order of scripts/check-layers.sh"
    offenders=$((offenders + 1))
  fi
done

while IFS=: read -r file line text; do
  from=${file#app/}
  from=${from%%/*}
  to=${text#*\"app/}
  to=${to%%/*}
  [ "$from" = "$to" ] && continue
  [ -n "${rank[$from]+set}" ] || continue
  if [ -z "${rank[$to]+set}" ]; then
    report "$file" "$line" "$text" "app/$to is not in the layer order"
  elif [ "${rank[$to]}" -ge "${rank[$from]}" ]; then
    report "$file" "$line" "$text" "$from may not include $to"
  fi
done < <(grep -rn --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"app/' app || true)

while IFS=: read -r file line text; do
  report "$file" "$line" "$text" "${file%%/*} may not include the application"
done < <(grep -rn --include='*.h' --include='*.c' --include='*.cpp' \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]app/' core kit || true)

echo "layers: $offenders offender(s)"
[ "$offenders" -eq 0 ]
