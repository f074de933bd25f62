#!/usr/bin/env bash
# Writes compile_commands.json at the top of the project for clangd, clang-tidy and IDEs: one entry per source.
# The build trees compile sources in unity units, whose database names the units, not the file being edited.
# Two trees are configured here, never compiled: the program, tests and benchmarks without units or precompiled
# headers, and the fuzz targets (clang only); their entries are joined.
#   scripts/compile-db.sh [output file]      (default: compile_commands.json in the project folder)
set -euo pipefail
usage() {
  cat <<'USAGE'
usage: scripts/compile-db.sh [output file]
  Writes one compile command per source (default: compile_commands.json in the project folder), from two trees
  configured in build-ide in the project, or in the folder VARNETTA_IDE_DIR names (for a clone you cannot write:
  VARNETTA_IDE_DIR=$HOME/varnetta-ide scripts/compile-db.sh $HOME/varnetta-ide/compile_commands.json).
USAGE
}
case ${1:-} in
  -h|--help) usage; exit 0 ;;
  -*) echo "compile-db.sh: unknown option: $1" >&2; usage >&2; exit 2 ;;
esac
if [ $# -gt 1 ]; then
  echo "compile-db.sh: one output file only" >&2
  usage >&2
  exit 2
fi
# The output is named from where the command was given.
out=${1:-}
[ -z "$out" ] || [ "${out#/}" != "$out" ] || out=$PWD/$out
cd "$(dirname "$0")/.."
out=${out:-$PWD/compile_commands.json}
tree=${VARNETTA_IDE_DIR:-$PWD/build-ide}
. ./scripts/build-env.sh
# One command that works as printed: a tree and an output file of the user's own.
varnetta_writable "$tree" compile-db.sh VARNETTA_IDE_DIR '$folder/compile_commands.json'
if ! varnetta_writable "$(dirname "$out")" compile-db.sh VARNETTA_IDE_DIR 2>/dev/null; then
  echo "compile-db.sh: $out cannot be written: name an output file in a folder of your own:" >&2
  echo "  VARNETTA_IDE_DIR=\$HOME/varnetta-ide ./scripts/compile-db.sh \$HOME/varnetta-ide/compile_commands.json" >&2
  exit 1
fi
cmake -S . -B "$tree/main" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DVARNETTA_UNITY=OFF -DVARNETTA_PCH=OFF >/dev/null
CC=clang CXX=clang++ cmake -S . -B "$tree/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DVARNETTA_FUZZ=ON -DVARNETTA_BUILD_APP=OFF -DVARNETTA_BUILD_TESTS=OFF -DVARNETTA_UNITY=OFF >/dev/null
python3 - "$tree/main/compile_commands.json" "$tree/fuzz/compile_commands.json" "$out" <<'PY'
import json, sys
entries = json.load(open(sys.argv[1]))
seen = {e["file"] for e in entries}
entries += [e for e in json.load(open(sys.argv[2])) if e["file"] not in seen]
json.dump(entries, open(sys.argv[3], "w"), indent=1)
print(f"{sys.argv[3]}: {len(entries)} sources")
PY
