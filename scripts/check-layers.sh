#!/usr/bin/env bash
# The application's folders depend one way: each may include its own folder and the folders below it, never a
# folder above it or a peer. core/ and kit/ include nothing of the application (nor Qt), and neither do the core's
# and the kit's tests. A folder of app/ that is no room fails too. The order is cmake/Rooms.cmake's.
# The interface tests follow the same order by their folder (tests/app/<room>; the journeys, the window tests and
# the tests of the program's starts are the shell's); for them "app/x/..." names either the room's sources or its
# test support, of the same room.
# Below the shell, the core's managers are reached only through the services.
#
# Two ways to read the includes:
# - the text (the default, before a build): every include line, in any form: "app/x.h", <app/x.h>, a path
#   relative to the including file, a comment inside the line, in a header, source or .inc file. An include
#   through a macro escapes it.
# - the compiler's (--deps <build folder>, after a build; the decisive one): the dependency lists ninja keeps of
#   every object it compiled, every header the compiler opened, however it was named. scripts/test.sh runs it.
usage() {
  cat <<'EOF'
usage: scripts/check-layers.sh [--deps <build folder>] [project folder]
  Checks that the core, the kit and the application's rooms include only what lies below them.
  Without --deps it reads the include lines of the sources (no build needed).
  With --deps it reads what the compiler included, from the dependency lists of a tree built with ninja
  (e.g. build, after ./scripts/test.sh or cmake --build build).
  The project folder defaults to this script's project.
EOF
}
set -euo pipefail
deps_checker=$(realpath "$(dirname "$0")/layer-deps.py")
deps_dir=""
project=""
while [ $# -gt 0 ]; do
  case $1 in
    -h|--help) usage; exit 0 ;;
    --deps)
      [ $# -ge 2 ] && [ -n "$2" ] || { echo "check-layers: --deps needs a build folder" >&2; usage >&2; exit 2; }
      deps_dir=$2
      shift 2 ;;
    -*) echo "check-layers: unknown option: $1" >&2; usage >&2; exit 2 ;;
    *)
      [ -z "$project" ] || { echo "check-layers: one project folder only: $1" >&2; usage >&2; exit 2; }
      project=$1
      shift ;;
  esac
done
project=${project:-$(dirname "$0")/..}
[ -d "$project" ] || { echo "check-layers: no such folder: $project" >&2; usage >&2; exit 2; }
if [ -n "$deps_dir" ]; then
  [ -d "$deps_dir" ] || { echo "check-layers: no such build folder: $deps_dir" >&2; exit 2; }
  deps_dir=$(cd "$deps_dir" && pwd)
fi
cd "$project"

# The rooms and the rooms right below each, as the build links them (cmake/Rooms.cmake). A room may include the
# rooms it links, right below it or further down; a room it does not link is above it or a peer.
rooms_file=cmake/Rooms.cmake
if [ ! -f "$rooms_file" ]; then
  echo "$rooms_file: missing, so the rooms' order is unknown"
  exit 1
