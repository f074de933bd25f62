#!/usr/bin/env bash
# The application's folders depend one way: each may include its own folder and the folders below it, never a
# folder above it or a peer. core/ and kit/ include nothing of the application. Lists every include against the
# order and fails when there is one; a folder of app/ missing from the order fails too.
# Every include form counts: "app/x.h", <app/x.h>, and a path relative to the including file ("../shell/x.h").
# The interface tests follow the same order by their folder (tests/app/<room>; the journeys and the window tests
# are the shell's); for them "app/x/..." names either the room's sources or its test support, of the same rank.
# Below the shell, the core's managers are reached only through the services.
#   scripts/check-layers.sh [project folder]     (the folder defaults to this script's project)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# Lowest first. Folders of the same rank are peers: neither includes the other.
declare -A rank=([base]=0 [canvas]=1 [editors]=2 [dialogs]=3 [panes]=4 [print]=4 [shell]=5)

offenders=0
for dir in app/*/; do
  [ -d "$dir" ] || continue
  folder=$(basename "$dir")
  if [ -z "${rank[$folder]+set}" ]; then
    echo "app/$folder: not in the layer order of scripts/check-layers.sh"
    offenders=$((offenders + 1))
  fi
done

for dir in tests/app/*/; do
  [ -d "$dir" ] || continue
  folder=$(basename "$dir")
  if [ -z "${rank[$folder]+set}" ] && [ "$folder" != journeys ] && [ "$folder" != window ]; then
    echo "tests/app/$folder: not in the layer order of scripts/check-layers.sh"
    offenders=$((offenders + 1))
  fi
done

order=""
for folder in "${!rank[@]}"; do order+="$folder=${rank[$folder]} "; done

# Each include is resolved as the compiler finds it: a quoted name beside the including file first, then from
# the project folder (the only include folder of ours), with "." and ".." folded out.
include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
found=$({
  find app core kit tests/app -type f -printf 'FILE %p\n' 2>/dev/null || true
  grep -rn --include='*.h' --include='*.c' --include='*.cpp' "$include_line" app core kit tests/app 2>/dev/null || true
} | awk -v order="$order" '
  function normalise(path,   n, parts, out, k, i, joined) {
    n = split(path, parts, "/"); k = 0
    for (i = 1; i <= n; i++) {
      if (parts[i] == "" || parts[i] == ".") continue
      if (parts[i] == ".." && k > 0 && out[k] != "..") { k--; continue }
      out[++k] = parts[i]
    }
    joined = ""
    for (i = 1; i <= k; i++) joined = joined (i > 1 ? "/" : "") out[i]
    return joined
  }
  BEGIN {
    n = split(order, pairs, " ")
    for (i = 1; i <= n; i++) { split(pairs[i], kv, "="); rank[kv[1]] = kv[2] }
  }
  /^FILE / { exists[substr($0, 6)] = 1; next }
  {
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2); line = rest; sub(/:.*/, "", line)
    text = substr(rest, length(line) + 2)
    spec = text; sub(/^[^<"]*include[ \t]*/, "", spec)
    delim = substr(spec, 1, 1); name = substr(spec, 2); sub(/[>"].*/, "", name)
    dir = file; sub(/\/[^\/]*$/, "", dir)
    target = normalise(name)
    if (delim == "\"") {
      beside = normalise(dir "/" name)
      if ((beside in exists) || name ~ /^\.\.\//) target = beside
    }
    test = file ~ /^tests\/app\//
    if (test) sub(/^tests\//, "", target)
    if (target !~ /^app\//) next
    split(file, f, "/"); split(target, t, "/")
    if (test) {
      room = f[3]
      used = t[2]
      if (room == "journeys" || room == "window") room = "shell"
      if (used == "journeys" || used == "window") used = "shell"
      if (room == used || !(room in rank)) next
      if (!(used in rank)) print file ":" line ": " text " (app/" used " is not in the layer order)"
      else if (rank[used] >= rank[room]) print file ":" line ": " text " (tests of " room " may not include " used ")"
      next
    }
    if (f[1] != "app") { print file ":" line ": " text " (" f[1] " may not include the application)"; next }
    if (f[2] == t[2] || !(f[2] in rank)) next
    if (!(t[2] in rank)) print file ":" line ": " text " (app/" t[2] " is not in the layer order)"
    else if (rank[t[2]] >= rank[f[2]]) print file ":" line ": " text " (" f[2] " may not include " t[2] ")"
  }')
if [ -n "$found" ]; then
  echo "$found"
  offenders=$((offenders + $(printf '%s\n' "$found" | wc -l)))
fi

# Below the shell the core's singletons come through the services (TukAppServices), the one road a test can stand
# in for; only the services' own fallback names them. Every static accessor counts (GetInstance, PeekInstance,
# DeleteInstance, ...), of every class of core/ and kit/ that declares one.
singletons=$(grep -rlE --include='*.h' 'static[^;(]*[[:space:]*&][A-Za-z]*Instance[[:space:]]*\(' core kit 2>/dev/null |
  sed -E 's|.*/||; s|\.h$||' | sort -u | paste -sd '|' -)
if [ -n "$singletons" ]; then
  while IFS=: read -r file line text; do
    echo "$file:$line: $text (below the shell, reach the core's singletons through TukAppServices)"
    offenders=$((offenders + 1))
  done < <(grep -rn --include='*.h' --include='*.cpp' -E "(^|[^A-Za-z0-9_])($singletons)[[:space:]]*::[[:space:]]*[A-Za-z]*Instance[[:space:]]*\\(" app 2>/dev/null |
    grep -v -e '^app/shell/' -e '^app/base/TukAppServices\.cpp:' || true)
fi

echo "layers: $offenders offender(s)"
[ "$offenders" -eq 0 ]
