#!/usr/bin/env bash
# The application's folders depend one way: each may include its own folder and the folders below it, never a
# folder above it or a peer. core/ and kit/ include nothing of the application. Lists every include against the
# order of cmake/Rooms.cmake and fails when there is one; a folder of app/ that is no room fails too.
# Every include form counts: "app/x.h", <app/x.h>, and a path relative to the including file ("../shell/x.h").
# The interface tests follow the same order by their folder (tests/app/<room>; the journeys and the window tests
# are the shell's); for them "app/x/..." names either the room's sources or its test support, of the same room.
# Below the shell, the core's managers are reached only through the services.
#   scripts/check-layers.sh [project folder]     (the folder defaults to this script's project)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# The rooms and the rooms right below each, as the build links them (cmake/Rooms.cmake). A room may include the
# rooms it links, right below it or further down; a room it does not link is above it or a peer.
rooms_file=cmake/Rooms.cmake
if [ ! -f "$rooms_file" ]; then
  echo "$rooms_file: missing, so the rooms' order is unknown"
  exit 1
fi
room_list=$(sed -nE 's/^[[:space:]]*set\(VARNETTA_ROOMS[[:space:]]+([^)]*)\).*/\1/p' "$rooms_file")
[ -n "$room_list" ] || { echo "$rooms_file: no VARNETTA_ROOMS"; exit 1; }
declare -A isroom=() below=()
for room in $room_list; do
  list=$(sed -nE "s/^[[:space:]]*set\\(room_below_$room([[:space:]]+([^)]*))?\\).*/\\2/p" "$rooms_file" | tr -d '"')
  # The rooms a room links, all the way down: those below it come first in the list, so theirs are known.
  all=""
  for down in $list; do
    if [ -z "${isroom[$down]+set}" ]; then
      echo "$rooms_file: $room links $down, which is not a room listed before it"
      exit 1
    fi
    all+=" $down ${below[$down]}"
  done
  below[$room]=$(printf '%s\n' $all | sort -u | paste -sd ' ' -)
  isroom[$room]=1
done

offenders=0
for dir in app/*/; do
  [ -d "$dir" ] || continue
  folder=$(basename "$dir")
  if [ -z "${isroom[$folder]+set}" ]; then
    echo "app/$folder: not a room of cmake/Rooms.cmake"
    offenders=$((offenders + 1))
  fi
done

for dir in tests/app/*/; do
  [ -d "$dir" ] || continue
  folder=$(basename "$dir")
  if [ -z "${isroom[$folder]+set}" ] && [ "$folder" != journeys ] && [ "$folder" != window ]; then
    echo "tests/app/$folder: not a room of cmake/Rooms.cmake"
    offenders=$((offenders + 1))
  fi
done

order=""
for folder in "${!isroom[@]}"; do order+="$folder=${below[$folder]// /,} "; done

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
    for (i = 1; i <= n; i++) {
      split(pairs[i], kv, "="); isroom[kv[1]] = 1
      m = split(kv[2], downs, ",")
      for (j = 1; j <= m; j++) below[kv[1], downs[j]] = 1
    }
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
      if (room == used || !(room in isroom)) next
      if (!(used in isroom)) print file ":" line ": " text " (app/" used " is not a room of cmake/Rooms.cmake)"
      else if (!((room, used) in below)) print file ":" line ": " text " (tests of " room " may not include " used ")"
      next
    }
    if (f[1] != "app") { print file ":" line ": " text " (" f[1] " may not include the application)"; next }
    if (f[2] == t[2] || !(f[2] in isroom)) next
    if (!(t[2] in isroom)) print file ":" line ": " text " (app/" t[2] " is not a room of cmake/Rooms.cmake)"
    else if (!((f[2], t[2]) in below)) print file ":" line ": " text " (" f[2] " may not include " t[2] ")"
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
  done < <(grep -rn --include='*.h' --include='*.cpp' -E "(^|[^A-Za-z0-9_])($singletons)[[:space:]]*::[[:space:]]*[A-Za-z]*Instance([^A-Za-z0-9_]|$)" app 2>/dev/null |
    grep -v -e '^app/shell/' -e '^app/base/TukAppServices\.cpp:' || true)
fi

echo "layers: $offenders offender(s)"
[ "$offenders" -eq 0 ]