fi
# Read in the shell alone: starting a program costs more than the whole parse on some machines.
room_list=""
declare -A isroom=() below=() direct=()
while IFS= read -r line; do
  if [[ $line =~ ^[[:space:]]*set\(VARNETTA_ROOMS[[:space:]]+([^\)]*)\) ]]; then
    room_list=${BASH_REMATCH[1]}
  elif [[ $line =~ ^[[:space:]]*set\(room_below_([A-Za-z0-9_]+)([[:space:]]+([^\)]*))?\) ]]; then
    direct[${BASH_REMATCH[1]}]=${BASH_REMATCH[3]//\"/}
  fi
done <"$rooms_file"
[ -n "$room_list" ] || { echo "$rooms_file: no VARNETTA_ROOMS"; exit 1; }
for room in $room_list; do
  # The rooms a room links, all the way down: those below it come first in the list, so theirs are known.
  all=""
  for down in ${direct[$room]-}; do
    if [ -z "${isroom[$down]+set}" ]; then
      echo "$rooms_file: $room links $down, which is not a room listed before it"
      exit 1
    fi
    all+=" $down ${below[$down]}"
  done
  unset seen
  declare -A seen=()
  below[$room]=""
  for down in $all; do
    [ -n "${seen[$down]+set}" ] && continue
    seen[$down]=1
    below[$room]+="${below[$room]:+ }$down"
  done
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
  if [ -z "${isroom[$folder]+set}" ] && [ "$folder" != journeys ] && [ "$folder" != window ] &&
    [ "$folder" != program ]; then
    echo "tests/app/$folder: not a room of cmake/Rooms.cmake"
    offenders=$((offenders + 1))
  fi
done

order=""
for folder in "${!isroom[@]}"; do order+="$folder=${below[$folder]// /,} "; done

# The folders that include nothing of the application: the core, the kit, their tests and the resource generator.
plain_folders="core kit tests/core tests/kit tests/memory tests/support resources/generator"

if [ -z "$deps_dir" ]; then
# Each include is resolved as the compiler finds it: a quoted name beside the including file first, then from
# the project folder (the only include folder of ours), with "." and ".." folded out. Comments in the line are
# dropped first, as the preprocessor drops them. Headers, sources and the files they pull in (.inc, ...) alike.
folders=()
for folder in app tests/app $plain_folders; do
  [ -d "$folder" ] && folders+=("$folder")
done
code_files='.*\.(h|hh|hpp|hxx|c|cc|cpp|cxx|inc|ipp|tpp|def)$'
found=""
if [ ${#folders[@]} -gt 0 ]; then
  found=$({
    find "${folders[@]}" -type f -printf 'FILE %p\n' 2>/dev/null || true
    find "${folders[@]}" -type f -regextype posix-extended -regex "$code_files" -print0 2>/dev/null |
      xargs -0r grep -Hn -E '^[[:space:]]*(#|/\*).*include' 2>/dev/null || true
  } | awk -v order="$order" -v plain="$plain_folders" '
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
      n = split(plain, list, " ")
      for (i = 1; i <= n; i++) isplain[list[i]] = 1
    }
    /^FILE / { exists[substr($0, 6)] = 1; next }
    {
      file = $0; sub(/:.*/, "", file)
      rest = substr($0, length(file) + 2); line = rest; sub(/:.*/, "", line)
      text = substr(rest, length(line) + 2)
      code = text
      gsub(/\/\*([^*]|\*+[^*\/])*\*+\//, " ", code)
      if (code !~ /^[ \t]*#[ \t]*include[ \t]*[<"]/) next
      spec = code; sub(/^[^<"]*include[ \t]*/, "", spec)
      delim = substr(spec, 1, 1); name = substr(spec, 2); sub(/[>"].*/, "", name)
      dir = file; sub(/\/[^\/]*$/, "", dir)
      target = normalise(name)
      if (delim == "\"") {
        beside = normalise(dir "/" name)
        if ((beside in exists) || name ~ /^\.\.\//) target = beside
      }
      top = file; sub(/\/.*/, "", top)
      if ((top == "core" || top == "kit") && delim == "<" && name ~ /^Qt?[A-Z][A-Za-z]*(\/|$)/) {
        print file ":" line ": " text " (" top " may not include Qt)"
        next
      }
      test = file ~ /^tests\//
      if (test) sub(/^tests\//, "", target)
      if (target !~ /^app\//) next
      split(file, f, "/"); split(target, t, "/")
      if (file ~ /^tests\/app\//) {
        room = f[3]
        used = t[2]
        if (room == "journeys" || room == "window" || room == "program") room = "shell"
        if (used == "journeys" || used == "window" || used == "program") used = "shell"
        if (room == used || !(room in isroom)) next
        if (!(used in isroom)) print file ":" line ": " text " (app/" used " is not a room of cmake/Rooms.cmake)"
        else if (!((room, used) in below)) print file ":" line ": " text " (tests of " room " may not include " used ")"
        next
      }
      if (f[1] != "app") {
        top = test ? f[1] "/" f[2] : f[1]
        if (!(top in isplain) && (f[1] "/" f[2] "/" f[3]) in isplain) top = f[1] "/" f[2] "/" f[3]
        if (top in isplain) print file ":" line ": " text " (" top " may not include the application)"
        next
      }
      if (f[2] == t[2] || !(f[2] in isroom)) next
      if (!(t[2] in isroom)) print file ":" line ": " text " (app/" t[2] " is not a room of cmake/Rooms.cmake)"
      else if (!((f[2], t[2]) in below)) print file ":" line ": " text " (" f[2] " may not include " t[2] ")"
    }')
fi
if [ -n "$found" ]; then
  echo "$found"
  offenders=$((offenders + $(printf '%s\n' "$found" | wc -l)))
fi
else
# What the compiler opened, from ninja's dependency lists (scripts/layer-deps.py): no include form escapes them.
if [ ! -f "$deps_dir/build.ninja" ]; then
  echo "$deps_dir: not a ninja build folder, so the compiler's dependency lists cannot be read"
  exit 1
fi
for tool in ninja python3; do
  command -v "$tool" >/dev/null || { echo "check-layers: $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
deps_list=$(mktemp)
outputs=$(mktemp)
trap 'rm -f "$deps_list" "$outputs"' EXIT
# The log keeps the lists of objects the build no longer makes (a source removed): only its present outputs count.
if ! ninja -C "$deps_dir" -t deps >"$deps_list" 2>&1 || ! ninja -C "$deps_dir" -t targets all >"$outputs" 2>&1; then
  cat "$deps_list" "$outputs"
  echo "$deps_dir: ninja could not list the dependencies"
  exit 1
fi
status=0
found=$(python3 "$deps_checker" "$PWD" "$deps_dir" "$deps_list" "$order" "$plain_folders" "$outputs") || status=$?
if [ "$status" -ne 0 ]; then
  echo "$found"
  echo "check-layers: the dependency lists could not be read (status $status)"
  exit 1
fi
checked=$(printf '%s\n' "$found" | sed -n 's/^CHECKED \([0-9]*\).*/\1/p')
plain_seen=" $(printf '%s\n' "$found" | sed -n 's/^CHECKED [0-9]* *//p') "
found=$(printf '%s\n' "$found" | grep -v '^CHECKED ' || true)
# A tree not built yet has no lists, and passing it would check nothing.
if [ "${checked:-0}" -eq 0 ] || [ "${plain_seen/ core /}" = "$plain_seen" ]; then
  echo "$deps_dir: no dependency list of the core's sources: build the tree first (cmake --build $deps_dir)"
  offenders=$((offenders + 1))
fi
if [ -n "$found" ]; then
  echo "$found"
  offenders=$((offenders + $(printf '%s\n' "$found" | wc -l)))
fi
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

if [ -n "$deps_dir" ]; then
  echo "layers: $offenders offender(s) in the compiler's lists of ${checked:-0} objects"
else
  echo "layers: $offenders offender(s)"
fi
[ "$offenders" -eq 0 ]
