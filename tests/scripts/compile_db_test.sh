#!/usr/bin/env bash
# The editors' compile database names every source of the project, each under its own name, so clangd and
# clang-tidy have the flags of the file being edited; a unity unit in its place would hide them.
#   tests/scripts/compile_db_test.sh <project folder>
set -euo pipefail
project=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
VARNETTA_IDE_DIR=$work/trees "$project/scripts/compile-db.sh" "$work/compile_commands.json" >/dev/null
python3 - "$project" "$work/compile_commands.json" <<'PY'
import json, pathlib, sys
project = pathlib.Path(sys.argv[1])
listed = {pathlib.Path(e["file"]) for e in json.load(open(sys.argv[2]))}
sources = {p for folder in ("app", "core", "kit", "tests", "bench", "fuzz", "resources")
           for pattern in ("*.cpp", "*.c") for p in (project / folder).rglob(pattern)}
missing = sorted(str(p.relative_to(project)) for p in sources - listed)
units = sorted(str(p) for p in listed if "unity" in p.parts)
for name in missing:
    print("not in the database:", name)
for name in units:
    print("a unity unit in the database:", name)
print(f"{len(sources)} sources, {len(missing)} missing, {len(units)} units")
sys.exit(1 if missing or units else 0)
PY
